/*
 * Runs three balloon toys. The pump turns a press into a timed stroke, locks out further presses
 * until it ends, and lets the balloon go once enough strokes are counted. The wall destroys
 * whatever is tapped and refills its places when the burst count matches their number. The rising
 * stream spawns on a timer and bursts tapped balloons with a blast coloured from the sprite's
 * name. They share bounds-checked list helpers, so an empty list or an unknown colour leads to a
 * skipped step.
 */
#include "toys/impact/balloons.h"

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "shell/feedback.h"

#include <array>
#include <charconv>
#include <string>

namespace fb {

namespace {

// Takes a signed index so that a lookup failing with -1 can be passed straight in. The pointer
// refers into the list and holds only while the list is unchanged.
template <class T> const T* at(const std::vector<T>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}

// A uniform pick from a list; null for an empty one.
template <class T> const T* pickFrom(World& w, const std::vector<T>& list) {
    if (list.empty()) return nullptr;
    // The upper bound is excluded, so the pick stays within the list.
    return at(list, w.random().range(0, static_cast<int>(list.size())));
}

void play(const Ref<AudioSource>& s) {
    if (AudioSource* a = s.get()) a->play();
}

void show(const Ref<Text>& label, int value) {
    if (Text* t = label.get()) t->text = std::to_string(value);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// airPump

void airPump::start() {
    count = 0;
    fill_It = true;
}

void airPump::update() {
    if (world().input().pointerDown() && fill_It) pumpOnce();
    // Strokes are counted when they end, not when they are pressed, so the third swell finishes
    // before the balloon leaves.
    if (count == kPumpsPerBalloon) release();
}

// The handle takes 0.8 seconds. The balloon takes 0.7 and doIt adds 0.1, so the next stroke is
// accepted about when the handle is back down.
void airPump::pumpOnce() {
    Tweens& tw = tweens(world());
    // Up on the pull, down on the push.
    tw.moveLocalY(handle, 191.0f, 0.4f).ease(Ease::Linear);
    tw.moveLocalY(handle, -202.4f, 0.4f).ease(Ease::Linear).delay(0.4f);
    if (Object* b = balonFill.get()) {
        // Both targets are worked out from the size at the press. A new balloon at 0.4 dips to 0.3
        // and swells to 0.6; three strokes bring it to 1.0.
        const Vec3 s = b->localScale();
        // The stroke squashes the balloon a little before the air swells it.
        tw.scale(b, Vec3(s.x - 0.1f, s.y - 0.1f, 0.0f), 0.3f).ease(Ease::Linear);
        tw.scale(b, Vec3(s.x + 0.2f, s.y + 0.2f, 0.0f), 0.4f)
            .ease(Ease::Linear)
            .delay(0.3f)
            .onComplete([this] { doTrue(); });
    } else {
        // No balloon on the nozzle: the stroke still ends, so the pump is not stuck.
        invoke("doTrue", 0.7f, [this] { doTrue(); });
    }
    // Blocks presses during the stroke; a second one would take its sizes from a half-finished
    // tween.
    fill_It = false;
    play(clickS);
    startSequence(playS(), "playS");
    feedback(world()).light();
}

Seq airPump::playS() {
    // Matches the 0.3 second squash, so the air is heard as the balloon begins to swell.
    co_await waitSeconds(0.3f);
    play(airS);
}

void airPump::doTrue() {
    count += 1;
    startSequence(doIt(), "doIt");
}

Seq airPump::doIt() {
    co_await waitSeconds(0.1f);
    fill_It = true;
}

// The rise lasts 5, 6 or 7 seconds, as the upper bound of the whole-number range is excluded.
void airPump::release() {
    Tweens& tw = tweens(world());
    // The full balloon keeps its own rise; the pump lets go of it.
    if (Object* full = balonFill.get())
        tw.moveLocalY(full, kReleaseY, static_cast<float>(world().random().range(5, 8)));
    // Emptied before the pick: if there is no prefab to fit, the nozzle stays empty and pumpOnce
    // falls back on its timer instead of pumping the balloon that has left.
    balonFill = Ref<Object>();
    if (const Prefab* kind = pickFrom(world(), balon)) {
        Object* fresh = world().instantiate(*kind, Vec3(0.0f), identityQuat(), canvas.get());
        fresh->setLocalPosition(kFitAt);
        tw.scale(fresh, Vec3(kFitScale), 0.01f);
        balonFill = Ref<Object>(fresh);
    }
    play(balonS);
    // Without this reset, update would release again on the next frame.
    count = 0;
}

void airPump::onDisable() {
    // Takes no target, so it is not limited to the pump's own tweens.
    tweens(world()).pauseAll();
}

// ---------------------------------------------------------------------------------------------------
// ballonScript

int ballonScript::colourOf(std::string_view tag) {
    static constexpr std::array<std::string_view, 7> kTags = {"ballon",  "ballon1", "ballon2", "ballon3",
                                                              "ballon4", "ballon5", "ballon6"};
    // The whole tag must match: "ballon" gives 0, "ballon3" gives 3 and "ballon7" gives -1, which
    // leaves only the common burst.
    for (size_t i = 0; i < kTags.size(); ++i)
        if (tag == kTags[i]) return static_cast<int>(i);
    return -1;
}

void ballonScript::start() {
    show(countTxt, count);
    invoke("createBallon", 0.0f, [this] { createBallon(); });
    countClicks = 0;
}

// Each place gets its own random pick, so kinds can repeat. An empty prefab list ends the loop at
// once.
void ballonScript::createBallon() {
    for (const Ref<Object>& place : balonPos) {
        const Prefab* kind = pickFrom(world(), bulbs);
        if (!kind) return;
        if (Object* p = place.get()) world().instantiate(*kind, p->position(), identityQuat());
    }
}

void ballonScript::countHit() {
    count += 1;
    show(countTxt, count);
}

void ballonScript::update() {
    Input& in = world().input();
    if (in.pointerDown()) {
        if (auto hit = world().pick(in.pointerPosition(), kRayLength); hit && hit->object) {
            // No tag is checked here: whatever the ray picks is destroyed and counted as a
            // balloon.
            Object& balloon = *hit->object;
            world().destroy(&balloon);
            countHit();
            countClicks += 1;
            // Rapid bursts let the running sound finish instead of restarting it.
            if (AudioSource* s = brustS.get(); s && !s->isPlaying()) s->play();
            if (myPart2) world().instantiate(myPart2, hit->point, identityQuat());
            if (const Prefab* fx = at(myPart, colourOf(balloon.tag)); fx && *fx)
                world().instantiate(*fx, hit->point, identityQuat());
        }
    }
    // countClicks covers the current set while count keeps the running total. With 12 places, the
    // twelfth burst brings a new set and starts countClicks from 0 again.
    if (countClicks == static_cast<int>(balonPos.size())) {
        createBallon();
        countClicks = 0;
    }
}

// ---------------------------------------------------------------------------------------------------
// baloonBrust

void baloonBrust::start() {
    // Both times are drawn once, so the stream keeps one steady rhythm for the whole run.
    Random& r = world().random();
    const float first = r.range(0.1f, 0.2f);
    const float period = r.range(0.3f, 0.4f);
    invokeRepeating("createBalon", first, period, [this] { createBalon(); });
    count = 0;
}

void baloonBrust::createBalon() {
    Random& r = world().random();
    const Prefab* kind = pickFrom(world(), balon);
    if (!kind) return;
    const float x = r.range(-2.2f, 2.33f);
    // A whole height below the view: -10 or -9.
    const float y = static_cast<float>(r.range(-10, -8));
    world().instantiate(*kind, Vec3(x, y, 0.0f), identityQuat());
}

MaterialRef baloonBrust::colourOf(std::string_view spriteName) const {
    int n = 0;
    const char* end = spriteName.data() + spriteName.size();
    const auto [ptr, ec] = std::from_chars(spriteName.data(), end, n);
    // The number must fill the whole name: "12" gives myMat[11] and "3a" gives null. A name of "0"
    // parses, but its index of -1 is rejected by the list check.
    if (ec != std::errc() || ptr != end) return nullptr;
    const MaterialRef* m = at(myMat, n - 1);
    return m ? *m : nullptr;
}

void baloonBrust::update() {
    Input& in = world().input();
    if (!in.pointerDown()) return;
    auto hit = world().pick(in.pointerPosition(), kRayLength);
    if (!hit || !hit->object) return;
    if (hit->object->tag == "baloon") burst(*hit->object, hit->collider);
    // part1 acts only as a switch here. This effect appears for anything hit, balloon or not.
    if (part1)
        if (const Prefab* fx = pickFrom(world(), part2); fx && *fx)
            world().instantiate(*fx, hit->point, identityQuat());
}

void baloonBrust::burst(Object& balloon, Component* collider) {
    world().destroy(&balloon);
    // Picks go through colliders, so switching it off keeps the balloon from being burst and
    // counted twice.
    if (collider) collider->setEnabled(false);
    if (ParticleSystem* blast = blastPart.get()) {
        const Vec3 p = balloon.localPosition();
        blast->object()->setLocalPosition({p.x, p.y, -1.2f});
        const auto* sprite = balloon.getInChildren<SpriteRenderer>();
        // The material is set before the replay so the blast starts in the right colour. If the
        // sprite gives no colour, the blast keeps the material of the last one.
        if (MaterialRef m = sprite ? colourOf(sprite->sprite) : nullptr)
            if (ParticleSystem* look = part.get()) look->material = m;
        // A second burst while the last one still flies gets its own blast.
        blast->replay();
    }
    count += 1;
    show(myCount, count);
    if (const Ref<AudioSource>* s = pickFrom(world(), brustS)) play(*s);
    feedback(world()).medium();
}

} // namespace fb
