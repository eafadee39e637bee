/*
 * Turns pointer presses into changes on whatever the pick ray meets, for three toys that share no
 * state. plantScripts counts picks and, at the last one, reloads the scene and advances a stored
 * number. PetalPlucker does the plucking for both sunflowers: a PetalRule chooses between
 * variants, and the virtual growAt and pluckEffect let sunFlower2 add its own place and effect.
 * treeScript holds one flag per switch.
 */
#include "toys/nature/plants.h"

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/store/prefs.h"
#include "platform/tween/animation.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "shell/feedback.h"
#include "shell/stored_values.h"
#include "toys/nature/lists.h"

#include <string>

namespace fb {

// ---------------------------------------------------------------------------------------------------
// plantScripts

void plantScripts::update() {
    Input& in = world().input();
    if (in.pointerHeld()) {
        auto hit = world().pick(in.pointerPosition(), 100.0f);
        if (hit && hit->object && hit->object->tag == "plants") pick(*hit->object, hit->collider);
    }
    // Tested after the pick, so the ninth plant acts in its own frame. The counter is cleared
    // below because this test runs every frame and would otherwise keep starting reloads during
    // the wait.
    if (countObj == kPlants) {
        startSequence(loadScene(), "loadScene");
        PrefStore& store = prefs();
        const int value = store.getInt(keys::myObjVal);
        if (value < 8) {
            store.setInt(keys::myObjVal, value + 1);
            Log::write("value is " + std::to_string(value + 1));
        } else {
            store.setInt(keys::myObjVal, 2);
        }
        countObj = 0;
    }
}

void plantScripts::pick(Object& plant, Component* collider) {
    // Off first, so the plant is picked once however long the finger rests on it.
    if (collider) collider->setEnabled(false);
    // The bodies sit on the plant's children. Each is made dynamic, given gravity and then woken,
    // as a sleeping body may not notice the change and would hang in place.
    for (Object* part : plant.children())
        if (auto* body = part->get<Rigidbody>()) {
            body->isKinematic = false;
            body->useGravity = true;
            body->wakeUp();
        }
    feedback(world()).soft();
    ++countObj;
    if (auto* rustle = plant.get<AudioSource>()) rustle->play();
}

Seq plantScripts::loadScene() {
    co_await waitSeconds(kReloadDelay);
    world().reloadScene();
}

// ---------------------------------------------------------------------------------------------------
// sunFlower, sunFlower2

void PetalPlucker::start() {
    total = 0;
    count = 0;
    if (Text* t = mytext.get()) t->text = "0";
}

void PetalPlucker::update() {
    Input& in = world().input();
    if (!in.pointerDown()) return;
    if (rule_->everyTouch) {
        // Every finger still down is tried, including ones that landed earlier; the tag test in
        // tryPluck keeps a resting finger from taking the same petal again.
        for (int i = 0; i < in.touchCount(); ++i) {
            const Touch& t = in.touch(i);
            if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) tryPluck(t.position);
        }
    } else {
        tryPluck(in.pointerPosition());
    }
}

void PetalPlucker::tryPluck(Vec2 screen) {
    auto hit = world().pick(screen, kMaxDistance);
    if (hit && hit->object && hit->object->tag == "leaf") pluck(*hit->object, hit->point);
}

