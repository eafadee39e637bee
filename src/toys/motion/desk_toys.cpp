/*
 * Turns taps, tilt and contacts into tweens, forces, animator flags and sounds for several
 * separate toys. Pointer and tilt input is polled in the update methods, while the boxes and the
 * knocking cube answer callbacks. Some toys meet only through the objects they share: BladeBlur
 * measures whatever turns its blades, and JellyFeeder waits for its figure's body to stop being
 * kinematic, which hitCol1 brings about in the box named box2. The fan's run-down and the feeding
 * of figures are timed, so a change of state has to stop them or keep them single.
 */
#include "toys/motion/desk_toys.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/tween/tween.h"
#include "shell/feedback.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fb {

// ---------------------------------------------------------------------------------------------------
// fanScript

void fanScript::start() {
    on = true;
}

void fanScript::spin(float secondsPerTurn) {
    Tweens& tw = tweens(world());
    // The new spin takes over from where the blades are. The old spins are dropped rather than left running
    // underneath: they would write first and lose every frame anyway, and pile up press after press.
    tw.killTweensOf(wings);
    // A whole turn from wherever the blades stand: to -360 from the angle a run-down left them at would
    // turn them further than a turn, and faster than full speed.
    tw.rotateLocal(wings, {0.0f, 0.0f, -360.0f}, secondsPerTurn, RotateMode::FullTurn)
        .relative()
        .ease(Ease::Linear)
        .loops(-1, LoopType::Incremental);
    turnTime_ = secondsPerTurn;
}

void fanScript::update() {
    Input& in = world().input();
    if (!in.pointerDown()) return;
    auto hit = world().pick(in.pointerPosition(), 100.0f);
    if (!hit || !hit->object) return;
    Object& pressed = *hit->object;
    Tweens& tw = tweens(world());
    if (pressed.name == "btn" && on) {
        tw.moveLocal(pressed, kPressedIn, 0.1f).ease(Ease::InOutBack);
        spin(kFullSpeedTurn);
        on = false;
        // A run-down still waiting from the last switch-off would otherwise wake later, slow the
        // blades again and finally stop them while the fan is on.
        stopSequence("changeSpeed");
        if (AudioSource* s = startS.get()) s->play();
        if (AudioSource* s = stopS.get()) s->stop();
        // With the head parked at kHeadTurned, this sweeps from 42.369 degrees to 0 in two seconds
        // and back in the next two, until the switch-off drops it.
        tw.rotateLocal(fan, Vec3(0.0f), 2.0f).ease(Ease::Linear).loops(-1, LoopType::Yoyo);
    } else {
        tw.moveLocal(pressed, kPoppedOut, 0.1f).ease(Ease::InOutBack);
        on = true;
        // Stopping the head's tweens (paused ones are never resumed, so they are dropped).
        tw.killTweensOf(fan);
        // The head parks turned aside rather than at zero, which leaves the next start's swing
        // towards zero an angle to sweep.
        tw.rotateLocal(fan, kHeadTurned, 1.0f).ease(Ease::Linear);
        startSequence(changeSpeed(), "changeSpeed");
        if (AudioSource* s = startS.get()) s->stop();
        if (AudioSource* s = stopS.get()) s->play();
    }
}

// Steps the blades down instead of easing them: 900 degrees per second from 0.1 s, 450 from 1.1 s,
// 180 from 2.1 s, and a stop at 3.1 s wherever they then stand.
Seq fanScript::changeSpeed() {
    co_await waitSeconds(0.1f);
    spin(0.4f);
    co_await waitSeconds(1.0f);
    spin(0.8f);
    co_await waitSeconds(1.0f);
    spin(2.0f);
    co_await waitSeconds(1.0f);
    tweens(world()).killTweensOf(wings);
    turnTime_ = 0.0f;
}

// ---------------------------------------------------------------------------------------------------
// tilt

void tilt::start() {
    Cube = Ref<Rigidbody>(object()->get<Rigidbody>());
}

Vec3 tilt::forceFor(Vec3 a, float size) {
    const Vec3 t(a.x, a.y, 0.0f);
    // Dropping z means a phone lying flat, with gravity along z alone, pushes nothing. The test
    // also keeps a zero vector away from normalize. A tilt of (0.3, 0.4) has squared length 0.25
    // and passes; with size 20 it gives (-12, 16, 0).
    if (glm::dot(t, t) <= kThreshold) return Vec3(0.0f);
    const Vec3 n = glm::normalize(t);
    // x is mirrored: the scene's camera looks at the tray from behind, so the cube slides towards the edge
    // that goes down.
    return {-n.x * size, n.y * size, 0.0f};
}

void tilt::fixedUpdate() {
    Rigidbody* body = Cube.get();
    if (!body) return;
    const Vec3 f = forceFor(world().input().acceleration(), speed);
    if (f != Vec3(0.0f)) body->addForce(f, ForceMode::Force);
}

// ---------------------------------------------------------------------------------------------------
// testTorque

void testTorque::start() {
    // Replaces whatever was put in the public field before the start; a different strength has to
    // be set after it.
    torque = 100.0f;
    rb = Ref<Rigidbody>(object()->get<Rigidbody>());
}

void testTorque::update() {
    Rigidbody* body = rb.get();
    AudioSource* whirr = objS.get();
    if (world().input().pointerDown()) {
        if (body) body->addTorque(object()->up() * torque, ForceMode::Force);
        if (whirr) whirr->play();
    }
}

void testTorque::lateUpdate() {
    Rigidbody* body = rb.get();
    AudioSource* whirr = objS.get();
    const float spin = body ? glm::length(body->angularVelocity()) : 0.0f;
    // A spin of 20 plays the clip at its natural pitch, 10 at half of it, and a top at rest brings
    // the pitch to 0.
    if (whirr) whirr->setPitch(spin / 20.0f);
    Log::write("value of velocity is = " + formatNumber(spin)); // every frame; the log keeps a bounded tail
}

