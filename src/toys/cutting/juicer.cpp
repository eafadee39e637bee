/*
 * Runs a juicer from fruit to full glass. createFruit drops fruit into a basket and tallies it by
 * kind; enough fruit arms a button, and a tap on it, found by a pick in update(), starts the
 * machine. The tallies decide the juice colour, while fillJug and fillGlass raise a blend shape
 * step by step to show the level. clickJug links the two, and the scene reloads once the glass is
 * full.
 */
#include "toys/cutting/juicer.h"

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/tween/tween.h"

#include <algorithm>

namespace fb {

namespace {

// The level is the weight of blend shape 0; an object without a skinned mesh is skipped.
void setFill(const Ref<Object>& o, float w) {
    if (Object* p = o.get())
        if (auto* mesh = p->get<SkinnedMeshRenderer>()) mesh->setBlendShapeWeight(0, w);
}

void setLook(const Ref<Object>& o, const MaterialRef& m) {
    if (Object* p = o.get())
        if (auto* r = p->get<Renderer>()) r->material = m;
}

void play(const Ref<AudioSource>& s) {
    if (AudioSource* a = s.get()) a->play();
}

} // namespace

void grander::start() {
    countFruit = 0;
    part2 = part;
}

void grander::createFruit(int val) {
    // val counts from 1 and must index both lists, so the shorter one sets the limit.
    if (val < 1 || val > static_cast<int>(std::min(fruits.size(), nums.size()))) return;
    int* kinds[] = {&appleVal, &ornageVal, &kiviVal, &banaVal};
    // The pre-increment stores the new total: a third fruit of kind 1 makes both appleVal and
    // nums[0] 3. A further kind needs its own counter in kinds as well as entries in both lists.
    nums[val - 1] = ++*kinds[val - 1];
    Object* f = world().instantiate(fruits[val - 1], {0.0f, 2.5f, -5.44f});
    // Fruit hangs under the basket, so turning or hiding fruitP takes it along.
    if (Object* basket = fruitP.get()) f->setParent(basket, true);
    countFruit += 1;
    tweens(world()).rotateLocal(cap, {-90.0f, 0.0f, 0.0f}, 0.2f).ease(Ease::Linear);
    play(fruitS);
}

void grander::update() {
    // Two fruits in one frame (two fingers) can step past ten, so arming takes ten or more.
    if (countFruit >= kArmAt) {
        if (Object* btn = blackBtn.get()) {
            if (auto* c = btn->get<Collider>()) c->setEnabled(true);
            tweens(world()).scale(btn, Vec3(0.34f), 0.3f).ease(Ease::Linear).loops(-1, LoopType::Yoyo);
        }
        // Back to zero so the endless pulse is not started again every frame. The tallies in nums
        // stay, so the colour still reflects all the fruit.
        countFruit = 0;
    }
    if (world().input().pointerDown()) {
        auto hit = world().pick(world().input().pointerPosition(), 100.0f);
        // The button is recognised by its object name, so renaming it in the scene would stop the
        // machine from starting.
        if (hit && hit->object->name == "blackBtn") startMachine();
    }
}

void grander::startMachine() {
    auto& tw = tweens(world());
    Object* btn = blackBtn.get();
    // The arming pulse loops for ever and is paused first; pausing after the next line would
    // freeze the press-in move too.
    tw.pauseTweensOf(btn);
    tw.moveLocalX(btn, -0.73f, 0.2f).ease(Ease::Linear);
    tw.rotateLocal(fruitP, {0.0f, -360.0f, 0.0f}, 0.5f, RotateMode::LocalAxisAdd)
        .delay(0.5f)
        .loops(-1, LoopType::Incremental);
    tw.rotateLocal(cutter, {0.0f, -360.0f, 0.0f}, 0.3f, RotateMode::LocalAxisAdd)
        .loops(-1, LoopType::Incremental);
    tw.scale(fruitP, Vec3(0.0f), 6.0f).ease(Ease::Linear).delay(4.0f);
    tw.moveLocal(juice, {0.0f, -2.52f, 0.38f}, 3.0f).delay(2.0f);
    play(juicerS);
    if (btn)
        if (auto* c = btn->get<Collider>()) c->setEnabled(false);
    startSequence(fillJug(), "fillJug");
    chooseColour();
    tw.rotateLocal(cap, {0.0f, 0.0f, 0.0f}, 0.2f).ease(Ease::Linear);
    if (Object* p = panel.get()) p->setActive(false);
}

void grander::chooseColour() {
    // nums must not be empty, as the result is dereferenced. With 3, 5, 5, 1 the maximum is 5:
    // index 1 sets its colour, then index 2 replaces it.
    const int m = *std::max_element(nums.begin(), nums.end());
    for (size_t i = 0; i < nums.size(); ++i) {
        if (nums[i] != m) continue;
        // Ties go to the last kind.
        if (i < juiceMat.size()) {
            setLook(juice, juiceMat[i]);
            setLook(glassJuice, juiceMat[i]);
        }
        if (ParticleSystem* ps = part2.get(); ps && i < partColors.size()) ps->startColor = partColors[i];
    }
}

Seq grander::fillJug() {
    co_await waitSeconds(0.5f);
    // Runs 34 steps, from 0 to 99, at 0.07 s each: about 2.4 s of filling.
    for (int w = 0; w < 100; w += 3) {
        setFill(juice, static_cast<float>(w));
        co_await waitSeconds(0.07f);
    }
    if (AudioSource* s = juicerS.get()) s->stop();
    auto& tw = tweens(world());
    tw.pauseTweensOf(fruitP);
    if (Object* f = fruitP.get()) f->setActive(false);
    if (Object* c = cutter.get()) c->setActive(false);
    tw.moveLocal(jug, {-0.77f, 11.0f, -0.38f}, 0.2f).ease(Ease::Linear).delay(0.3f);
    // The lift above ends at 0.3 + 0.2 = 0.5 s, so this move at 0.6 s does not compete with it.
    // Both this and the camera finish at 1.6 s, just before the jug button appears at 1.7 s.
    tw.moveLocal(jug, {-0.8f, 12.9f, 14.8f}, 1.0f).ease(Ease::Linear).delay(0.6f);
    tw.moveLocal(cam, {-4.43f, 0.91f, -10.0f}, 1.0f).ease(Ease::Linear).delay(0.6f);
    co_await waitSeconds(1.7f);
    if (Object* b = jugBtn.get()) b->setActive(true);
}

void grander::clickJug() {
    // Hidden first, so a second tap on the button cannot start another pour.
    if (Object* b = jugBtn.get()) b->setActive(false);
    tweens(world()).rotateLocal(jug, {50.0f, 0.0f, 0.0f}, 0.5f).ease(Ease::Linear);
    if (Object* p = part1.get()) p->setActive(true);
    play(gFill);
    startSequence(fillGlass(), "fillGlass");
}

Seq grander::fillGlass() {
    // The tilt takes 0.5 s, so the jug is fully tipped before the glass begins to fill.
    co_await waitSeconds(0.8f);
    // Includes 60, giving 13 steps over 1.3 s; the glass stops at weight 60, not 100.
    for (int w = 0; w <= 60; w += 5) {
        setFill(glassJuice, static_cast<float>(w));
        co_await waitSeconds(0.1f);
    }
    tweens(world()).rotateLocal(jug, {0.0f, 0.0f, 0.0f}, 0.5f).ease(Ease::Linear);
    co_await waitSeconds(2.0f);
    world().reloadScene();
}

} // namespace fb