void PetalPlucker::pluck(Object& petal, Vec3 point) {
    const PetalRule& r = *rule_;
    if (auto* body = petal.get<Rigidbody>()) {
        body->isKinematic = false;
        body->useGravity = true;
        body->wakeUp();
    }
    // The spin repeats without end, a full turn each 0.7 s, so something must stop it: the removal
    // at 2.3 s or destIt at 2.1 s, as the rule picks.
    tweens(world())
        .rotateLocal(petal, {0.0f, 0.0f, 360.0f}, 0.7f)
        .ease(Ease::Linear)
        .loops(-1, LoopType::Incremental)
        .delay(0.1f);
    // tryPluck accepts only "leaf", so the falling petal can't be plucked again.
    petal.tag = "hitleaf";
    ++count;
    ++total;
    if (r.removePetal)
        world().destroy(&petal, 2.3f);
    else
        startSequence(destIt(Ref<Object>(&petal)), "destIt");
    if (Text* t = mytext.get()) t->text = std::to_string(total);
    if (Object* head = base1.get()) restartById(*head, nodId);
    if (AudioSource* s = leafS.get())
        if (r.restartSound || !s->isPlaying()) s->play();
    if (r.softPulse) feedback(world()).soft();
    if (r.burst) pluckEffect(point);
    // Tested at each pluck, so the fresh set is there for the next finger of the same frame.
    if (count == r.setSize) {
        if (leaves) {
            Object* set = world().instantiate(leaves, growAt(), identityQuat());
            if (set && Prnt) set->setParent(Prnt.get(), true);
        }
        // Cleared even when no set could be made, since the test is for equality and a count past
        // setSize would not match again. total runs on: with a set size of 11, the 22nd pluck
        // grows the second set.
        count = 0;
    }
}

Seq PetalPlucker::destIt(Ref<Object> petal) {
    co_await waitSeconds(2.1f);
    if (Object* p = petal.get()) tweens(world()).pauseTweensOf(p);
}

Vec3 sunFlower2::growAt() const {
    const Object* marker = leave.get();
    return marker ? marker->position() : Vec3(0.0f);
}

void sunFlower2::pluckEffect(Vec3 point) {
    if (part1) world().instantiate(part1, point, identityQuat());
}

// ---------------------------------------------------------------------------------------------------
// treeScript

void treeScript::start() {
    // Each flag tells what the next press will do, not what is showing: true means that press
    // picks picture 0, the on state, and then flips the flag to false.
    spr1 = spr2 = spr3 = spr4 = true;
}

void treeScript::update() {
    if (!world().input().pointerDown()) return;
    auto hit = world().pick(world().input().pointerPosition(), kMaxDistance);
    if (!hit || !hit->object) return;
    if (AudioSource* s = hitS.get()) s->play();
    press(*hit->object);
}

void treeScript::press(Object& hit) {
    if (hit.name == "btn1") {
        showSwitch(hit, sp1, spr1 ? 0 : 1);
        setLight(4, spr1);
        spr1 = !spr1;
    } else if (hit.name == "btn2") {
        showSwitch(hit, sp2, spr2 ? 0 : 1);
        setLight(3, spr2);
        spr2 = !spr2;
    } else if (hit.name == "btn3") {
        showSwitch(hit, sp3, spr3 ? 0 : 1);
        showLight(2, spr3 ? 4 : 5);
        spr3 = !spr3;
    } else if (hit.name == "btn4") {
        showSwitch(hit, sp4, spr4 ? 0 : 1);
        // This switch drives two lights. On gives light 0 picture 1 and light 1 picture 2; off
        // gives them 0 and 3, so light 0 has its on picture at the higher index.
        showLight(0, spr4 ? 1 : 0);
        showLight(1, spr4 ? 2 : 3);
        spr4 = !spr4;
    }
}

void treeScript::showSwitch(Object& sw, const std::vector<std::string>& pictures, int picture) {
    const std::string* name = nature::at(pictures, picture);
    if (!name) return;
    if (auto* sprite = sw.get<SpriteRenderer>()) sprite->sprite = *name;
}

void treeScript::setLight(int light, bool on) {
    if (Object* o = nature::at(lights, light)) o->setActive(on);
}

void treeScript::showLight(int light, int picture) {
    Object* o = nature::at(lights, light);
    const std::string* name = nature::at(lightSpr, picture);
    if (!o || !name) return;
    if (auto* sprite = o->get<SpriteRenderer>()) sprite->sprite = *name;
}

} // namespace fb
