/*
 * Runs a bowling round from the throw to the next setup. A press on the ball arms the shot and the
 * release fires it; fallen pins report to GameManager through Score, and the ball's contact with
 * the ground or the finish zone schedules the end. roundFinish adds the round's count to the
 * stored total and shows it, then loadLevel takes one chance and reloads the scene. The total and
 * the chances live in the prefs, because currentScore starts at 0 with each scene.
 */
#include "toys/motion/bowling.h"

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "shell/feedback.h"
#include "shell/home.h"
#include "shell/stored_values.h"

#include <string>

namespace fb {

// ---------------------------------------------------------------------------------------------------
// Ball

void Ball::start() {
    player = object()->get<Rigidbody>();
}

void Ball::update() {
    Input& in = world().input();
    if (in.pointerDown()) {
        auto hit = world().pick(in.pointerPosition(), kPickDistance);
        if (hit && hit->object && hit->object->name == "Bowling Ball") hitIt = true;
    }
    // The release may be anywhere: only the press has to be on the ball.
    if (in.pointerUp() && hitIt) {
        // SetPower has to come before Shoot, since the force starts at 0. It also adds up: a
        // second shot in the same round pushes with 10000 instead of 5000.
        SetPower();
        Shoot();
        hitIt = false;
    }
}

void Ball::SetPower() {
    ballForce += kPowerStep;
    Log::write("Time to shoot");
}

void Ball::Shoot() {
    if (Rigidbody* body = player.get()) body->addForce({0.0f, 0.0f, ballForce}, ForceMode::Force);
    Log::write("Boom!!!");
}

void Ball::onCollisionEnter(const Collision& c) {
    if (!c.other) return;
    Object& other = *c.other;
    if (other.tag == bowlingTags::ground) invoke("Respawn", kGroundDelay, [this] { Respawn(); });
    if (other.tag == bowlingTags::pins) {
        if (AudioSource* s = hitS.get(); s && !s->isPlaying()) s->playOneShot(mys);
        feedback(world()).light();
        // Each pin sounds and pulses on its first touch by the ball only.
        other.tag = std::string(bowlingTags::hitPin);
    }
}

void Ball::onTriggerStay(Object& other) {
    if (other.tag == bowlingTags::finish) invoke("Respawn", kFinishDelay, [this] { Respawn(); });
}

void Ball::Respawn() {
    // Ground contacts and every step inside the finish zone can each schedule this call. Just the
    // first one ends the round, so the score is not added to the total twice.
    if (count++ != 0) return;
    Log::write("jwor");
    if (GameManager* m = manager.get()) m->roundFinish();
}

// ---------------------------------------------------------------------------------------------------
// PinFall

bool PinFall::hasFallen(Quat q) {
    // A pin tipping about x from -90 degrees toward 0 passes the x test at about -11.5 degrees,
    // where the sine of half the angle is 0.1.
    return q.x >= -0.1f || q.z < -0.1f || q.y < -0.3f;
}

void PinFall::start() {
    pin = object();
}

void PinFall::update() {
    Object* p = pin.get();
    // A pin already marked for removal is skipped, so it is not destroyed a second time.
    if (!p || p->pendingRemoval() || !hasFallen(p->rotation())) return;
    world().destroy(p);
    countOnce();
}

void PinFall::onCollisionEnter(const Collision& c) {
    // Touching the ground scores the pin but leaves it in the scene; removal is up to the rotation
    // test in update.
    if (c.other && c.other->tag == bowlingTags::ground) countOnce();
}

void PinFall::countOnce() {
    if (counted_) return;
    counted_ = true;
    if (GameManager* m = manager.get()) m->Score();
}

// ---------------------------------------------------------------------------------------------------
// GameManager

void GameManager::start() {
    currentScore = 0;
    if (Object* o = roundOverCanvas.get()) o->setActive(false);
    if (Object* o = gameOverCanvas.get()) o->setActive(false);
}

void GameManager::Score() {
    ++currentScore;
}

void GameManager::roundFinish() {
    PrefStore& store = prefs();
    // Stored before the delayed reload, which discards currentScore.
    store.setInt(keys::Score, store.getInt(keys::Score) + currentScore);
    if (Object* o = roundOverCanvas.get()) o->setActive(true);
    if (Text* t = roundOverText.get()) t->text = std::to_string(currentScore);
    invoke("loadLevel", kNextRoundDelay, [this] { loadLevel(); });
}

void GameManager::loadLevel() {
    PrefStore& store = prefs();
    // The count goes on below zero: starting from 3, the fourth round leaves -1.
    store.setInt(keys::Chances, store.getInt(keys::Chances) - 1);
    reloadCurrentScene(world());
}

// ---------------------------------------------------------------------------------------------------
// PlayMenu

void PlayMenu::start() {
    // roundFinish adds to the stored total and loadLevel subtracts from the chances, so both need
    // a known start. Opening the menu discards the total of the previous game.
    prefs().setInt(keys::Score, 0);
    prefs().setInt(keys::Chances, kChances);
}

} // namespace fb
