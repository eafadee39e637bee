/*
 * Presses bubbles on several kinds of board and turns a board over when enough of them are in.
 * PopPress finds the bubble under each finger, switches its collider off, moves it, and plays its
 * sound, pulse and effect; then afterPresses lets the board check its count. A full count starts a
 * BoardTurn, and the turn's completion calls armSide to make the side now up pressable and to
 * smooth out the other. Counts are cleared as the turn starts, not when it ends, so one full side
 * gives one turn. Choosing a board cancels a running turn before the new one is reset.
 */
#include "toys/press/popit.h"

#include "interaction/changemat.h"
#include "interaction/swipe.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "shell/feedback.h"

#include <cmath>

namespace fb {

namespace {

// Any index outside the list gives null, as an empty reference does. Callers lean on this: a
// 1-based choice of 0 becomes index -1 and simply finds nothing.
template <class T> T* at(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i].get() : nullptr;
}

int childCount(const Object* o) {
    return o ? o->childCount() : 0;
}

Object* childOf(const Object* o, int i) {
    return o ? o->child(i) : nullptr;
}

void enableBox(Object* bubble, bool on) {
    if (!bubble) return;
    if (auto* box = bubble->get<BoxCollider>()) box->setEnabled(on);
}

void pulse(World& w, PressPulse p) {
    Feedback haptics = feedback(w);
    switch (p) {
    case PressPulse::Soft:
        haptics.soft();
        break;
    case PressPulse::Light:
        haptics.light();
        break;
    case PressPulse::Medium:
        haptics.medium();
        break;
    }
}

// A bubble must be reset by the means that pressed it: blend weight for the skinned ones, the
// animator's flag for the dimples.
void resetSide(SideReset how, Object* bubble) {
    if (how == SideReset::Weight)
        setBubbleWeight(bubble, 0.0f);
    else
        setDimple(bubble, false);
}

} // namespace

// The press is blend shape 0 of the bubble's mesh; a bubble without a skinned mesh is left alone.
void setBubbleWeight(Object* bubble, float weight) {
    if (!bubble) return;
    if (auto* mesh = bubble->get<SkinnedMeshRenderer>()) mesh->setBlendShapeWeight(0, weight);
}

// ---------------------------------------------------------------------------------------------------
// PopPress

void PopPress::update() {
    Input& in = world().input();
    // Tested on every held frame, not just the first, so a finger dragged across the board presses
    // each bubble it meets. With handed set, no ray is cast here and presses come from outside
    // through press, but afterPresses still runs.
    if (!handed && in.pointerHeld()) {
        if (rule_->input == PressInput::Pointer) {
            tryPress(in.pointerPosition());
        } else {
            for (int i = 0; i < in.touchCount(); ++i) {
                const Touch& t = in.touch(i);
                if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) tryPress(t.position);
            }
        }
    }
    // Called once a frame after all touches, so a board sees the count with every press of this
    // frame in it.
    afterPresses();
}

void PopPress::tryPress(Vec2 screen) {
    auto hit = world().pick(screen, rule_->maxDistance);
    if (!hit || !hit->object) return;
    if (rule_->popitOnly && hit->object->tag != "popit") return;
    press(*hit->object, hit->collider, hit->point);
}

void PopPress::press(Object& bubble, Component* hitCollider, Vec3 point) {
    const PressRule& r = *rule_;
    // Off first: the next ray of this frame or the next one goes through, so the bubble counts once.
    if (r.boxCollider)
        enableBox(&bubble, false);
    else if (hitCollider)
        hitCollider->setEnabled(false);

    if (r.pressedLook)
        if (auto* look = bubble.get<changemat>())
            if (auto* mesh = bubble.get<SkinnedMeshRenderer>()) mesh->material = look->mat1;

    // Both motions outlast this call: the weight series runs as a sequence over later frames, the
    // other is left to the animator.
    if (r.motion == PressMotion::Weights)
        startSequence(pressIt(Ref<Object>(&bubble)), r.sequence);
    else
        setDimple(&bubble, true);

    if (AudioSource* s = popSound(bubble)) {
        // Under Restart, quick presses cut the sound short and begin it again; otherwise a sound
        // still playing is left to finish. A null source means a silent press.
        if (r.sound == PopSoundRule::Restart || !s->isPlaying()) s->play();
    }
    pulse(world(), r.pulse);
    countPress();
    // The effect may be missing in two ways, no prefab pointer or an empty prefab, and both skip
    // it.
    if (const Prefab* fx = effect(); fx && *fx) world().instantiate(*fx, point, identityQuat());
}

