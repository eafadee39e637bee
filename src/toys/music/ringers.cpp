/*
 * Turns the pointer into strikes, rocks, pulls and stirs, while the ball clicks come from physics
 * contacts. The xylophone keeps a bar's state in its tag and moves `myPart` to the struck point,
 * which malletFollow chases when that object is its target. The cradle and the bowl share onPlane
 * to turn a screen point into a world point; cradlePull carries its ball from frame to frame in
 * `held_`, from catch to release.
 */
#include "toys/music/ringers.h"

#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "shell/feedback.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace fb {

namespace {

constexpr const char* kBar = "piano";
constexpr const char* kRungBar = "hitpiano";

// The effect at `point`, played once more (a touch during the last burst still gets its own).
void burstAt(Object* at, ParticleSystem* ps, Vec3 point) {
    if (at) at->setPosition(point);
    if (ps) ps->replay();
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// xylophone

void xylophone::update() {
    Input& in = world().input();
    Tweens& tw = tweens(world());
    // A bar rings when the finger comes onto it and then stays silent while tagged as rung.
    // Sliding from bar A straight to B and back leaves A silent; passing over empty space in
    // between re-arms it.
    if (in.pointerHeld()) {
        auto hit = world().pick(in.pointerPosition(), kMaxDistance);
        if (!hit) {
            // The mallet lifts once for each bar that rang during this press.
            world().forEachObject([&](Object& o) {
                if (!o.activeInHierarchy() || o.tag != kRungBar) return;
                o.tag = kBar;
                if (Object* m = base1.get()) tw.moveLocalX(m, kMalletUp, 0.1f).ease(Ease::Linear);
            });
        } else if (hit->object->tag == kBar) {
            Object& bar = *hit->object;
            bar.tag = kRungBar;
            if (auto* s = bar.get<AudioSource>()) s->play();
            const Vec3 p = bar.localPosition();
            // Down for 0.2 s, then back up after a delay of the same 0.2 s. The heights are
            // absolute, so repeated strikes don't add up.
            tw.moveLocal(bar, {p.x, kBarStruck, p.z}, 0.2f).ease(Ease::OutBounce);
            tw.moveLocal(bar, {p.x, kBarRest, p.z}, 0.2f).delay(0.2f);
            if (Object* m = base1.get()) tw.moveLocalX(m, kMalletDown, 0.1f).ease(Ease::Linear);
            burstAt(myPart.get(), myPart1.get(), hit->point);
            feedback(world()).light();
        }
    }
    if (in.pointerUp())
        world().forEachObject([](Object& o) {
            if (o.activeInHierarchy() && o.tag == kRungBar) o.tag = kBar;
        });
}

void malletFollow::update() {
    Object* t = target.get();
    Object* self = object();
    if (!t || !self->parent()) return;
    const float x = std::clamp(self->parent()->inverseTransformPoint(t->position()).x, minX, maxX);
    Vec3 p = self->localPosition();
    // The share of the gap closed doesn't depend on the frame rate: at speed 18 one step of 1/30 s
    // covers 45%, the same as two of 1/60 s at 26% of what remains. It never exceeds 1, so a long
    // frame can't overshoot.
    const float k = 1.0f - std::exp(-speed * world().time().deltaTime);
    p.x += (x - p.x) * k;
    self->setLocalPosition(p);
}

// ---------------------------------------------------------------------------------------------------
// BellScript

void BellScript::update() {
    Input& in = world().input();
    if (!in.pointerDown()) return;
    auto hit = world().pick(in.pointerPosition(), kMaxDistance);
    if (!hit || hit->object->name != "Bell") return;
    if (Object* bell = Belll.get()) {
        // A tap during a shake starts it again from upright, so every rock ends where the bell hangs.
        shake_.kill();
        bell->setLocalEulerAngles(Vec3(0.0f));
        Ref<Object> target(bell);
        shake_ =
            tweens(world())
                .shakeRotation(bell, kShakeTime, Vec3(0.0f, 0.0f, kShakeDegrees), kVibrato, kRandomness, true)
                .onComplete([target] {
                    if (Object* b = target.get()) b->setLocalEulerAngles(Vec3(0.0f));
                });
    }
    // Outside the test on `Belll`, so a tap is heard and felt even with no model to rock.
    if (Object* manager = world().find("BellManager"))
        if (auto* s = manager->get<AudioSource>()) s->play();
    feedback(world()).soft();
}

// ---------------------------------------------------------------------------------------------------
// ballSound and Sphere

void ballSound::start() {
    click_ = Clips::get("click");
    source_ = Ref<AudioSource>(object()->get<AudioSource>());
}

void ballSound::onCollisionEnter(const Collision& c) {
    // A contact at 50 units per second plays at 50 / 200 = 0.25.
    if (AudioSource* s = source_.get(); s && click_)
        s->playOneShot(click_, glm::length(c.relativeVelocity) / kDivisor);
}

void Sphere::start() {
    click_ = Clips::get("click");
    source_ = Ref<AudioSource>(object()->add<AudioSource>());
}

void Sphere::onCollisionEnter(const Collision& c) {
    if (AudioSource* s = source_.get(); s && click_)
        s->playOneShot(click_, glm::length(c.relativeVelocity) / kDivisor);
    // Outside the test above, so the pulse comes even when no click can play.
    feedback(world()).soft();
}

// ---------------------------------------------------------------------------------------------------
// cradlePull and marbleStirrer

namespace {

// Where the ray through a screen point meets the plane z = `z` (the cradle's) or y = `y` (the bowl's).
std::optional<Vec3> onPlane(World& w, Vec2 screen, int axis, float at) {
    Camera* cam = w.mainCamera();
    if (!cam) return std::nullopt;
    const Ray r = cam->screenPointToRay(screen);
    // A ray almost parallel to the plane would divide by nearly zero. Otherwise, from y = 10 with
    // direction y -0.5, the plane y = 0 is met at t = 20; a t of zero or less puts the plane
    // behind the ray.
    if (std::fabs(r.direction[axis]) < 1e-5f) return std::nullopt;
    const float t = (at - r.origin[axis]) / r.direction[axis];
    if (t <= 0.0f) return std::nullopt;
    return r.origin + r.direction * t;
}

} // namespace

void cradlePull::update() {
    Input& in = world().input();
    if (in.pointerDown()) {
        if (auto hit = world().pick(in.pointerPosition())) {
            // `ends` and `pivots` are matched by index, with the left end at 0; an end with no
            // pivot can't be taken.
            for (size_t i = 0; i < ends.size() && i < pivots.size(); ++i) {
                Rigidbody* rb = ends[i].get();
                if (!rb || rb->object() != hit->object) continue;
                held_ = ends[i];
                pivot_ = pivots[i];
                // Outwards only: the left end to the left, the right end to the right.
                side_ = i == 0 ? -1.0f : 1.0f;
                rb->isKinematic = true;
                // The finger feels it take the ball.
                feedback(world()).light();
            }
        }
    }
    Rigidbody* rb = held_.get();
    if (!rb) return;
    if (in.pointerHeld()) {
        const Vec3 ball = rb->object()->position();
        if (auto p = onPlane(world(), in.pointerPosition(), 2, ball.z)) {
            const float limit = glm::radians(maxAngle);
            // The angle from straight down, positive to the right; the finger's distance from the
            // pivot doesn't matter. With the pivot at (0, 5) and the finger at (3, 2) it is 45
            // degrees, and a length of 3 puts the ball at (2.12, 2.88).
            float a = std::atan2(p->x - pivot_.x, pivot_.y - p->y);
            a = side_ < 0.0f ? std::clamp(a, -limit, 0.0f) : std::clamp(a, 0.0f, limit);
            const Vec3 at{pivot_.x + std::sin(a) * length, pivot_.y - std::cos(a) * length, ball.z};
            rb->object()->setPosition(at);
            rb->object()->setLocalEulerAngles({0.0f, 0.0f, glm::degrees(a)});
        }
    }
    // Let go at rest, so the swing comes from the ball's height and not from the finger's speed.
    if (in.pointerUp() || !in.pointerHeld()) {
        rb->isKinematic = false;
        rb->setVelocity(Vec3(0.0f));
        rb->setAngularVelocity(Vec3(0.0f));
        rb->wakeUp();
        held_ = {};
    }
}

void marbleStirrer::update() {
    Input& in = world().input();
    Object* self = object();
    if (in.pointerHeld()) {
        if (auto p = onPlane(world(), in.pointerPosition(), 1, height)) {
            Vec3 d = *p - centre;
            d.y = 0.0f;
            // Beyond the rim the offset is scaled back onto it: (12, 0, 16) is 20 long, so radius
            // 10 makes it (6, 0, 8).
            if (glm::length(d) > radius) d *= radius / glm::length(d);
            const Vec3 to{centre.x + d.x, height, centre.z + d.z};
            const Vec3 from = self->position();
            Vec3 step = to - from;
            const float most = maxSpeed * world().time().deltaTime;
            // At 200 units per second a frame of 1/60 s allows 3.33 units. A zero step fails this
            // test, so its length is never a divisor.
            if (glm::length(step) > most) step *= most / glm::length(step);
            self->setPosition(from + step);
        }
    }
}

} // namespace fb
