/*
 * Three separate tap toys, each driven by a press and a pick in its own update. The box plays its
 * whole show from one tap by queuing tweens with staggered delays, while the click flag holds off
 * further taps until doTrue sets it again. The bulbs come from a repeating call and are hidden and
 * counted when hit; the fireworks keep no state at all. Lists and sound sources may be missing,
 * and then just that part of the effect is left out.
 */
#include "toys/impact/surprise.h"

#include "platform/audio/audio.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "shell/feedback.h"

#include <string>

namespace fb {

namespace {

// Gives null both for an index outside the list and for an empty Ref, so callers need a single
// null check.
template <class T> T* at(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}

void setMaterial(Object* o, const MaterialRef& m) {
    if (!o) return;
    if (auto* r = o->get<Renderer>()) r->material = m;
}

void playOneOf(World& w, const std::vector<Ref<AudioSource>>& sources) {
    if (sources.empty()) return;
    if (AudioSource* s = at(sources, w.random().range(0, static_cast<int>(sources.size())))) s->play();
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// [SECTION] surprise box

void boxScript::start() {
    catVal = 1;
    click = true;
}

// Button 2 means index 1. The choice is kept in catVal for the next tap on the box. Where a
// material list is shorter than cat, the paw or the box keeps the colours it had.
void boxScript::selectVal(int val) {
    const int i = val - 1;
    if (i < 0 || i >= static_cast<int>(cat.size())) return;
    catVal = val;
    for (const Ref<Object>& c : cat)
        if (c) c->setActive(false);
    if (Object* c = at(cat, i)) c->setActive(true);
    if (i < static_cast<int>(handMat.size())) {
        setMaterial(hand.get(), handMat[static_cast<size_t>(i)]);
        setMaterial(hand ? hand->child(0) : nullptr, handMat[static_cast<size_t>(i)]);
    }
    if (i < static_cast<int>(boxMat.size())) {
        for (Object* o : {box.get(), top2.get(), top.get()})
            setMaterial(o, boxMat[static_cast<size_t>(i)]);
    }
}

void boxScript::update() {
    if (!world().input().pointerDown() || !click) return;
    auto hit = world().pick(world().input().pointerPosition(), 100.0f);
    if (!hit || hit->object->tag != "box") return;
    Object* character = at(cat, catVal - 1);
    auto& tw = tweens(world());
    auto step = [](Tween t, float delay) { t.ease(Ease::Linear).delay(delay); };
    // The delays form one timeline: lid 0 to 0.2 s, paw raised by 0.2, character up 0.15 to 0.35,
    // paw onto the switch by 0.35, switch moved 0.3 to 0.4, paw back by 0.6, then character, lid
    // and switch return from 0.6, the last ending at 0.8. Changing one delay or length means
    // checking its neighbours.
    step(tw.rotateLocal(top, {60.0f, 0.0f, 0.0f}, 0.2f), 0.0f);
    step(tw.moveLocal(hand, {0.225f, 0.835f, -0.09f}, 0.1f), 0.1f);
    step(tw.moveLocal(character, {0.022766f, 0.657f, 0.13566f}, 0.2f), 0.15f);
    step(tw.moveLocal(hand, {0.225f, 0.711f, -0.18f}, 0.1f), 0.25f);
    step(tw.moveLocal(btn, {0.0f, 0.0f, 0.0f}, 0.1f), 0.3f);
    step(tw.moveLocal(hand, {0.225f, 0.609f, -0.007f}, 0.1f), 0.5f);
    step(tw.moveLocal(character, {0.022766f, 0.308f, 0.13566f}, 0.2f), 0.6f);
    step(tw.rotateLocal(top, {2.3f, 0.0f, 0.0f}, 0.2f), 0.6f);
    step(tw.moveLocal(btn, {0.0f, 0.751f, 0.0f}, 0.1f), 0.6f);
    startSequence(doTrue(), "doTrue");
    click = false;
    if (AudioSource* s = btnS.get()) s->play();
    feedback(world()).soft();
    if (part1) world().instantiate(part1, hit->point);
    if (giggleS) startSequence(giggle(), "giggle");
}

Seq boxScript::doTrue() {
    co_await waitSeconds(kPause);
    click = true;
}

Seq boxScript::giggle() {
    // The wait matches the delay of the character's rise in update, so voice and movement start
    // together.
    co_await waitSeconds(kGiggleAt);
    if (AudioSource* s = giggleS.get()) s->play();
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] flying bulbs

void bulbScript::start() {
    if (Text* t = countTxt.get()) t->text = std::to_string(count);
    Random& r = world().random();
    const float first = r.range(0.6f, 0.8f);
    // Drawn once, so the bulbs keep an even beat for as long as this call repeats.
    const float period = r.range(0.6f, 0.8f);
    invokeRepeating("createBulbs", first, period, [this] { createBulbs(); });
}

void bulbScript::createBulbs() {
    if (bulbs.empty()) return;
    Random& r = world().random();
    const int n = static_cast<int>(bulbs.size());
    const int a = r.range(0, n);
    const Prefab& kind = bulbs[static_cast<size_t>(r.range(0, n))];
    // Only a draw of 0 throws from pos1 to pos2: with four kinds that is one throw in four, and
    // with a single kind it is all of them.
    Object* from = a != 0 ? pos2.get() : pos1.get();
    Object* to = a != 0 ? pos1.get() : pos2.get();
    if (!from || !to) return;
    Object* b = world().instantiate(kind, from->position());
    // Whole-number draws with an exclusive upper bound: heights of 4 to 7 and flights of 2 or 3
    // seconds.
    const float height = static_cast<float>(r.range(4, 8));
    const float seconds = static_cast<float>(r.range(2, 4));
    tweens(world()).jumpLocal(b, to->position(), height, 1, seconds);
}

void bulbScript::update() {
    if (!world().input().pointerDown()) return;
    auto hit = world().pick(world().input().pointerPosition(), 100.0f);
    if (!hit) return;
    Object& o = *hit->object;
    // Whatever is hit gets hidden and counted; the tag decides nothing but the burst.
    const Prefab& burst = o.tag == "bulb" ? part1 : part2;
    o.setActive(false);
    count += 1;
    if (Text* t = countTxt.get()) t->text = std::to_string(count);
    if (burst) world().instantiate(burst, hit->point);
    playOneOf(world(), hitS);
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] fireworks

void particleScript::update() {
    if (!world().input().pointerDown()) return;
    auto hit = world().pick(world().input().pointerPosition(), 1000.0f);
    if (!hit) return;
    // With no firework prefabs the tap still gives its pulse and its bang.
    if (!mypart.empty())
        world().instantiate(
            mypart[static_cast<size_t>(world().random().range(0, static_cast<int>(mypart.size())))],
            hit->point);
    feedback(world()).medium();
    playOneOf(world(), fireworks);
}

} // namespace fb
