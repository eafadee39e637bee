#include "interaction/rotation.h"

#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/gesture/gesture.h"
#include "platform/physics/physics.h"
#include "shell/home.h"
#include "shell/vibration.h"

#include <cmath>
#include <cstdlib>

namespace fb {

namespace {
constexpr Vec3 kDown{0.0f, -1.0f, 0.0f};

void playUnlessPlaying(AudioSource* s) {
    if (s && !s->isPlaying()) s->play();
}
void stop(AudioSource* s) {
    if (s) s->stop();
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// the movement proxy and its sound

bool proxySound(Object* proxy, AudioSource* sound) {
    if (proxy && proxy->hasChanged) {
        playUnlessPlaying(sound);
        proxy->hasChanged = false;
        return true;
    }
    stop(sound);
    return false;
}

// ---------------------------------------------------------------------------------------------------
// drag-to-turn

void RingTurn::onPointerDrag() {
    const Input& in = world().input();
    const float s = rotationSpeed;
    const Vec3 proxy = turn(in.axis("Mouse X") * s, in.axis("Mouse Y") * s);
    Object* m = moveObj.get();
    if (m) m->setLocalPosition(proxy);
    proxySound(m, rotateS.get());
}

void RingTurn::update() {
    if (world().input().pointerUp()) stop(rotateS.get());
}

void RingTurn::stopS() {
    stop(rotateS.get());
}

Vec3 ringRotate::turn(float X, float Y) {
    object()->rotateAround(kDown, X);
    object()->rotateAround(kRight, Y);
    return {Y, 0.0f, 0.0f};
}

Vec3 ringRotate2::turn(float X, float Y) {
    // Both turns are about the local x axis: a vertical drag turns it the same way as a horizontal one.
    object()->rotate({X, 0.0f, 0.0f});
    object()->rotate({Y, 0.0f, 0.0f});
    return {X, 0.0f, 0.0f};
}

Vec3 pipeRotate::turn(float, float Y) {
    object()->rotateAround(kRight, Y);
    return {0.0f, 0.0f, Y};
}

Vec3 cubeRing1::turn(float, float Y) {
    object()->rotateAround(kUp, Y);
    return {Y, 0.0f, 0.0f};
}

void ballRotate::onPointerDrag() {
    const Input& in = world().input();
    object()->rotateAround(kDown, in.axis("Mouse X") * rotationSpeed);
    object()->rotateAround(kRight, in.axis("Mouse Y") * rotationSpeed);
    objPos = object()->rotation().x;
    Object* m = moveObj2.get();
    if (m) m->setLocalPosition({objPos, 0.0f, 0.0f});
    if (m && m->hasChanged) {
        playUnlessPlaying(rotateS.get());
        m->hasChanged = false;
    } else {
        stop(rotateS.get());
    }
}

void ballRotate::onPointerUp() {
    stop(rotateS.get());
}

void ballRotate2::onPointerDrag() {
    const Input& in = world().input();
    object()->rotateAround(kDown, in.axis("Mouse X") * rotationSpeed);
    object()->rotateAround(kRight, in.axis("Mouse Y") * rotationSpeed);
}

void dragRotation::onPointerDrag() {
    const Input& in = world().input();
    // Radians: down then up about the same line, so it spins by (Y - X) x speed about its vertical.
    XaxisRotation = in.axis("Mouse X") * rotationSpeed;
    object()->rotateAround(kDown, XaxisRotation * kRad2Deg);
    object()->rotateAround(kUp, in.axis("Mouse Y") * rotationSpeed * kRad2Deg);
}

// ---------------------------------------------------------------------------------------------------
// dial followers

namespace {
float dialAngle(const Ref<Object>& o) {
    Object* d = o.get();
    auto* dial = d ? d->get<SelectableDial>() : nullptr;
    return dial ? dial->angle() : 0.0f;
}
} // namespace

void playRotateSound::onPointerDrag() {
    objPos = dialAngle(rotateObj);
    Object* m = moveObj1.get();
    if (m) m->setLocalPosition({objPos, 0.0f, 0.0f});
    proxySound(m, rotateS.get());
}

void playRotateSound::stopS() {
    stop(rotateS.get());
}

void chakiScript::onPointerDrag() {
    objPos = dialAngle(rotateObj);
    Object* m = moveObj.get();
    if (m) m->setLocalPosition({objPos, 0.0f, 0.0f});
    if (proxySound(m, chakiS.get())) {
        if (Home::isVibrate) VibrationManager::Instance().ContinueVibration(0.15f, 0.15f, 1.0f);
    } else {
        VibrationManager::Instance().StopContinueVibration();
    }
}

void chakiScript::update() {
    if (!world().input().pointerUp()) return;
    stop(chakiS.get());
    VibrationManager::Instance().StopContinueVibration();
}

// ---------------------------------------------------------------------------------------------------
// torque rings

Rigidbody* TorqueRing::body() const {
    Object* o = obj.get();
    return o ? o->get<Rigidbody>() : nullptr;
}

void TorqueRing::torque(Object* o, Vec3 t) {
    if (auto* rb = o ? o->get<Rigidbody>() : nullptr) rb->addRelativeTorque(t, ForceMode::Force);
}

void TorqueRing::AddRotation() {
    torque(obj.get(), {0.0f, -speed, 0.0f});
}

void TorqueRing::SubractRotation() {
    torque(obj.get(), {0.0f, speed, 0.0f});
}

void TorqueRing::update() {
    Rigidbody* rb = body();
    sound(rb ? glm::length(rb->angularVelocity()) : 0.0f);

    Input& in = world().input();
    if (!in.pointerDown()) return;
    auto hit = world().pick(in.pointerPosition(), 1000.0f);
    if (!hit) return;
    const Object* hitCollider = hit->collider ? hit->collider->object() : hit->object;
    for (const Ref<Object>& r : ring) {
        Object* o = r.get();
        if (!o || o->name != hitCollider->name) continue;
        obj = hit->object;
        if (Object* d = directions.get()) d->setActive(true);
    }
}

namespace {
// A hum that sounds while the ring turns at all, its pitch following the spin.
void humWhileTurning(AudioSource* s, float omega) {
    if (omega > 0.0f) {
        if (s) {
            s->setPitch(omega / 5.0f);
            playUnlessPlaying(s);
        }
    } else {
        stop(s);
    }
}
} // namespace

void rotate_ring::sound(float omega) {
    humWhileTurning(ringS.get(), omega);
}

void rollerRotate::sound(float omega) {
    AudioSource* s = ringS.get();
    if (omega > 0.1f) {
        if (!s) return;
        const float pitch = omega / 5.0f;
        s->setPitch(pitch);
        // Exactly 0.8 keeps the volume it had.
        if (pitch < 0.8f) s->setVolume(0.5f);
        if (pitch > 0.8f) s->setVolume(1.0f);
        playUnlessPlaying(s);
    } else {
        stop(s);
    }
}

void ringColor::AddRotation() {
    torque(obj.get(), {0.0f, 0.0f, -speed});
    // The inner rings are dragged along; a list shorter than two has nothing to drag.
    if (ring.size() >= 2) {
        torque(ring[1].get(), {20.0f - speed, 0.0f, 0.0f});
        torque(ring[0].get(), {0.0f, 0.0f, 15.0f - speed});
    }
}

void ringColor::SubractRotation() {
    torque(obj.get(), {0.0f, 0.0f, speed});
    if (ring.size() >= 2) {
        torque(ring[1].get(), {speed - 20.0f, 0.0f, 0.0f});
        torque(ring[0].get(), {0.0f, 0.0f, speed - 15.0f});
    }
}

void ringColor::sound(float omega) {
    humWhileTurning(rotateS.get(), omega);
}

// ---------------------------------------------------------------------------------------------------
// gear train

void gearScript::start() {
    if (!myCam) myCam = world().mainCamera();
}

void gearScript::update() {
    Camera* cam = myCam.get();
    if (!cam) return;
    Input& in = world().input();
    const Vec2 p = in.pointerPosition();
    if (in.pointerDown()) {
        screenPos = cam->worldToScreen(object()->position());
        const Vec3 r = object()->right();
        angleOffset = (std::atan2(r.y, r.x) - std::atan2(p.y - screenPos.y, p.x - screenPos.x)) * kRad2Deg;
    }
    if (in.pointerHeld()) {
        const float a = std::atan2(p.y - screenPos.y, p.x - screenPos.x) * kRad2Deg;
        object()->setEulerAngles({0.0f, 0.0f, a + angleOffset});
        if (Object* g = obj3.get()) g->setEulerAngles({0.0f, 0.0f, a + angleOffset});
        if (Object* g = obj2.get()) g->setEulerAngles({0.0f, 0.0f, angleOffset - a});
        if (Object* g = obj4.get()) g->setEulerAngles({0.0f, 0.0f, angleOffset - a});
        if (Object* m = moveObj.get()) {
            m->setLocalPosition({p.x - screenPos.x, p.y - screenPos.y, -screenPos.z});
            // The mark is set again at once: the sound restarts whenever it ends while the pointer is held.
            if (m->hasChanged) {
                playUnlessPlaying(m->get<AudioSource>());
                m->hasChanged = true;
            }
        }
    }
    if (in.pointerUp())
        if (Object* m = moveObj.get()) stop(m->get<AudioSource>());
}

// ---------------------------------------------------------------------------------------------------
// sound hooks

void rotateScript::playS() {
    playUnlessPlaying(object()->get<AudioSource>());
    Log::write("working");
}

void rotateScript::stopS() {
    stop(object()->get<AudioSource>());
}

// ---------------------------------------------------------------------------------------------------
// swipe detectors

void dragrotaion::start() {
    const int height = static_cast<int>(world().screenSize().y);
    dragDistance = static_cast<float>(height * 15 / 100);
}

void dragrotaion::update() {
    const Input& in = world().input();
    if (in.touchCount() != 1) return;
    const Touch& t = in.touch(0);
    const Vec3 pos(t.position, 0.0f);
    switch (t.phase) {
    case TouchPhase::Began:
        fp = lp = pos;
        break;
    case TouchPhase::Moved:
        lp = pos;
        break;
    case TouchPhase::Ended: {
        lp = pos;
        const float dx = std::fabs(lp.x - fp.x);
        const float dy = std::fabs(lp.y - fp.y);
        if (dx > dragDistance || dy > dragDistance) {
            if (dx > dy)
                Log::write(lp.x > fp.x ? "Right Swipe" : "Left Swipe");
            else
                Log::write(lp.y > fp.y ? "Up Swipe" : "Down Swipe");
        } else {
            Log::write("Tap");
        }
        break;
    }
    default:
        break;
    }
}

void SwipeScript::start() {
    rb = object()->get<Rigidbody>();
}

void SwipeScript::update() {
    const Input& in = world().input();
    if (in.touchCount() < 1) return;
    const Touch& t = in.touch(0);
    const Time& clock = world().time();
    if (t.phase == TouchPhase::Began) {
        touchTimeStart = clock.time;
        startPos = t.position;
    }
    if (t.phase != TouchPhase::Ended) return;
    touchTimeFinish = clock.time;
    timeInterval = touchTimeFinish - touchTimeStart;
    endPos = t.position;
    direction = startPos - endPos;
    if (!(endPos.y > startPos.y)) return;
    // A swipe whose begin and end fall in one instant counts as lasting one frame, so the throw stays finite.
    float interval = timeInterval;
    if (interval <= 0.0f) interval = clock.deltaTime > 0.0f ? clock.deltaTime : clock.fixedDeltaTime;
    if (Rigidbody* body = rb.get()) {
        body->isKinematic = false;
        body->addForce(
            {-direction.x * throwForceInXandY, -direction.y * throwForceInXandY, throwForceInZ / interval},
            ForceMode::Force);
    }
    if (auto* s = object()->get<AudioSource>()) s->play();
}

} // namespace fb
