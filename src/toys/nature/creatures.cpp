/*
 * Runs three touch toys whose state outlives a single call. The octopus passes the turn between
 * its two faces by switching colliders off and on. The pandas share scene state, which
 * pandaScript::start resets, hitPanda's triggers set and stopIt reads. Fish are made and tagged by
 * fishActivity, then swim and dart by themselves; the tag must be in place before a fish moves,
 * since it decides the direction.
 */
#include "toys/nature/creatures.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "shell/feedback.h"
#include "toys/nature/lists.h"

namespace fb {

namespace {

// Like the two helpers below, does nothing on a null object or a missing component, so callers
// needn't check first.
void setBool(Object* o, const char* name, bool value) {
    if (auto* anim = o ? o->get<Animator>() : nullptr) anim->setBool(name, value);
}

void setWeight(Object* o, float weight) {
    if (auto* mesh = o ? o->get<SkinnedMeshRenderer>() : nullptr) mesh->setBlendShapeWeight(0, weight);
}

void enableBox(Object* o) {
    if (auto* box = o ? o->get<BoxCollider>() : nullptr) box->setEnabled(true);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// octopus

void octopus::update() {
    Input& in = world().input();
    if (!in.pointerHeld()) return;
    auto hit = world().pick(in.pointerPosition(), kMaxDistance);
    if (!hit || !hit->object) return;
    if (hit->object->name == "octopus")
        startSequence(playBlend(Ref<Object>(hit->object)), "playBlend");
    else if (hit->object->name == "octop2")
        startSequence(playBlend2(octopus1), "playBlend2");
    // Off until the octopus has turned back, so a resting finger squishes each face once per turn.
    if (hit->collider) hit->collider->setEnabled(false);
    feedback(world()).soft();
    if (AudioSource* s = squishS.get()) s->play();
}

// Squishes the touched mesh in 20 steps, turns its parent half round and enables `octopus2`'s box
// 0.2 s into the 0.4 s turn. `obj` is looked up again after each wait, as the object may be gone
// by then.
Seq octopus::playBlend(Ref<Object> obj) {
    for (int w = 0; w < 100; w += 5) {
        setWeight(obj.get(), static_cast<float>(w));
        co_await waitSeconds(0.01f);
    }
    co_await waitSeconds(0.2f);
    if (Object* o = obj.get(); o && o->parent())
        tweens(world()).rotateLocal(o->parent(), {0.0f, 0.0f, 180.0f}, 0.4f).ease(Ease::Linear);
    co_await waitSeconds(0.2f);
    enableBox(octopus2.get());
}

// The way back: update passes `octopus1` here rather than the touched object, and its box is
// enabled at the end for the next squish.
Seq octopus::playBlend2(Ref<Object> obj) {
    for (int w = 100; w > 0; w -= 5) {
        setWeight(obj.get(), static_cast<float>(w));
        co_await waitSeconds(0.01f);
    }
    co_await waitSeconds(0.2f);
    if (Object* o = obj.get(); o && o->parent())
        tweens(world()).rotateLocal(o->parent(), {0.0f, 0.0f, 0.0f}, 0.4f).ease(Ease::Linear);
    co_await waitSeconds(0.2f);
    enableBox(octopus1.get());
}

// ---------------------------------------------------------------------------------------------------
// pandaScript, hitPanda

void pandaScript::start() {
    setBool(panda.get(), "pressIt", false);
    // Shared with hitPanda, so the round's flags get known values here.
    auto& shared = world().sceneState<pandaScriptShared>();
    shared.playIt = true;
    shared.playIt2 = false;
    shared.count = 0;
    world().sceneState<pandaScriptVoice>().playS = false;
    tweens(world()).moveLocal(moveObj, kTrayWaiting, 1.0f).ease(Ease::Linear).delay(0.2f);
}

void pandaScript::pressIt() {
    tweens(world()).moveLocal(handle, kHandleDown, 1.8f).ease(Ease::Linear);
}

void pandaScript::returnHandle() {
    // A downward move of up to 1.8 s may still be running and would pull against the return. The
    // order matters: paused afterwards, the return would stop too.
    tweens(world()).pauseTweensOf(handle);
    tweens(world()).moveLocal(handle, kHandleUp, 0.2f).ease(Ease::Linear);
}

void pandaScript::stopIt() {
    const auto& shared = world().sceneState<pandaScriptShared>();
    if (shared.playIt) {
        setBool(panda.get(), "pressIt", false);
        returnHandle();
        if (world().sceneState<pandaScriptVoice>().playS)
            if (AudioSource* s = laughS.get()) s->play();
    }
    if (shared.playIt2) {
        setBool(panda2.get(), "play2", false);
        returnHandle();
        if (shared.count < 2)
            if (AudioSource* s = laughS.get()) s->play();
    }
}

void pandaScript::update() {
    auto& shared = world().sceneState<pandaScriptShared>();
    if (shared.count == 2) {
        startSequence(loadScene(), "loadScene");
        // Moved past 2 at once, so the reload is started once and not again in each update of the
        // 1 s wait.
        shared.count = 3;
    }
}

Seq pandaScript::loadScene() {
    co_await waitSeconds(1.0f);
    world().reloadScene();
}

void hitPanda::update() {
    if (world().input().pointerUp())
        if (AudioSource* s = cryS.get()) s->stop();
}

void hitPanda::onTriggerEnter(Object&) {
    AudioSource* cry = cryS.get();
    if (object()->name == "panda1") {
        setBool(panda.get(), "pressIt", true);
        // A repeated entry doesn't restart a cry in progress. `playS` then lets stopIt answer with
        // the laugh for this panda.
        if (cry && !cry->isPlaying()) cry->play();
        world().sceneState<pandaScriptVoice>().playS = true;
        feedback(world()).medium();
        Log::write("1");
    } else if (object()->name == "panda2") {
        setBool(panda.get(), "play2", true);
        Log::write("2");
        if (cry && !cry->isPlaying()) cry->play();
        world().sceneState<pandaScriptShared>().playIt2 = true;
    }
}

// ---------------------------------------------------------------------------------------------------
// fishActivity, destroyFish

void fishActivity::start() {
    invokeRepeating("createFish", 1.0f, 1.0f, [this] { createFish(); });
}

void fishActivity::createFish() {
    Random& rnd = world().random();
    const int i = rnd.range(0, static_cast<int>(objPos.size()));
    const float y = rnd.range(kMinY, kMaxY);
    const int kind = rnd.range(0, kKinds);
    const float* x = nature::at(objPos, i);
    const Prefab* make = nature::at(fish, kind);
    // An index with no entry, or an empty prefab, skips this fish; the next try comes a second
    // later.
    if (!x || !make || !*make) return;
    Object* f = world().instantiate(*make, {*x, y, kZ}, identityQuat());
    if (!f) return;
    fishObj = f;
    // The tag carries the direction: start 1 gives "fish", turned half round and bound for x = 6;
    // the other starts give "fish2", bound for x = -6.
    if (i == 1) {
        f->setLocalEulerAngles({0.0f, 180.0f, 0.0f});
        f->tag = "fish";
    } else {
        f->tag = "fish2";
    }
}

namespace {

// One pick a frame for the whole tank, so one tap reaches one fish: the first fish to look makes it and the
// others read it, whatever order their updates run in.
struct FishTapPick {
    long frame = -1;
    Ref<Object> hit;
    Vec3 point{0.0f};
};

} // namespace

void destroyFish::start() {
    startSequence(swim(), "swim");
}

Seq destroyFish::swim() {
    // The tank tags a fish after making it: wait for the tag.
    co_await waitSeconds(0.1f);
    Object* self = object();
    if (self->tag != "fish" && self->tag != "fish2") co_return;
    const float to = self->tag == "fish" ? 6.0f : -6.0f;
    tweens(world()).moveX(self, to, 6.0f).ease(Ease::Linear).onComplete([this] {
        object()->setActive(false);
    });
}

void destroyFish::update() {
    Input& in = world().input();
    if (!in.pointerDown() || darting_) return;
    auto& tap = world().sceneState<FishTapPick>();
    if (tap.frame != world().time().frameCount) {
        tap.frame = world().time().frameCount;
        auto hit = world().pick(in.pointerPosition(), kMaxDistance);
        // A miss is stored as well, as a null hit that no fish matches, so the pick isn't repeated
        // in that frame.
        tap.hit = hit ? hit->object : nullptr;
        tap.point = hit ? hit->point : Vec3(0.0f);
    }
    if (tap.hit.get() == object()) dart(tap.point);
}

void destroyFish::dart(Vec3 point) {
    Object* self = object();
    const bool right = self->tag == "fish";
    if (!right && self->tag != "fish2") return;
    darting_ = true;
    if (auto* anim = self->get<Animator>()) anim->setEnabled(true);
    // Paused before the dash is made, since both move x and pausing later would stop the dash as
    // well. The fish flees back the way it came: one swimming to 6 turns and goes to local x -6 in
    // 1 s.
    tweens(world()).pauseTweensOf(self);
    self->setLocalEulerAngles(right ? Vec3(0.0f) : Vec3(0.0f, 180.0f, 0.0f));
    tweens(world()).moveLocalX(self, right ? -6.0f : 6.0f, 1.0f).ease(Ease::Linear).onComplete([this] {
        object()->setActive(false);
    });
    // Without its box the fleeing fish no longer catches taps meant for one behind it.
    if (auto* box = self->get<BoxCollider>()) box->setEnabled(false);
    if (auto* s = self->get<AudioSource>()) s->play();
    if (right) {
        feedback(world()).light();
    } else {
        feedback(world()).soft();
        feedback(world()).light();
    }
    if (part1) world().instantiate(part1, point, identityQuat());
}

} // namespace fb
