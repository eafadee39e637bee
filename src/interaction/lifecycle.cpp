/*
 * Runs small scene behaviours that remove, move, clamp or hand over objects. Many of them set
 * everything up in start() by scheduling a removal or a tween and then need no further calls; the
 * others answer trigger contacts, frame updates or animation callbacks. Those that work across
 * objects do so through tags, such as "fruit" and "cutter1", or through per-scene flag structs
 * fetched from world().sceneState. The flags outlive the object that sets them, which lets a
 * finished pencil or panda signal its successor.
 */
#include "interaction/lifecycle.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/gesture/gesture.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/render/particles.h"
#include "platform/tween/tween.h"

namespace fb {

// ---------------------------------------------------------------------------------------------------
// timed removal and motion

void destroyObj::start() {
    world().destroy(object(), world().random().range(2.3f, 3.0f));
}

void destroyPart::start() {
    world().destroy(object(), 2.0f);
}

void destroyPlates::start() {
    world().destroy(object(), 2.5f);
}

void destroyBalon::start() {
    world().destroy(object(), 10.0f);
}

// Start sets speed again, so 3 units per second holds whatever the field held before. Over the 8 s
// of life that makes a climb of about 24 units.
void moveObj::start() {
    speed = 3.0f;
    world().destroy(object(), 8.0f);
}

void moveObj::update() {
    Object& o = *object();
    o.setPosition(o.position() + o.up() * speed * world().time().smoothDeltaTime);
}

// The removal timer and the sequence start together: 0.4 s of waiting plus 2.0 s of sliding end at
// 2.4 s, just inside the 2.5 s. Lengthening either step means raising the removal delay too.
void TemplateMover::start() {
    startSequence(slide());
    world().destroy(object(), 2.5f);
}

Seq TemplateMover::slide() {
    co_await waitSeconds(0.4f);
    tweens(world()).moveLocalZ(object(), 4.49f, 2.0f).ease(Ease::Linear);
}

// Removal hangs on the tween's completion instead of on a second timer, so changing the delay or
// the duration cannot cut the shrink short.
void scaledown::start() {
    tweens(world()).scale(object(), Vec3(0.0f), 4.0f).ease(Ease::Linear).delay(4.0f).onComplete([this] {
        world().destroy(object());
    });
}

// ---------------------------------------------------------------------------------------------------
// removal zones

void RemovalZone::onTriggerEnter(Object& other) {
    world().destroy(&other);
}

void destroyBalls::onTriggerEnter2D(Object& other) {
    world().destroy(&other);
}

void destroyFruits::onTriggerEnter(Object& other) {
    if (other.tag == "fruit") world().destroy(&other);
    Log::write("working");
}

// ---------------------------------------------------------------------------------------------------
// contact reactions

void hitCol::onTriggerEnter(Object&) {
    if (AudioSource* s = hitSound.get()) s->play();
}

// Changing the tag makes this a one-time step: on a later contact the object is already a "cutter"
// and the first test returns. The tag changes even if there is no mesh to show.
void activeObj::onTriggerEnter(Object& other) {
    if (other.tag != "cutter1") return;
    if (auto* mesh = other.get<MeshRenderer>()) mesh->setEnabled(true);
    other.tag = "cutter";
}

void changeParent::onTriggerEnter(Object& other) {
    if (other.tag == "fruit") other.setParent(object(), true);
}

// ---------------------------------------------------------------------------------------------------
// per-frame and on-enable

void fixPos::onEnable() {
    Object* first = object()->child(0);
    if (!first) return;
    for (Object* c : first->children())
        if (auto* mesh = c->get<SkinnedMeshRenderer>()) mesh->setBlendShapeWeight(0, 0.0f);
}

void fixPos::update() {
    if (Object* p = pos.get()) object()->setPosition(p->position());
}

void offsetmovwr::start() {
    rend = object()->get<Renderer>();
}

// The offset comes from absolute time and is not accumulated, so frame rate cannot make it drift:
// at 3 s and speed 0.5 it is 1.5.
void offsetmovwr::update() {
    if (Renderer* r = rend.get())
        r->ownMaterial().textureOffset = Vec2(0.0f, world().time().time * scrollSpeed);
}

namespace {
// The lower bound is tested first, so crossed limits still give a defined result: with lo above
// hi, a value below lo gives lo and any other gives hi.
float clampTo(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}
} // namespace

// Angles just below zero read as nearly 360, so they land on the maximum: with limits 0 to 1, a
// turn to -5 reads as 355 and becomes 1.
void ObjectLimitRoller::update() {
    const Vec3 e = object()->eulerAngles();
    object()->setLocalEulerAngles(
        {clampTo(e.x, minX, maxX), clampTo(e.y, minY, maxY), clampTo(e.z, minZ, maxZ)});
}

// Finishing takes a frame without a rise. With maxY 1, a pencil arriving at 1 first lifts minY to
// 1; on the next update y is no longer above minY, and the finishing branch can run.
void ObjectLimitRoller2::update() {
    Object& o = *object();
    const float y = o.localPosition().y;
    if (y > minY) {
        // The floor follows the pencil up and never comes down.
        minY = y;
        if (Object* shavings = world().find("part1"))
            if (auto* ps = shavings->get<ParticleSystem>(); ps && !ps->isPlaying()) ps->play();
    } else if (y >= maxY && !world().sceneState<sharpnerScriptFlags>().create) {
        o.setLocalPosition({0.0f, 5.26f, 0.0f});
        if (auto* translate = o.get<OneFingerTranslate>()) translate->setEnabled(false);
        // Raising the flag also closes this branch, so no other pencil can finish until the flag
        // is cleared.
        world().sceneState<sharpnerScriptFlags>().create = true;
        world().destroy(&o);
    }
    // This also runs in the finishing frame: removal is deferred, so o is still valid here.
    const Vec3 p = o.localPosition();
    o.setLocalPosition({clampTo(p.x, minX, maxX), clampTo(p.y, minY, maxY), clampTo(p.z, minZ, maxZ)});
}

// ---------------------------------------------------------------------------------------------------
// animation-event hooks

void fadeObj::destroyIt() {
    world().destroy(object());
}

// The flag is lowered before the state restarts, so a transition that requires playIt to be true
// cannot fire on the animator's next advance.
void completeScript::changeBlend() {
    if (auto* box = object()->get<BoxCollider>()) box->setEnabled(true);
    if (auto* anim = object()->get<Animator>()) {
        anim->setBool("playIt", false);
        anim->play("soft btn anim", 0.0f);
    }
}

// The box comes back about 0.4 s later, after the 0.1 s delay and the 0.3 s move. Without a parent
// nothing moves and enableBox is not called.
void hammeranimComplete::reSetPostion() {
    if (auto* anim = object()->get<Animator>()) anim->setEnabled(false);
    Object* parent = object()->parent();
    if (!parent) return;
    tweens(world()).moveLocal(parent, pos, 0.3f).ease(Ease::Linear).delay(0.1f).onComplete([this] {
        enableBox();
    });
}

void hammeranimComplete::enableBox() {
    Object* first = object()->child(0);
    if (auto* box = first ? first->get<BoxCollider>() : nullptr) box->setEnabled(true);
}

// The shared count picks the stage: the first call finds 0 and leaves 1, later ones leave 2. Only
// the first moves the handle and raises playIt2, about 1.5 s on (0.5 s delay plus 1 s move). That
// callback captures the world, so it does not rely on this hook, whose object has just been
// deactivated.
void animComplete::completed() {
    if (world().sceneState<pandaScriptShared>().count == 0) {
        world().sceneState<pandaScriptShared>().playIt = false;
        if (Object* o = obj1.get()) o->setActive(true);
        object()->setActive(false);
        auto& tw = tweens(world());
        tw.moveLocal(handle, {1.192093e-7f, 18.87625f, -6.816759f}, 1.0f).ease(Ease::Linear);
        tw.moveLocal(moveObj, {1.192093e-7f, 0.7374726f, -6.832795f}, 1.0f)
            .ease(Ease::Linear)
            .delay(0.5f)
            .onComplete([w = &world()] { w->sceneState<pandaScriptShared>().playIt2 = true; });
        world().sceneState<pandaScriptShared>().count = 1;
    } else {
        if (Object* o = obj1.get()) o->setActive(true);
        object()->setActive(false);
        world().sceneState<pandaScriptShared>().count = 2;
    }
}

void animComplete::doTrue() {
    world().sceneState<pandaScriptShared>().playIt2 = true;
}

} // namespace fb