// ---------------------------------------------------------------------------------------------------
// hitCol1

void hitCol1::onTriggerEnter(Object& other) {
    if (object()->name == "box2") {
        if (auto* mesh = other.getInChildren<SkinnedMeshRenderer>(true)) mesh->setBlendShapeWeight(0, 0.0f);
        if (auto* body = other.get<Rigidbody>()) {
            // Hands the figure from its rail to gravity. JellyFeeder::update takes this cleared
            // flag as the sign that the figure has dropped.
            body->isKinematic = false;
            body->useGravity = true;
        }
        if (auto* anim = other.get<Animator>()) anim->setBool("playIt", true);
        if (AudioSource* s = popUp2.get(); s && !s->isPlaying()) s->play();
    } else {
        if (auto* anim = other.get<Animator>()) anim->setBool("playIt", true);
        if (AudioSource* s = popUp.get(); s && !s->isPlaying()) s->play();
    }
    feedback(world()).light();
}

void hitCol1::onTriggerExit(Object& other) {
    // Only box1 clears the flag on the way out; a figure leaving box2 keeps playIt set.
    if (object()->name == "box1") {
        if (auto* anim = other.get<Animator>()) anim->setBool("playIt", false);
        startSequence(playS(), "playS");
    }
    feedback(world()).light();
}

Seq hitCol1::playS() {
    co_await waitSeconds(0.3f);
    // The source is looked up after the wait, since it may have gone or begun to play in those 0.3
    // seconds.
    if (AudioSource* s = popUp2.get(); s && !s->isPlaying()) s->play();
}

// ---------------------------------------------------------------------------------------------------
// CubeKnock

void CubeKnock::onCollisionEnter(const Collision& c) {
    // Only the part of the velocity along the contact normal counts, so a cube sliding along a
    // wall stays quiet. Below 0.6 there is no knock; 3 plays at half volume, and 6 or more at
    // full.
    const float speed = std::fabs(glm::dot(c.relativeVelocity, c.normal));
    AudioSource* s = knock.get();
    if (!s || speed < 0.6f) return;
    s->playOneShot(s->clip(), std::min(1.0f, speed / 6.0f));
}

void CubeKnock::onPointerDown() {
    auto* body = object()->get<Rigidbody>();
    Camera* cam = world().mainCamera();
    if (!body || !cam) return;
    const Vec3 finger = cam->screenToWorld(Vec3(world().input().pointerPosition(), 10.0f));
    Vec3 away = object()->position() - finger;
    away.z = 0.0f;
    // A finger right over the cube's centre gives no direction, and normalize would divide by
    // zero; the nudge then goes straight up.
    if (glm::dot(away, away) < 1e-6f) away = {0.0f, 1.0f, 0.0f};
    // VelocityChange leaves mass out of it, which is what lets nudge be read as a speed.
    body->addForce(glm::normalize(away) * nudge, ForceMode::VelocityChange);
    if (AudioSource* s = knock.get()) s->playOneShot(s->clip(), 0.5f);
    feedback(world()).soft();
}

// ---------------------------------------------------------------------------------------------------
// BladeBlur

void BladeBlur::update() {
    Object* b = blades.get();
    auto* r = object()->get<Renderer>();
    const float dt = world().time().deltaTime;
    // A frame without elapsed time would divide by zero below; it leaves the last angle and speed
    // as they were.
    if (!b || !r || dt <= 0.0f) return;
    const float a = b->localEulerAngles().z;
    if (haveAngle_) {
        float d = std::fabs(a - lastAngle_);
        // The angle wraps at 360: from 350 to 10 the difference is 340, but the blades turned 20.
        if (d > 180.0f) d = 360.0f - d;
        // Moves towards the measured speed by a share of the gap, about 0.13 at 60 frames per
        // second. The cap at 1 stops a frame longer than 1/8 s from overshooting.
        speed_ += (d / dt - speed_) * std::min(1.0f, dt * 8.0f);
    }
    lastAngle_ = a;
    haveAngle_ = true;
    Material& m = r->ownMaterial();
    // Clear up to 200 degrees per second, then rising evenly: with fullAt at 1200, a speed of 700
    // gives half of maxAlpha. The fan's full speed, 360 degrees in 0.3 s, is exactly 1200. fullAt
    // must stay above 200.
    m.color.w = maxAlpha * std::clamp((speed_ - 200.0f) / (fullAt - 200.0f), 0.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------------
// JellyFeeder

void JellyFeeder::start() {
    feed();
}

void JellyFeeder::feed() {
    // Without a prefab current_ stays empty, so update asks again every nextAfter seconds.
    if (!figure) return;
    Object* parent = rail.get();
    Object* o = world().instantiate(figure, Vec3(0.0f), identityQuat(), parent, "Jelly");
    o->setLocalPosition(startAt);
    current_ = o;
    ++made_;
}

void JellyFeeder::update() {
    Object* o = current_.get();
    if (!o) {
        // Covers a figure that vanished without dropping. The check keeps one call pending;
        // without it each empty frame would queue another figure.
        if (!isInvoking("feed")) invoke("feed", nextAfter, [this] { feed(); });
        return;
    }
    auto* body = o->get<Rigidbody>();
    if (body && !body->isKinematic) {
        o->name = "JellyDropped";
        world().destroy(o, 4.0f);
        // The dropped figure lives four more seconds. Letting go of it here keeps the next frames
        // from dropping it again and queueing more figures.
        current_ = Ref<Object>();
        invoke("feed", nextAfter, [this] { feed(); });
    }
}

} // namespace fb