// The bubble is held by Ref, not by address, because the sequence lives on over many frames; it is
// fetched anew for each step and setBubbleWeight ignores null.
Seq PopPress::pressIt(Ref<Object> myObj) {
    const WeightSeries series = rule_->series;
    // The step is added before the write, so the last weight can pass the limit: with step 10,
    // after 0 and until 90, it writes 10, 20 and so on up to 100. Step and after together must be
    // positive, or the loop does not end.
    for (int w = 0; w <= series.until;) {
        w += series.step;
        setBubbleWeight(myObj.get(), static_cast<float>(w));
        w += series.after;
        if (series.pace > 0.0f)
            co_await waitSeconds(series.pace);
        else
            co_await nextFrame();
    }
    // Started only once the press has played out, so the two series do not write the same weight
    // at once. Without autoRelease the bubble stays in, with its collider off, until something
    // else resets it.
    if (rule_->autoRelease) startSequence(changeIt(myObj), "changeIt");
}

Seq PopPress::changeIt(Ref<Object> hitObj1) {
    const ReleaseSeries series = rule_->release;
    co_await waitSeconds(series.wait);
    // The mirror of the press loop, so step and after together must be negative. From 100 with
    // step -10, after 0 and until 10, it writes 90, 80 and so on down to 0.
    for (int w = series.from; w >= series.until;) {
        w += series.step;
        setBubbleWeight(hitObj1.get(), static_cast<float>(w));
        w += series.after;
        co_await nextFrame();
    }
    // The collider comes back only after the last weight, so a bubble still rising cannot be
    // pressed again. The bubble may be gone after the waits, hence the new test.
    Object* bubble = hitObj1.get();
    if (!bubble) co_return;
    if (rule_->boxCollider) {
        enableBox(bubble, true);
    } else if (auto* c = bubble->get<Collider>()) {
        c->setEnabled(true);
    }
    if (rule_->restoreLook)
        if (auto* look = bubble->get<changemat>())
            if (auto* mesh = bubble->get<SkinnedMeshRenderer>()) mesh->material = look->mat;
}

void setDimple(Object* dimple, bool pushed) {
    if (!dimple) return;
    if (auto* anim = dimple->get<Animator>()) anim->setBool("playIt", pushed);
}

// ---------------------------------------------------------------------------------------------------
// BoardTurn

void BoardTurn::start(Object* board, const TurnRule& rule, bool toBack, const Behaviour& owner,
                      std::function<void()> done) {
    // With no board nothing starts and done is not called, so the caller's side is not armed
    // either.
    if (!board) return;
    Tweens& tw = tweens(board->world());
    const Vec3 to = toBack ? rule.toBack : rule.toFront;
    tween_ = rule.worldRotation ? tw.rotate(board, to, kTurnTime) : tw.rotateLocal(board, to, kTurnTime);
    tween_.ease(Ease::Linear).delay(rule.delay);
    if (done) tween_.onComplete(std::move(done), owner);
}

void BoardTurn::select(Object* board, bool worldRotation, const Behaviour& owner,
                       std::function<void()> done) {
    // Cancelled even when there is no new board, so that a turn of the board chosen before does
    // not run on.
    cancel();
    if (!board) return;
    Tweens& tw = tweens(board->world());
    tween_ = worldRotation ? tw.rotate(board, Vec3(0.0f), kTurnTime)
                           : tw.rotateLocal(board, Vec3(0.0f), kTurnTime);
    tween_.ease(Ease::Linear);
    if (done) tween_.onComplete(std::move(done), owner);
}

// Runs over both sides by one index, pairing bubble i of the front with bubble i of the back. The
// rule says whose children set the count: with up Back and armBackBy Front, the front's number is
// used for both. The away side gets its look back, but its boxes are not touched here.
void armSide(const TurnRule& rule, Side up, Object* front, Object* back) {
    Object* armed = up == Side::Back ? back : front;
    Object* away = up == Side::Back ? front : back;
    const Side by = up == Side::Back ? rule.armBackBy : rule.armFrontBy;
    const int n = childCount(by == Side::Back ? back : front);
    for (int i = 0; i < n; ++i) {
        enableBox(childOf(armed, i), true);
        resetSide(rule.reset, childOf(away, i));
    }
}

