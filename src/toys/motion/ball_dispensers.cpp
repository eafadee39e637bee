/*
 * Spawns balls from prefabs for a glass, a gun and a run, and clears away what reaches the catch
 * plane. The glass and the gun share a pattern: a repeating timer runs until stopIt, and each tick
 * builds, pushes and parents one ball. ball2D also counts its balls, and its update watches for a
 * full glass to start the slide-out and the reload. ballScript reacts to the pointer press itself,
 * and hitColPlane to trigger contacts.
 */
#include "toys/motion/ball_dispensers.h"

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "shell/feedback.h"
#include "shell/home.h"

#include <string>

namespace fb {

namespace {

// One source of the list, uniformly; none from an empty list.
AudioSource* anyOf(World& w, const std::vector<Ref<AudioSource>>& list) {
    // An empty list has no valid index to draw, so it is handled before the random pick. The
    // chosen reference may also be null, which is why callers test the result.
    if (list.empty()) return nullptr;
    return list[static_cast<size_t>(w.random().range(0, static_cast<int>(list.size())))].get();
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// ball2D

void ball2D::start() {
    colorVal = 1;
    countBalls = 0;
    if (Object* g = glass.get()) tweens(world()).moveLocalX(g, 0.0f, kSlideIn).ease(Ease::Linear);
}

void ball2D::selectColor(int val) {
    // The buttons pass 1..n; any other value keeps the colour poured now.
    if (val < 1 || val > static_cast<int>(balls.size())) return;
    colorVal = val;
}

void ball2D::pressDown() {
    // The first ball comes one period after the press, so a press shorter than 0.1 s pours
    // nothing.
    invokeRepeating("createBalls", kPourPeriod, kPourPeriod, [this] { createBalls(); });
}

void ball2D::stopIt() {
    cancelInvoke();
}

void ball2D::createBalls() {
    if (colorVal < 1 || colorVal > static_cast<int>(balls.size())) return;
    // Colours count from 1 and the list from 0: colour 3 pours balls[2].
    const Prefab& tmpl = balls[static_cast<size_t>(colorVal - 1)];
    if (!tmpl) return;
    const Object* from = startPos.get();
    Object* b = world().instantiate(tmpl, from ? from->position() : Vec3(0.0f));
    if (auto* body = b->get<Rigidbody2D>()) body->addForce({0.0f, -kPushDown}, ForceMode2D::Force);
    // The ball keeps its world position but becomes a child of the glass, so it travels along when
    // the glass slides out.
    if (Object* g = glass.get()) b->setParent(g, true);
    ++countBalls;
    if (AudioSource* s = anyOf(world(), objS)) s->play();
    feedback(world()).soft();
}

void ball2D::update() {
    // At one ball per 0.1 s, 150 balls take about 15 s of holding. Setting the count back to 0
    // below makes this branch run once per full glass, not on every following frame.
    if (countBalls != kFull) return;
    if (Object* g = glass.get()) tweens(world()).moveLocalX(g, kSlideOutX, kSlideOut).ease(Ease::Linear);
    countBalls = 0;
    startSequence(laodScene(), "laodScene");
}

Seq ball2D::laodScene() {
    // The wait is 0.5 s of a 2 s linear slide, so a glass starting at x 0 has gone about a quarter
    // of the way, near -4.9, when the scene reloads.
    co_await waitSeconds(kReloadWait);
    // The slide-out is cut short by the reload.
    if (Object* g = glass.get()) tweens(world()).pauseTweensOf(g);
    reloadCurrentScene(world());
}

// ---------------------------------------------------------------------------------------------------
// ball2D1

void ball2D1::clickIt() {
    invokeRepeating("createBalls", kFirePeriod, kFirePeriod, [this] { createBalls(); });
}

void ball2D1::stopIt() {
    cancelInvoke();
}

void ball2D1::createBalls() {
    if (balls.empty()) return;
    const Prefab& tmpl =
        balls[static_cast<size_t>(world().random().range(0, static_cast<int>(balls.size())))];
    if (!tmpl) return;
    Object* b = world().instantiate(tmpl, Vec3(0.0f));
    // The ball joins the gun before it is placed, so startPos is read in the gun's frame and the
    // ball appears at the muzzle wherever the gun has moved.
    if (Object* g = gun.get()) b->setParent(g, false);
    b->setLocalPosition(startPos);
    if (auto* body = b->get<Rigidbody2D>()) body->addForce({0.0f, kPushUp}, ForceMode2D::Force);
    // Out of the gun's frame, so it flies free of the gun.
    b->setParent(object(), true);
    if (AudioSource* s = anyOf(world(), objS)) s->play();
}

// ---------------------------------------------------------------------------------------------------
// ballScript

void ballScript::update() {
    // A press anywhere on the screen sends a ball; there is no test of what lies under the
    // pointer.
    if (!world().input().pointerDown() || !ball) return;
    Object* b = world().instantiate(ball, startPos, quatFromEuler(kTurn));
    // With an empty material list the ball keeps the material of its prefab.
    if (matVal >= 0 && matVal < static_cast<int>(myMat.size()))
        if (auto* mesh = b->getInChildren<SkinnedMeshRenderer>())
            mesh->material = myMat[static_cast<size_t>(matVal)];
    myobj = b;
    b->setParent(object(), true);
    // Set again after parenting because the tween below runs in local coordinates and has to begin
    // at the start of the run's own frame.
    b->setLocalPosition(startPos);
    tweens(world()).moveLocal(b, pos, kRunTime).ease(Ease::Linear);
    // Three materials give the order 0, 1, 2, 0. An empty list stays at 0.
    matVal = matVal + 1 < static_cast<int>(myMat.size()) ? matVal + 1 : 0;
}

// ---------------------------------------------------------------------------------------------------
// hitColPlane

void hitColPlane::onTriggerEnter(Object& other) {
    if (other.tag == "ball") {
        Object* parent = ballParent.get();
        const int live = parent ? parent->childCount() : 0;
        // The walk goes by index up to a count taken beforehand, so destroyed children must stay
        // in the list until it ends. The entering object is also still read further down.
        for (int i = 0; i < live; ++i)
            world().destroy(parent->child(i));
        // A new ball only when the lost one was the only one.
        if (live < 2 && ball && parent) world().instantiate(ball, kBallAt, identityQuat(), parent);
    }
    if (other.tag == "cane") {
        ++countCane;
        if (AudioSource* s = caneS.get(); s && !s->isPlaying()) s->play();
        Log::write("cane value is = " + std::to_string(countCane));
        if (countCane == kCanes) {
            reloadCurrentScene(world());
            countCane = 0;
        }
    }
    // Whatever enters is removed, whether or not its tag matched above.
    world().destroy(&other);
}

} // namespace fb
