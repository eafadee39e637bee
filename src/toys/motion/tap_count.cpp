/*
 * Counts taps on tagged pictures and plays out what follows each one. The toys share the helpers
 * that pick by tag, show a number, place a burst and choose a sound, but keep separate counts. A
 * tapped car is handed to its moveCar, which later raises the scene's countCars; CarScript waits
 * for that to reach a full set before placing the next. Insects come from a repeating call
 * whatever the player does, while eatScript changes the food on the bite count alone.
 */
#include "toys/motion/tap_count.h"

#include "interaction/lifecycle.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

#include <optional>
#include <string>

namespace fb {

namespace {

constexpr float kPickDistance = 100.0f;

// The collider hit under a pointer that went down this frame, if its object bears `tag`.
std::optional<RayHit> tappedWithTag(World& w, std::string_view tag) {
    if (!w.input().pointerDown()) return std::nullopt;
    auto hit = w.pick(w.input().pointerPosition(), kPickDistance);
    if (!hit || !hit->object || hit->object->tag != tag) return std::nullopt;
    return hit;
}

void show(const Ref<Text>& label, int value) {
    if (Text* t = label.get()) t->text = std::to_string(value);
}

void burst(World& w, const Prefab& fx, Vec3 at) {
    if (fx) w.instantiate(fx, at, identityQuat());
}

// One of the sources, uniformly; none from an empty list.
AudioSource* anyOf(World& w, const std::vector<Ref<AudioSource>>& list) {
    if (list.empty()) return nullptr;
    // The upper bound of the integer range is exclusive, so the list's size can be passed as it
    // is.
    return list[static_cast<size_t>(w.random().range(0, static_cast<int>(list.size())))].get();
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// CarScript

void CarScript::start() {
    creatCars();
    show(countTxt, count);
    countCars(world()) = 0;
}

void CarScript::countHit() {
    ++count;
    show(countTxt, count);
}

void CarScript::creatCars() {
    if (cars.empty()) return;
    // Without a place object the heap is set at the world's origin.
    const Vec3 at = pos ? pos->position() : Vec3(0.0f);
    Random& rnd = world().random();
    // The order also sets the collider's depth: the first car's box is centred at z -0.02, the
    // last one's at -0.16.
    for (int order = kFirstOrder; order < kFirstOrder + kSetSize; ++order) {
        const Prefab& pick = cars[static_cast<size_t>(rnd.range(0, static_cast<int>(cars.size())))];
        const float turn = rnd.range(0.0f, 360.0f);
        Object* car = world().instantiate(pick, at, quatFromEuler({0.0f, 0.0f, turn}));
        if (auto* sprite = car->getInChildren<SpriteRenderer>(true)) sprite->sortingOrder = order;
        // The car drawn on top is the one nearest the finger, so a tap takes the car the player sees.
        if (auto* box = car->get<BoxCollider>()) box->center.z = -0.01f * static_cast<float>(order);
    }
}

void CarScript::update() {
    if (auto hit = tappedWithTag(world(), "car")) {
        Object& car = *hit->object;
        if (hit->collider) hit->collider->setEnabled(false); // a car counts once
        countHit();
        // Enabling it sets off moveCar::start, and with it the timers that count and remove the
        // car.
        if (auto* drive = car.get<moveCar>()) drive->setEnabled(true);
        burst(world(), myPart, hit->point);
        if (auto* engine = car.get<AudioSource>()) engine->play();
        car.tag = "hitcar";
        Random& rnd = world().random();
        // Integer ranges leave out their upper bound: strength is 5 to 9, vibrato 10 to 29 and
        // randomness 20 to 49.
        const float strength = static_cast<float>(rnd.range(5, 10));
        const int vibrato = rnd.range(10, 30);
        const float randomness = static_cast<float>(rnd.range(20, 50));
        tweens(world()).shakeRotation(car, 1.0f, strength, vibrato, randomness, true).ease(Ease::OutBounce);
    }
    // Only tapped cars are ever counted, so a new heap needs the whole old one tapped and the last
    // car five seconds on its way. A set holds just 15 cars, so the count cannot jump past the
    // equality.
    if (countCars(world()) == kSetSize) {
        creatCars();
        countCars(world()) = 0;
    }
}

// ---------------------------------------------------------------------------------------------------
// moveCar

void moveCar::start() {
    speed = kSpeed;
    world().destroy(object(), kRemoveAfter);
    // The count has to come before the removal, since the pending call belongs to the car that is
    // destroyed. kCountAfter must therefore stay below kRemoveAfter.
    invoke("countIt", kCountAfter, [this] { countIt(); });
}

void moveCar::countIt() {
    ++CarScript::countCars(world());
}

void moveCar::update() {
    Object& o = *object();
    // The up axis is read anew each frame, so the car follows its current rotation. At 6 units per
    // second it is about 30 units away when counted and 48 when removed.
    o.setPosition(o.position() + o.up() * speed * world().time().smoothDeltaTime);
}

// ---------------------------------------------------------------------------------------------------
// insectScript

void insectScript::start() {
    Random& rnd = world().random();
    // Both times are drawn once, so one visit keeps a steady rhythm and the next may have another.
    firstDelay_ = rnd.range(0.2f, 0.6f);
    period_ = rnd.range(0.2f, 0.6f);
    invokeRepeating("createInsects", firstDelay_, period_, [this] { createInsects(); });
    show(countTxt, count);
    first = true;
    countIns = 0;
}

void insectScript::countHit() {
    ++count;
    show(countTxt, count);
}

void insectScript::createInsects() {
    if (insects.empty()) return;
    // countIns is public and may have been set outside the list; it then starts over at the first
    // template.
    if (countIns < 0 || countIns >= static_cast<int>(insects.size())) countIns = 0;
    Random& rnd = world().random();
    const Prefab& tpl = insects[static_cast<size_t>(countIns)];
    const float y = rnd.range(-6.32f, 4.75f);
    // From the right the bug is turned by 80 to 140 degrees, from the left by -140 to -50, and it
    // enters at a random height.
    if (first)
        world().instantiate(tpl, {6.68f, y, 0.0f}, quatFromEuler({0.0f, 0.0f, rnd.range(80.0f, 140.0f)}));
    else
        world().instantiate(tpl, {-6.68f, y, 0.0f}, quatFromEuler({0.0f, 0.0f, rnd.range(-140.0f, -50.0f)}));
    first = !first;
    // Sides and templates advance together: with two templates, the first keeps coming from the
    // right and the second from the left; with three, each changes sides from round to round.
    countIns = countIns + 1 < static_cast<int>(insects.size()) ? countIns + 1 : 0;
}

void insectScript::update() {
    auto hit = tappedWithTag(world(), "insects");
    if (!hit) return;
    Object& bug = *hit->object;
    Tweens& tw = tweens(world());
    if (auto* anim = bug.get<Animator>()) anim->setEnabled(false);
    // Has to come before the squash below, which is itself a tween of the bug and would be paused
    // along with the rest.
    tw.pauseTweensOf(bug);
    tw.scale(bug, {0.8f, bug.localScale().y, 0.0f}, 0.1f).ease(Ease::OutBack);
    // The tag stays "insects", so it is the disabled collider that keeps a squashed bug from being
    // counted twice.
    if (hit->collider) hit->collider->setEnabled(false);
    countHit();
    // The squashed bug lies in full view for two seconds, then fades over two more.
    if (auto* body = bug.get<SpriteRenderer>()) tw.fade(body, 0.0f, 2.0f).delay(2.0f);
    if (auto* walk = bug.get<moveObj>()) walk->setEnabled(false);
    // The first child has a sprite of its own and needs the same fade, or it would stay behind
    // when the body has gone.
    if (Object* legs = bug.child(0))
        if (auto* sprite = legs->get<SpriteRenderer>()) {
            sprite->sortingOrder = 2;
            tw.fade(sprite, 0.0f, 2.0f).delay(2.0f);
        }
    burst(world(), part1, hit->point);
    if (AudioSource* s = anyOf(world(), hitS)) s->play();
}

// ---------------------------------------------------------------------------------------------------
// eatScript

void eatScript::countHit() {
    ++count;
    show(countTxt, count);
}

void eatScript::update() {
    if (auto hit = tappedWithTag(world(), "eat")) {
        if (eatMask) {
            const float turn = world().random().range(0.0f, 360.0f);
            Object* mark = world().instantiate(eatMask, hit->point, quatFromEuler({0.0f, 0.0f, turn}));
            // Gathering the marks under one parent lets the change of food clear them together.
            if (Object* marks = eatP.get()) mark->setParent(marks, true);
        }
        countHit();
        burst(world(), eatPart, hit->point);
        if (AudioSource* s = anyOf(world(), eatS)) s->play();
    }
    if (count == kBitesPerFood) {
        if (!eatSp.empty()) {
            // With three foods the index runs 0, 1, 2, 0. A negative value or one past the end
            // also leads to 0.
            countObj = countObj + 1 < static_cast<int>(eatSp.size()) && countObj >= 0 ? countObj + 1 : 0;
            if (Object* food = eat.get())
                if (auto* sprite = food->get<SpriteRenderer>())
                    sprite->sprite = eatSp[static_cast<size_t>(countObj)];
        }
        if (Object* marks = eatP.get())
            for (Object* mark : marks->children()) {
                mark->setActive(false); // gone from the plate in this very frame
                world().destroy(mark);
            }
        // The label is not rewritten here: it shows 15 until the next bite makes it 1.
        count = 0;
    }
}

} // namespace fb
