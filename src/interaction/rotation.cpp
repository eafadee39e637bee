/*
 * Turns objects from pointer drags, selects and spins physics rings, and reads touch swipes. In
 * the ring classes the shared drag handler scales the pointer axes, lets the subclass turn the
 * object, and moves a proxy object to the position the subclass returns. The proxy's hasChanged
 * mark then decides whether the turning sound plays or stops, so the sound follows movement and
 * not merely a held finger. Torque rings work differently: a press stores the selected ring, later
 * button calls push its body, and the sound is derived from the resulting spin.
 */
#include "interaction/rotation.h"

#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/gesture/gesture.h"
#include "platform/physics/physics.h"

#include <cmath>
#include <cstdlib>

namespace fb {

namespace {
constexpr Vec3 kDown{0.0f, -1.0f, 0.0f};
} // namespace

// Drag handlers call this on each drag frame; the isPlaying test keeps a running sound from being
// started over and over.
void playUnlessPlaying(AudioSource* s) {
    if (s && !s->isPlaying()) s->play();
}

void stop(AudioSource* s) {
    if (s) s->stop();
}

// ---------------------------------------------------------------------------------------------------
// the movement proxy and its sound

bool proxySound(Object* proxy, AudioSource* sound) {
    // The mark is consumed here. Left set, one movement would keep the sound on through later drag
    // frames in which nothing moved. A missing proxy takes the stopping path.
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

// Drag calls end with the release, so none of them would stop a sound still playing; this check
// does it, wherever the pointer is let go.
void RingTurn::update() {
    if (world().input().pointerUp()) stop(rotateS.get());
}

void RingTurn::stopS() {
    stop(rotateS.get());
}

// The two turns do not commute, so swapping them changes the result of a diagonal drag. Only the
// vertical part reaches the proxy.
Vec3 ringRotate::turn(float X, float Y) {
    object()->rotateAround(kDown, X);
    object()->rotateAround(kRight, Y);
    return {Y, 0.0f, 0.0f};
}

Vec3 ringRotate2::turn(float X, float Y) {
    // Both turns are about the local x axis: a vertical drag turns it the same way as a horizontal one.
    object()->rotate({X, 0.0f, 0.0f});
    // The angles add up: X = 3 and Y = 2 turn it 5 degrees, and X = 3 with Y = -3 leaves it where
    // it was.
    object()->rotate({Y, 0.0f, 0.0f});
    return {X, 0.0f, 0.0f};
}

Vec3 pipeRotate::turn(float, float Y) {
    object()->rotateAround(kRight, Y);
    return {0.0f, 0.0f, Y};
}

// A vertical drag turns it about the up axis; the horizontal part is ignored.
Vec3 cubeRing1::turn(float, float Y) {
    object()->rotateAround(kUp, Y);
    return {Y, 0.0f, 0.0f};
}

// Applies the same gate as proxySound, written out. objPos takes the x part of rotation() itself,
// not of eulerAngles(), so it is not a reading in degrees. With no proxy the sound is stopped on
// each drag frame.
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
    // With X = 1, Y = 0 and speed 0.05 the turn is 0.05 radians, about 2.9 degrees. Equal X and Y
    // cancel out.
    object()->rotateAround(kDown, XaxisRotation * kRad2Deg);
    object()->rotateAround(kUp, in.axis("Mouse Y") * rotationSpeed * kRad2Deg);
}

// ---------------------------------------------------------------------------------------------------
// dial followers

float dialAngle(const Ref<Object>& o) {
    Object* d = o.get();
    auto* dial = d ? d->get<SelectableDial>() : nullptr;
    return dial ? dial->angle() : 0.0f;
}

// The dial's angle becomes the proxy's x position, so the proxy stands in for the dial in the
// sound gate. The release is not watched here; stopS is the call that ends the sound from outside.
void playRotateSound::onPointerDrag() {
    objPos = dialAngle(rotateObj);
    Object* m = moveObj1.get();
    if (m) m->setLocalPosition({objPos, 0.0f, 0.0f});
    proxySound(m, rotateS.get());
}

void playRotateSound::stopS() {
    stop(rotateS.get());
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

// Adding means a negative turn about the ring's own y axis and subtracting a positive one. With no
// ring selected, torque does nothing.
void TorqueRing::AddRotation() {
    torque(obj.get(), {0.0f, -speed, 0.0f});
}

void TorqueRing::SubractRotation() {
    torque(obj.get(), {0.0f, speed, 0.0f});
}

// Without a selected body the rule still runs, with a spin of 0, so a subclass sees standstill
// instead of missing a frame.
void TorqueRing::lateUpdate() {
    Rigidbody* rb = body();
    sound(rb ? glm::length(rb->angularVelocity()) : 0.0f);
}

void TorqueRing::update() {
    Input& in = world().input();
    if (!in.pointerDown()) return;
    auto hit = world().pick(in.pointerPosition(), 1000.0f);
    if (!hit) return;
    // The collider's object is matched against the list, by name, but hit->object is what gets
    // selected; the two can differ. A press that matches nothing keeps the earlier selection.
    const Object* hitCollider = hit->collider ? hit->collider->object() : hit->object;
    for (const Ref<Object>& r : ring) {
        Object* o = r.get();
        if (!o || o->name != hitCollider->name) continue;
        obj = hit->object;
        if (Object* d = directions.get()) d->setActive(true);
    }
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
    // Integer arithmetic drops the fraction: a height of 1080 gives 162, and 1334 gives 200. The
    // size is read once, so a later change of screen size does not move the threshold.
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
        // With a threshold of 162, a move of 200 across and 50 up is a horizontal swipe, while 100
        // by 100 is a tap. Beyond the threshold, equal parts count as vertical.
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
    // Points from end to start, against the swipe, which is why the force negates it: from (100,
    // 100) to (130, 300) it is (-30, -200), and the push is 30 right and 200 up. Lasting 0.25 s at
    // the default 50, the swipe adds 200 along z.
    direction = startPos - endPos;
    if (!(endPos.y > startPos.y)) return;
    // A swipe whose begin and end fall in one instant counts as lasting one frame, so the throw stays finite.
    float interval = timeInterval;
    if (interval <= 0.0f) interval = clock.deltaTime > 0.0f ? clock.deltaTime : clock.fixedDeltaTime;
    if (Rigidbody* body = rb.get()) {
        // A kinematic body ignores forces, so this must come before addForce.
        body->isKinematic = false;
        body->addForce(
            {-direction.x * throwForceInXandY, -direction.y * throwForceInXandY, throwForceInZ / interval},
            ForceMode::Force);
    }
    if (auto* s = object()->get<AudioSource>()) s->play();
}

} // namespace fb
