/*
 * Plays three bubble toys. bubleWrap counts its own pops against the sheet's child count and
 * reloads the scene when they meet. bubbles and bubbleScript work as a pair through counters kept
 * in the scene state: the first raises them at each pop, the second watches for a full sheet,
 * swaps it and clears the sheet counter. bubles spawns bubbles on a timer and bursts them, while
 * moveBubbles on each one carries it upwards.
 */
#include "toys/press/bubble_wrap.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "shell/feedback.h"
#include "shell/home.h"
#include "toys/press/press_touch.h"

#include <string>

namespace fb {

using press::anyOf;

// ---------------------------------------------------------------------------------------------------
// bubleWrap

void bubleWrap::update() {
    if (auto hit = press::landingHit(world(), 100.0f); hit && hit->object->tag == "wrap") {
        Object& cell = *hit->object;
        if (!wrap.empty())
            if (auto* sprite = cell.get<SpriteRenderer>()) sprite->sprite = wrap[0];
        ++count;
        cell.tag = "wraphit";
        if (part1) world().instantiate(part1, hit->point);
        if (part2) world().instantiate(part2, hit->point);
        press::playAny(world(), hitS);
    }
    // Popped cells stay on the sheet as children, so the target does not shrink as count grows.
    // Clearing count keeps the wait from being started again next frame.
    if (Object* sheet = myObj.get(); sheet && count == sheet->childCount()) {
        startSequence(reloadScene(), "reloadScene");
        count = 0;
    }
}

Seq bubleWrap::reloadScene() {
    co_await waitSeconds(1.0f);
    reloadCurrentScene(world());
}

// ---------------------------------------------------------------------------------------------------
// bubbles

void bubbles::start() {
    // A visit starts on a fresh sheet, whatever the last one left on the counter.
    bubbleCount(world()) = 0;
    if (Object* label = world().find("countText")) countTxt = label->get<Text>();
    if (Text* t = countTxt.get()) t->text = std::to_string(bubbleScript::countVal(world()));
}

void bubbles::update() {
    auto hit = press::heldHit(world(), 100.0f);
    if (!hit || hit->object->tag != "bulb") return;
    Object& bulb = *hit->object;
    if (auto* pop = bulb.get<Animator>()) pop->setEnabled(true);
    // Collider and tag both go, so a finger held here cannot pop the bulb twice.
    if (hit->collider) hit->collider->setEnabled(false);
    bulb.tag = "hitbulb";
    ++bubbleCount(world());
    const int total = ++bubbleScript::countVal(world());
    if (Text* t = countTxt.get()) t->text = std::to_string(total);
    if (auto* s = object()->get<AudioSource>()) s->play();
    feedback(world()).soft();
    if (part1) world().instantiate(part1, hit->point);
}

// ---------------------------------------------------------------------------------------------------
// bubbleScript

void bubbleScript::start() {
    countVal(world()) = 0;
}

void bubbleScript::update() {
    // A reference into the scene state, so setting it to 0 below is what lets bubbles begin
    // counting the next sheet. The exact match is enough because a bubbles update adds at most
    // one.
    int& popped = bubbles::bubbleCount(world());
    if (popped != kSheetBubbles) return;
    Object* holder = bubleP.get();
    if (holder && bubble) {
        Object* sheet = world().instantiate(bubble, Vec3(0.0f));
        sheet->setParent(holder, true);
        // count is advanced only at the end, so this sheet takes the current colour: three
        // materials go 0, 1, 2, 0.
        if (const auto* mat = press::entry(bubbleMat, count))
            for (Object* b : sheet->children())
                if (auto* mesh = b->get<SkinnedMeshRenderer>()) mesh->material = *mat;
        moveObj();
    }
    popped = 0;
    if (!bubbleMat.empty()) count = (count + 1) % static_cast<int>(bubbleMat.size());
}

void bubbleScript::moveObj() {
    Object* holder = bubleP.get();
    if (!holder) return;
    // The used sheet: the first child not already sliding away (a sheet finished within 1.6 s of the last
    // one must not send the leaving sheet off a second time and leave the finished one behind).
    Object* used = nullptr;
    for (Object* c : holder->children())
        if (!c->pendingRemoval()) {
            used = c;
            break;
        }
    if (!used) return;
    // The slide runs from 0.5 s to 1.5 s, and the removal at 1.6 s lets it finish. destroy also
    // marks the sheet as pending, which is how the loop above passes it over next time.
    tweens(world()).moveLocal(used, {-9.0f, 0.0f, 0.0f}, 1.0f).ease(Ease::Linear).delay(0.5f);
    world().destroy(used, 1.6f);
}

// ---------------------------------------------------------------------------------------------------
// bubles

void bubles::start() {
    Random& r = world().random();
    const float first = r.range(0.4f, 0.6f);
    const float every = r.range(0.3f, 0.6f);
    invokeRepeating("createbubbles", first, every, [this] { createbubbles(); });
}

void bubles::createbubbles() {
    const Prefab* kind = anyOf(world(), bubbles);
    if (!kind || !*kind) return;
    const float x = world().random().range(kMinX, kMaxX);
    world().instantiate(*kind, {x, kSpawnY, 0.0f});
}

void bubles::countHit() {
    ++count;
    if (Text* t = countTxt.get()) t->text = std::to_string(count);
}

void bubles::update() {
    auto hit = press::landingHit(world(), 100.0f);
    if (!hit || hit->object->tag != "bubbles") return;
    // Halts the rise that moveBubbles began before its object is removed.
    tweens(world()).pauseTweensOf(hit->object);
    world().destroy(hit->object);
    countHit();
    if (part1) world().instantiate(part1, hit->point);
    press::playAny(world(), hitS);
}

// ---------------------------------------------------------------------------------------------------
// moveBubbles

void moveBubbles::start() {
    Random& r = world().random();
    const float height = r.range(kMinHeight, kMaxHeight);
    // Whole seconds, 4 to 6, as the upper bound is excluded. From the spawn height of -11.4 the
    // speed ranges from about 4.1 units a second (24.35 in 6 s) to 6.6 (26.4 in 4 s).
    const int seconds = r.range(4, 7);
    Object* o = object();
    tweens(world())
        .moveLocal(o, {o->localPosition().x, height, 0.0f}, static_cast<float>(seconds))
        .ease(Ease::Linear);
}

} // namespace fb
