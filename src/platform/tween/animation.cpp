/*
 * Builds one tween from the component's settings on first use and then drives it through the
 * handle in tween_. Playing, restarting and autoplay all go through create() when no live tween
 * exists; otherwise they reuse it, so settings changed later are not read until the next create().
 */
#include "platform/tween/animation.h"

#include "platform/render/components.h"

namespace fb {

void TweenAnimation::create() {
    Tweens& tw = tweens(world());
    Object& o = *object();
    switch (kind) {
    case TweenAnimKind::Move:
        tween_ = local ? tw.moveLocal(o, end, duration) : tw.move(o, end, duration);
        break;
    case TweenAnimKind::Rotate:
        tween_ =
            local ? tw.rotateLocal(o, end, duration, rotateMode) : tw.rotate(o, end, duration, rotateMode);
        break;
    case TweenAnimKind::Scale:
        tween_ = tw.scale(o, end, duration);
        break;
    case TweenAnimKind::Fade:
        // A SpriteRenderer takes precedence; without one, the fade goes through the material of
        // the object's Renderer.
        if (auto* sprite = o.get<SpriteRenderer>())
            tween_ = tw.fade(sprite, endAlpha, duration);
        else
            tween_ = tw.fadeMaterial(o.get<Renderer>(), endAlpha, duration);
        break;
    }
    tween_.ease(ease).delay(delay).loops(loops, loopType).relative(relative).keepAfterComplete();
}

void TweenAnimation::play() {
    if (!tween_.alive())
        create();
    else
        tween_.play();
}

void TweenAnimation::restart() {
    if (!tween_.alive())
        create();
    else
        tween_.restart();
}

void TweenAnimation::pause() {
    tween_.pause();
}

void TweenAnimation::start() {
    // If play() or restart() already made a live tween, creating another here would overwrite its
    // handle.
    if (autoplay && !tween_.alive()) create();
}

void TweenAnimation::onDestroy() {
    tween_.kill();
}

namespace {

template <class Fn> void forEachWithId(Object& o, std::string_view id, Fn fn) {
    // Ids need not be unique: each matching component gets the call, and no match does nothing.
    for (const auto& c : o.components())
        if (auto* a = dynamic_cast<TweenAnimation*>(c.get()); a && a->id == id) fn(*a);
}

} // namespace

void playById(Object& o, std::string_view id) {
    forEachWithId(o, id, [](TweenAnimation& a) { a.play(); });
}

void restartById(Object& o, std::string_view id) {
    forEachWithId(o, id, [](TweenAnimation& a) { a.restart(); });
}

} // namespace fb