// Unlike armSide this also switches the back's boxes off and clears the weights on both sides,
// because a board may be left half pressed on either side when another is chosen. The front's
// child count sets the range for both.
void resetToFront(Object* front, Object* back) {
    const int n = childCount(front);
    for (int i = 0; i < n; ++i) {
        enableBox(childOf(front, i), true);
        setBubbleWeight(childOf(front, i), 0.0f);
        enableBox(childOf(back, i), false);
        setBubbleWeight(childOf(back, i), 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------------
// popIt

AudioSource* popIt::popSound(Object&) {
    return at(pops, popVal - 1);
}

void popIt::afterPresses() {
    Object* side = at(front, popVal - 1);
    // The front's child count is the target for both sides, so the back is taken to have as many
    // bubbles.
    if (!side || hitCount != side->childCount()) return;
    // Copied because rotate is flipped below, long before the completion runs; reading the member
    // there would arm the wrong side.
    const bool toBack = rotate;
    turn_.start(at(pop, popVal - 1), turnRules::popIt, toBack, *this, [this, toBack] {
        if (toBack)
            activeBack();
        else
            activeFront();
    });
    // Without this the check on the next frame would match again and start a second turn.
    hitCount = 0;
    rotate = !rotate;
}

void popIt::activeBack() {
    armSide(turnRules::popIt, Side::Back, at(front, popVal - 1), at(back, popVal - 1));
}

void popIt::activeFront() {
    armSide(turnRules::popIt, Side::Front, at(front, popVal - 1), at(back, popVal - 1));
}

// Choices count from 1 here, and one that fits no design hides them all. rotate is set to true
// because the board comes back front up, so its first full side must turn it to the back.
void popIt::selectVal(int val) {
    popVal = val;
    for (auto& design : pop)
        if (Object* o = design.get()) o->setActive(false);
    if (Object* chosen = at(pop, val - 1)) chosen->setActive(true);
    rotate = true;
    hitCount = 0;
    turn_.select(at(pop, popVal - 1), false, *this, nullptr);
    resetToFront(at(front, popVal - 1), at(back, popVal - 1));
}

// ---------------------------------------------------------------------------------------------------
// popScene

void popScene::start() {
    // The count is kept per world by hitPop and is not a member here, so it is cleared by hand
    // when the scene starts.
    hitPop::countHit(world()) = 0;
    popVal = 0;
    rotateIt = true;
}

void popScene::update() {
    // The presses are counted elsewhere; this side only compares the shared count and resets it
    // below, once the turn is under way.
    if (hitPop::countHit(world()) != kTurnAt) return;
    const bool toBack = rotateIt;
    turn_.start(at(Parents, popVal), turnRules::popScene, toBack, *this, [this, toBack] {
        if (toBack)
            activeBack();
        else
            activeFront();
    });
    rotateIt = !rotateIt;
    // The turning sound goes through a named sequence so that select_color can stop it during its
    // half-second wait.
    startSequence(playS(), "playS");
    hitPop::countHit(world()) = 0;
}

Seq popScene::playS() {
    co_await waitSeconds(0.5f);
    if (AudioSource* s = moveS.get()) s->play();
}

void popScene::activeBack() {
    armSide(turnRules::popScene, Side::Back, at(popFront, popVal), at(popBack, popVal));
}

void popScene::activeFront() {
    armSide(turnRules::popScene, Side::Front, at(popFront, popVal), at(popBack, popVal));
}

// Boards count from 0 here, unlike popIt::selectVal. The front is armed at once by resetToFront
// and once more by activeFront when the turn back to zero is done.
void popScene::select_color(int val) {
    popVal = val;
    for (auto& board : Parents)
        if (Object* o = board.get()) o->setActive(false);
    if (Object* chosen = at(Parents, val)) chosen->setActive(true);
    // The chosen board wins over a turn still running or a turning sound still to come.
    stopSequence("playS");
    turn_.select(at(Parents, val), true, *this, [this] { activeFront(); });
    hitPop::countHit(world()) = 0;
    resetToFront(at(popFront, val), at(popBack, val));
    rotateIt = true;
}

// ---------------------------------------------------------------------------------------------------
// butterFlyScene + hitButterfly

AudioSource* hitButterfly::popSound(Object& bubble) {
    if (bubble.tag == "s1") return s1.get();
    if (bubble.tag == "s2") return s2.get();
    if (bubble.tag == "s3") return s3.get();
    return nullptr;
}

void butterFlyScene::start() {
    hitButterfly::countHit(world()) = 0;
    rotateIt = true;
}

void butterFlyScene::update() {
    if (hitButterfly::countHit(world()) != kTurnAt) return;
    // Taken before the flip below, so the completion arms the side this turn brings up.
    const bool toBack = rotateIt;
    turn_.start(parentObj.get(), turnRules::butterFlyScene, toBack, *this, [this, toBack] {
        if (toBack)
            activeBack();
        else
            activeFront();
    });
    rotateIt = !rotateIt;
    hitButterfly::countHit(world()) = 0;
    startSequence(playS(), "playS");
}

Seq butterFlyScene::playS() {
    co_await waitSeconds(0.5f);
    if (AudioSource* s = moveS.get()) s->play();
}

void butterFlyScene::activeBack() {
    armSide(turnRules::butterFlyScene, Side::Back, popFront.get(), popBack.get());
}

void butterFlyScene::activeFront() {
    armSide(turnRules::butterFlyScene, Side::Front, popFront.get(), popBack.get());
}

// ---------------------------------------------------------------------------------------------------
// pop_it and simpleDimple: boards turned by a counter

namespace {

AudioSource* randomPop(World& w, const std::vector<Ref<AudioSource>>& list) {
    // An empty list needs no test of its own: whatever index is drawn, at finds it out of range
    // and gives null.
    const int i = w.random().range(0, static_cast<int>(list.size()));
    return at(list, i);
}

} // namespace

void CountedBoard::start() {
    rotate1 = true;
    count = 0;
}

AudioSource* CountedBoard::popSound(Object&) {
    return randomPop(world(), popIt);
}

// The same turn as the other boards, but the number of presses and the turn rule come from
// members, so boards of this kind differ only in those values. Both must be set before the first
// full count, as the rule is dereferenced.
void CountedBoard::afterPresses() {
    if (count != turnAt_) return;
    const bool toBack = rotate1;
    turn_.start(baseObj.get(), *turnRule_, toBack, *this, [this, toBack] {
        if (toBack)
            enableBack();
        else
            enableFront();
    });
    count = 0;
    rotate1 = !rotate1;
}

void CountedBoard::enableBack() {
    armSide(*turnRule_, Side::Back, front.get(), back.get());
}

void CountedBoard::enableFront() {
    armSide(*turnRule_, Side::Front, front.get(), back.get());
}

// ---------------------------------------------------------------------------------------------------
// popScirpt

void popScirpt::call(Object* obj) {
    if (obj) startSequence(pressIt(Ref<Object>(obj)), rule().sequence);
}

// ---------------------------------------------------------------------------------------------------
// fidgetPopIt

void fidgetPopIt::select_one(int one) {
    val = one;
    for (auto& s : spinner)
        if (Object* o = s.get()) o->setActive(false);
    if (Object* chosen = at(spinner, one - 1)) chosen->setActive(true);
    // Only the first choice gets a kick while playOnce is true. It must follow the assignment of
    // val, since kick looks up the body by it.
    if (playOnce) AddRotation();
    playOnce = false;
    Object* body = at(obj, val - 1);
    // The bubbles are the children of the body's first child; their colliders are switched on so
    // that the chosen toy can be pressed all over.
    Object* bubbles = childOf(body, 0);
    for (int i = 0; i < childCount(bubbles); ++i)
        if (auto* c = bubbles->child(i)->get<Collider>()) c->setEnabled(true);
}

// The torque is about the body's own z axis, so the direction holds however the toy is tilted. A
// left swipe passes -speed and a right one +speed.
void fidgetPopIt::kick(float z) {
    if (Object* body = at(obj, val - 1))
        if (auto* rb = body->get<Rigidbody>()) rb->addRelativeTorque({0.0f, 0.0f, z}, ForceMode::Force);
}

void fidgetPopIt::AddRotation() {
    kick(-speed);
}

void fidgetPopIt::SubractRotation() {
    kick(speed);
}

void fidgetPopIt::Calculate(Vec2 finalPos) {
    switch (horizontalSwipe(initialPos, finalPos)) {
    case Swipe::Left:
        AddRotation();
        break;
    case Swipe::Right:
        SubractRotation();
        break;
    case Swipe::None:
        break;
    }
}

void fidgetPopIt::update() {
    Input& in = world().input();
    // The start must be kept from the press, because the swipe is judged only at the release, from
    // the distance between the two points.
    if (in.pointerDown()) initialPos = in.pointerPosition();
    if (in.pointerUp()) Calculate(in.pointerPosition());
}

void fidgetPopIt::lateUpdate() {
    AudioSource* s = ringS.get();
    Object* body = at(obj, val - 1);
    Rigidbody* rb = body ? body->get<Rigidbody>() : nullptr;
    if (!s || !rb) return;
    // The length ignores direction, so a spin either way rings; at or below kSoundSpeed the sound
    // is stopped. The playing test keeps it from starting afresh each frame.
    if (glm::length(rb->angularVelocity()) > kSoundSpeed) {
        if (!s->isPlaying()) s->play();
    } else {
        s->stop();
    }
}

} // namespace fb
