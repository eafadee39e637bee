/*
 * Runs three tap toys that share no state but work alike: update looks for a press, picks what
 * lies under it where the spot matters, then spawns a prefab or starts a tween. A throw or a flick
 * closes a flag, and a doTrue sequence reopens it after a pause, so presses in between are
 * dropped. The follow-up belongs to trigger handlers that know objects by their tag: a plate
 * bursts into its own child shards, and a cap is hidden and replaced by a loose physics copy.
 */
#include "toys/impact/smash.h"

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "shell/feedback.h"

#include <string>

namespace fb {

namespace {

// A uniform pick from a list; -1 for an empty one.
template <class T> int pickFrom(World& w, const std::vector<T>& list) {
    // The upper bound is exclusive: a list of 3 gives 0, 1 or 2, each a valid index.
    return list.empty() ? -1 : w.random().range(0, static_cast<int>(list.size()));
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// [SECTION] plates

void plateScene::start() {
    create1 = true;
}

// A press that hits nothing, or finds no plates to pick from, leaves create1 set, so only a real
// throw starts the pause.
void plateScene::update() {
    if (!world().input().pointerDown()) return;
    auto hit = world().pick(world().input().pointerPosition(), 100.0f);
    if (!hit || !create1) return;
    const int i = pickFrom(world(), plates);
    if (i < 0) return;
    Object* plate =
        world().instantiate(plates[static_cast<size_t>(i)], {hit->point.x, hit->point.y, kThrowZ});
    if (auto* rb = plate->get<Rigidbody>()) rb->addForce({0.0f, 0.0f, 600.0f});
    feedback(world()).light();
    create1 = false;
    startSequence(doTrue(), "doTrue");
}

Seq plateScene::doTrue() {
    co_await waitSeconds(kPause);
    create1 = true;
}

void oncollison::onTriggerEnter(Object& other) {
    if (other.tag != "plate") return;
    // The shards fly on with the plate's own speed, burst a little apart from its middle and tumble, so
    // they strike the wall and scatter from it.
    Vec3 v(0.0f);
    // Whole, a plate is drawn as one mesh; broken, as its shards.
    if (auto* whole = other.get<MeshRenderer>()) whole->setEnabled(false);
    if (auto* rb = other.get<Rigidbody>()) {
        rb->isKinematic = false;
        rb->useGravity = true;
        // The shards take this speed over; for a plate without a Rigidbody v stays zero and they
        // only burst and tumble.
        v = rb->velocity();
    }
    for (Object* piece : other.children()) {
        if (auto* c = piece->get<MeshCollider>()) c->setEnabled(true);
        if (auto* r = piece->get<MeshRenderer>()) r->setEnabled(true);
        if (auto* rb = piece->get<Rigidbody>()) {
            rb->isKinematic = false;
            rb->useGravity = true;
            Random& r = world().random();
            // A shard 0.5 units from the plate's middle gets 0.5 * 3 = 1.5 units a second outward
            // on top of v, and up to 1.5 upward.
            const Vec3 out = piece->position() - other.position();
            rb->addForce(v + out * kBurst + Vec3(0.0f, r.range(0.0f, 1.5f), 0.0f), ForceMode::VelocityChange);
            rb->addTorque({r.range(-kSpin, kSpin), r.range(-kSpin, kSpin), r.range(-kSpin, kSpin)},
                          ForceMode::VelocityChange);
        }
    }
    // No breaking clips: the plate still breaks, in silence.
    if (breakS2.empty()) return;
    const int n = world().random().range(0, static_cast<int>(breakS2.size()));
    Log::write("value of sound is = " + std::to_string(n));
    if (AudioSource* s = breakS.get()) s->playOneShot(breakS2[static_cast<size_t>(n)], kVolume);
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] cracked screen

void glassCrack::start() {
    cracks_.assign(kMaxCracks, nullptr);
    next_ = 0;
}

// Slots start null, so three cracks give 3, and the ring's size caps the result at kMaxCracks.
int glassCrack::crackCount() const {
    int n = 0;
    for (const Ref<Object>& c : cracks_)
        n += c ? 1 : 0;
    return n;
}

void glassCrack::update() {
    if (!world().input().pointerDown()) return;
    auto hit = world().pick(world().input().pointerPosition(), 100.0f);
    if (!hit || !hit->collider || hit->collider->object()->name != "mobile") return;
    const float turn = static_cast<float>(world().random().range(0, 360));
    Object* made = world().instantiate(crack, hit->point, quatFromEuler({0.0f, 0.0f, turn}));
    // Once the ring is full, next_ points at the oldest crack: the 49th finds it back at 0,
    // removes the first and takes its slot. Before start has run there are no slots, and the crack
    // is made without being tracked.
    if (!cracks_.empty()) {
        Ref<Object>& slot = cracks_[static_cast<size_t>(next_)];
        if (Object* oldest = slot.get()) world().destroy(oldest);
        slot = made;
        next_ = (next_ + 1) % kMaxCracks;
    }
    world().instantiate(part1, hit->point);
    AudioSource* c = crackS.get();
    // Without a crackS the current sound does not play either.
    if (c && !c->isPlaying()) {
        c->play();
        if (AudioSource* cur = currentS.get()) cur->play();
    }
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] bottle opener

void bottleScene::start() {
    invokeRepeating("createOne", 1.0f, 1.0f, [this] { createOne(); });
    openIt = true;
}

void bottleScene::createOne() {
    const int i = pickFrom(world(), bottles);
    if (i < 0) return;
    Object* b = world().instantiate(bottles[static_cast<size_t>(i)], kBottleStart);
    bottle = b;
}

// A press anywhere flicks the opener; nothing is picked. Out and back take 0.05 s each, 0.1 s in
// all, so a flick is over before the 0.2 s pause lets the next one begin.
void bottleScene::update() {
    if (!world().input().pointerDown() || !openIt) return;
    auto& tw = tweens(world());
    tw.rotateLocal(opener, kFlicked, 0.05f);
    tw.rotateLocal(opener, kRest, 0.05f).delay(0.05f);
    openIt = false;
    startSequence(doTrue(), "doTrue");
}

Seq bottleScene::doTrue() {
    co_await waitSeconds(kPause);
    openIt = true;
}

// At 2 units a second for 10 s a bottle rides 20 units; with one made each second, about ten are
// on the belt at once.
void moveBottle::start() {
    world().destroy(object(), kLife);
}

void moveBottle::update() {
    object()->translate({-kSpeed * world().time().deltaTime, 0.0f, 0.0f}, Space::Self);
}

void hitCap::start() {
    count = 0;
    if (Text* t = countTxt.get()) t->text = std::to_string(count);
}

void hitCap::onTriggerEnter(Object& other) {
    if (other.tag != "cap") return;
    if (auto* r = other.get<MeshRenderer>()) r->setEnabled(false);
    if (Object* open = other.child(0)) open->setActive(true);

    Object* parent = capParent.get();
    Object* loose = world().instantiate(cap, other.position(), identityQuat(), parent);
    loose->setLocalPosition(other.position());
    if (auto* rb = loose->get<Rigidbody>()) {
        rb->isKinematic = false;
        rb->useGravity = true;
        rb->addForce({0.0f, 70.0f, 0.0f});
        rb->addRelativeForce({0.0f, 0.0f, 100.0f});
        rb->addTorque({0.0f, 0.0f, 10.0f});
    }
    // The new tag makes the test at the top turn this cap away, so meeting the opener again
    // neither counts it nor drops another loose cap.
    other.tag = "cap1";

    // The oldest loose caps go first. Removal waits for the end of the frame, so caps already on their way
    // out are not counted again (two caps in one step still leave five).
    if (parent) {
        int kept = 0;
        for (Object* c : parent->children())
            if (!c->pendingRemoval()) ++kept;
        // With five caps lying there the new one makes kept 6, so the first child not yet on its
        // way out goes and the loop stops at 5.
        for (Object* c : parent->children()) {
            if (kept <= kKeptCaps) break;
            if (c->pendingRemoval()) continue;
            world().destroy(c);
            --kept;
        }
    }

    if (auto* s = object()->get<AudioSource>()) s->play();
    count += 1;
    if (Text* t = countTxt.get()) t->text = std::to_string(count);
    feedback(world()).light();
}

} // namespace fb
