// Plates, the cracked screen and the bottle opener through their real scenes.
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "tests/toy_harness.h"
#include "toys/impact/smash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fb {
namespace {

using testing::ToyHarness;

std::vector<Object*> plates(World& w) {
    return w.findAllWithTag("plate");
}

// True only when every shard is both free to move and able to collide. A plate without children
// counts as whole, and each child must carry both components.
bool shattered(Object& plate) {
    for (Object* s : plate.children())
        if (s->get<Rigidbody>()->isKinematic || !s->get<MeshCollider>()->enabled()) return false;
    return plate.childCount() > 0;
}

// Counts lines that hold the text, so a line with the text twice still adds one.
int logged(std::string_view text) {
    int n = 0;
    for (const std::string& l : Log::lines())
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

TEST(PlateSmash, ATapThrowsAPlateAtTheSpotWithALightPulseAndNoneForThreeTenthsOfASecond) {
    ToyHarness h("PlateSmash");
    const Vec2 at = h.screenOf("Wall");
    h.tap(at);
    ASSERT_EQ(plates(h.w).size(), 1u);
    Object* p = plates(h.w)[0];
    EXPECT_EQ(h.pulses(), std::vector<std::string>{"pulse 20 40"});
    // The tap has already run some frames, so the plate has left its starting depth; a larger z is
    // nearer the wall.
    EXPECT_GT(p->position().z, plateScene::kThrowZ) << "it flies towards the wall";
    // A ray through the same pixel gives the x that was aimed at, and the plate has to fly in line
    // with it.
    auto hit = h.w.pick(at, 100.0f);
    EXPECT_NEAR(p->position().x, hit->point.x, 1e-3f);
    // Taps in the pause throw nothing; the first after it throws again.
    h.frames(5);
    // This tap and the next come 5 and 9 frames after the throw, plus the frames the taps take, so
    // both are well inside 0.3 s.
    h.tap(at);
    h.frames(4);
    h.tap(at);
    EXPECT_EQ(plates(h.w).size(), 1u);
    // Together with the nine frames before it, this makes at least 0.35 s since the throw, just
    // past the pause.
    h.seconds(0.2f);
    h.tap(at);
    EXPECT_EQ(plates(h.w).size(), 2u);
}

TEST(PlateSmash, ATapOnNothingThrowsNoPlate) {
    ToyHarness h("PlateSmash");
    // With these three colliders off, the tap's ray has nothing to strike, so there is no spot to
    // throw at.
    for (const char* name : {"Wall", "Zone", "Worktop"})
        h.get(name)->get<Collider>()->setEnabled(false);
    h.tap(Vec2(540.0f, 960.0f));
    EXPECT_TRUE(plates(h.w).empty());
    EXPECT_TRUE(h.pulses().empty());
}

TEST(PlateSmash, TheWallFreesEveryShardWithOneOfItsCrashesAndAgainOnASecondVisit) {
    ToyHarness h("PlateSmash");
    // The log is shared by the whole program, so lines from earlier tests would otherwise be
    // counted here.
    Log::clear();
    h.tap("Wall");
    Object* p = plates(h.w)[0];
    // Stepping one frame at a time stops the test right at the break, while the crash is still the
    // latest sound event.
    for (int i = 0; i < 60 && !shattered(*p); ++i)
        h.frames(1);
    ASSERT_TRUE(shattered(*p));
    EXPECT_FALSE(p->get<MeshRenderer>()->enabled()) << "drawn as its shards now";
    EXPECT_EQ(p->childCount(), 24);
    ASSERT_EQ(logged("value of sound is = "), 1);
    std::string line;
    for (const std::string& l : Log::lines())
        if (l.rfind("value of sound is = ", 0) == 0) line = l;
    // The text before the number is 20 characters long, so what follows is the logged index. It
    // counts from 0 and the clips from 1: a logged 0 means "shatter/1".
    const int n = std::stoi(line.substr(20));
    const auto& ev = h.soundEvents().back();
    EXPECT_EQ(ev.kind, "oneshot");
    EXPECT_EQ(ev.clip, "shatter/" + std::to_string(n + 1));
    EXPECT_FLOAT_EQ(ev.volume, 0.3f);
    // Back out of the zone and in again: it breaks again, with another crash.
    p->setPosition({0.0f, 0.0f, -4.0f});
    h.frames(2);
    p->setPosition({0.0f, 0.0f, -0.6f});
    h.frames(2);
    EXPECT_EQ(logged("value of sound is = "), 2);
    // The shards strike the wall and fall; the whole plate is gone 2.5 s after the throw.
    h.seconds(0.6f);
    EXPECT_LT(p->child(0)->position().y, 0.0f);
    // The plate's life runs from the throw, so breaking a second time does not lengthen it.
    h.seconds(1.6f);
    EXPECT_TRUE(plates(h.w).empty());
}

TEST(PlateSmash, WithNoCrashesAPlateStillBreaksInSilence) {
    ToyHarness h("PlateSmash");
    // Freeing the shards must not hang on picking a crash: with an empty list nothing is logged or
    // played, yet the plate still breaks.
    h.w.findComponent<oncollison>()->breakS2.clear();
    Log::clear();
    h.tap("Wall");
    Object* p = plates(h.w)[0];
    // Long enough to reach the wall, but short of the 2.5 s after which p would no longer exist.
    h.seconds(1.0f);
    EXPECT_TRUE(shattered(*p));
    EXPECT_EQ(logged("value of sound is = "), 0);
    EXPECT_TRUE(h.soundsStarted().empty());
}

TEST(PlateSmash, WithNoPlatesATapDoesNothing) {
    ToyHarness h("PlateSmash");
    h.w.findComponent<plateScene>()->plates.clear();
    h.tap("Wall");
    EXPECT_TRUE(h.pulses().empty());
    EXPECT_TRUE(h.w.findComponent<plateScene>()->create1);
}

// ---------------------------------------------------------------------------------------------------

std::vector<Object*> cracks(World& w) {
    std::vector<Object*> out;
    // Cracks are roots of the scene. Those already marked for removal are skipped, and callers
    // take the front as the oldest and the back as the newest.
    for (Object* r : w.roots())
        if (r->name == "Crack" && !r->pendingRemoval()) out.push_back(r);
    return out;
}

TEST(CrackedScreen, ATapOnThePhoneCracksItTurnedWithSparksAndBothSounds) {
    ToyHarness h("CrackedScreen");
    h.tap("mobile");
    ASSERT_EQ(cracks(h.w).size(), 1u);
    EXPECT_NE(h.find("Sparks"), nullptr);
    EXPECT_EQ(h.soundsStarted(), (std::vector<std::string>{"crack/glass/1", "fizz"}));
    const float turn = wrapDegrees(cracks(h.w)[0]->eulerAngles().z);
    // The turn should be a whole number of degrees; the small tolerance covers rounding when the
    // angle is read back from the rotation.
    EXPECT_NEAR(turn, std::round(turn), 0.02f);
    // A second tap while the crack still sounds: another crack, no sound started again.
    h.clearRecords();
    // Aimed beside the first crack but still on the phone, and soon enough that the first sound is
    // still playing.
    h.tap(h.screenOf("mobile") + Vec2(80.0f, -200.0f));
    EXPECT_EQ(cracks(h.w).size(), 2u);
    EXPECT_TRUE(h.soundsStarted().empty());
    // Once it has died away, a tap sounds again; cracks stay.
    h.seconds(1.0f);
    h.tap("mobile");
    EXPECT_EQ(h.soundsStarted(), (std::vector<std::string>{"crack/glass/1", "fizz"}));
    EXPECT_EQ(cracks(h.w).size(), 3u);
}

TEST(CrackedScreen, TurnsCoverTheWholeCircleInWholeDegrees) {
    ToyHarness h("CrackedScreen");
    // Started at the wrong ends on purpose, so the first turn replaces both.
    float lo = 360.0f, hi = 0.0f;
    for (int i = 0; i < 60; ++i) {
        h.tap("mobile");
        const float t = wrapDegrees(cracks(h.w).back()->eulerAngles().z);
        lo = std::min(lo, t), hi = std::max(hi, t);
    }
    // If turns are drawn evenly, the chance that none of 60 falls below 40 degrees is
    // (320/360)^60, less than one in a thousand.
    EXPECT_LT(lo, 40.0f);
    EXPECT_GT(hi, 320.0f);
    EXPECT_LT(hi, 360.0f);
}

TEST(CrackedScreen, TheNewestCracksStayAndTheOldestGoPastTheirNumber) {
    ToyHarness h("CrackedScreen");
    Ref<Object> first;
    // Twelve cracks more than are kept, so the limit is passed many times and not just once.
    for (int i = 0; i < glassCrack::kMaxCracks + 12; ++i) {
        // Spreads the taps over seven columns 40 pixels apart, from -120 to 120. Tap 9, for
        // example, lands at 2 * 40 - 120 = -40.
        h.tap(h.screenOf("mobile") + Vec2(static_cast<float>(i % 7) * 40.0f - 120.0f, 0.0f));
        if (i == 0) first = cracks(h.w)[0];
        // At this point exactly kMaxCracks have been made, and the first must still be there: the
        // limit itself is allowed.
        if (i == glassCrack::kMaxCracks - 1) {
            EXPECT_TRUE(first);
        }
    }
    // Removal takes effect with the frame, so the Ref may only be expected empty after one has
    // run.
    h.frames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(static_cast<int>(cracks(h.w).size()), glassCrack::kMaxCracks);
}

TEST(CrackedScreen, ATapOffThePhoneDoesNothing) {
    ToyHarness h("CrackedScreen");
    // The desk has no collider; the screen's edge of the window is desk.
    h.tap(Vec2(60.0f, 200.0f));
    EXPECT_TRUE(cracks(h.w).empty());
    EXPECT_TRUE(h.soundsStarted().empty());
}

// ---------------------------------------------------------------------------------------------------

struct Opener : ToyHarness {
    Opener() : ToyHarness("BottleOpener") {}
    std::vector<Object*> bottles() {
        std::vector<Object*> out;
        for (Object* r : w.roots())
            // Each is pending its removal from the start; those on the belt when the toy opens are left out.
            if (r->get<moveBottle>() && r->name.find("OnBelt") == std::string::npos) out.push_back(r);
        return out;
    }
    hitCap& knock() { return *w.findComponent<hitCap>(); }
    // Caps marked for removal are still children for a while, so they are left out of the count.
    int loose() {
        int n = 0;
        for (Object* c : get("Caps")->children())
            if (!c->pendingRemoval()) ++n;
        return n;
    }
};

TEST(BottleOpener, ABottleEverySecondFromItsPlaceAlongItsOwnMinusXAtTwoUnitsASecondGoneAtTen) {
    Opener h;
    EXPECT_TRUE(h.bottles().empty());
    // Just past the first second, so exactly one bottle has been made and it has barely moved.
    h.seconds(1.02f);
    ASSERT_EQ(h.bottles().size(), 1u);
    Object* b = h.bottles()[0];
    // Taken from the bottle as found, already slightly along the belt. For that reason only y and
    // z are held against kBottleStart.
    const Vec3 start = b->position();
    EXPECT_NEAR(start.y, bottleScene::kBottleStart.y, 1e-4f);
    EXPECT_NEAR(start.z, bottleScene::kBottleStart.z, 1e-4f);
    h.seconds(1.0f);
    EXPECT_EQ(h.bottles().size(), 2u);
    EXPECT_NEAR(b->position().x - start.x, -2.0f, 0.05f);
    // The clock now stands at 9.92 s, just before the tenth bottle.
    h.seconds(7.9f);
    EXPECT_EQ(h.bottles().size(), 9u);
    Ref<Object> first = b;
    h.seconds(1.0f); // 10.92 s: ten made, the first still riding
    EXPECT_EQ(h.bottles().size(), 10u);
    EXPECT_TRUE(first);
    h.seconds(0.15f); // 11.07 s: the eleventh comes as the first, 10 s old, goes
    EXPECT_EQ(h.bottles().size(), 10u);
    EXPECT_FALSE(first);
}

TEST(BottleOpener, TheOpenerFlicksAtMostEveryFifthOfASecondAndAloneOnlyAnimates) {
    Opener h;
    for (Object* r : h.w.roots())
        if (r->name.find("OnBelt") != std::string::npos) r->setActive(false); // no cap within reach
    Object* opener = h.get("opener");
    const Quat rest = opener->localRotation();
    h.tap(Vec2(540.0f, 900.0f));
    EXPECT_FALSE(h.w.findComponent<bottleScene>()->openIt);
    h.frames(1);
    // The absolute dot product of two unit rotations is the cosine of half the angle between them,
    // so 0.9999 marks a turn of about 1.6 degrees. The sign is dropped because q and -q are the
    // same rotation.
    EXPECT_LT(std::abs(glm::dot(opener->localRotation(), rest)), 0.9999f) << "it swings";
    h.seconds(0.1f);
    h.tap(Vec2(540.0f, 900.0f)); // within 0.2 s: ignored
    // The first flick is over by now, whereas one started by the second tap would still be
    // swinging and would show here.
    h.frames(6);
    EXPECT_GT(std::abs(glm::dot(opener->localRotation(), rest)), 0.9999f) << "back at rest, no second swing";
    EXPECT_TRUE(h.soundsStarted().empty());
    EXPECT_TRUE(h.pulses().empty());
    EXPECT_EQ(h.knock().count, 0);
}

TEST(BottleOpener, AFlickOverACapKnocksItOffOnceSpinningAndCountsItKeepingFiveLooseCaps) {
    Opener h;
    // Otherwise caps falling out of the scene would disappear by themselves, and the count at the
    // end would say nothing about kKeptCaps.
    h.w.system<Physics>().killFloorY = -1e6f; // every loose cap stays in the scene until it is removed
    // Bottles reach the opener 2.5 s after the start, then one a second.
    h.seconds(2.45f);
    for (int k = 1; k <= 7; ++k) {
        h.tap(Vec2(540.0f, 900.0f));
        h.frames(5);
        EXPECT_EQ(h.knock().count, k);
        EXPECT_EQ(h.text("Count"), std::to_string(k));
        // 5 and 53 frames leave two for the tap itself. The sum must stay 60, or the flicks drift
        // away from the bottles passing below.
        h.frames(53); // a second a bottle: 60 frames in all
    }
    EXPECT_EQ(h.loose(), hitCap::kKeptCaps);
    int opened = 0;
    for (Object* b : h.bottles()) {
        Object* cap = b->findChild("Cap");
        // The tag "cap1" marks a cap that has been knocked off. The cap object stays on its
        // bottle, hidden, while a loose one flies.
        if (cap->tag != "cap1") continue;
        ++opened;
        EXPECT_FALSE(cap->get<MeshRenderer>()->enabled());
        EXPECT_TRUE(cap->child(0)->activeSelf()) << "the neck shows open";
    }
    // bottles() leaves out those loaded at the start, so fewer opened ones than the seven flicks
    // may be found here.
    EXPECT_GE(opened, 4);
    EXPECT_EQ(h.pulses().size(), 7u);
    int pops = 0;
    for (const std::string& c : h.soundsStarted())
        pops += c == "cap/2";
    EXPECT_EQ(pops, 7);
}

TEST(BottleOpener, ALooseCapFliesUpAndSpins) {
    Opener h;
    h.seconds(2.45f);
    h.tap(Vec2(540.0f, 900.0f));
    h.frames(4);
    ASSERT_EQ(h.loose(), 1);
    Object* c = h.get("Caps")->child(0);
    // The height is read once the cap is already loose and again 0.1 s later, while it should
    // still be rising.
    const Vec3 from = c->position();
    h.frames(6);
    EXPECT_GT(c->position().y, from.y);
    EXPECT_GT(glm::length(c->get<Rigidbody>()->angularVelocity()), 1.0f);
}

TEST(BottleOpener, TheBeltComesLoadedAndItsFirstBottleReachesTheOpenerHalfASecondIn) {
    Opener h;
    int onBelt = 0;
    for (Object* r : h.w.roots())
        onBelt += r->name.find("OnBelt") != std::string::npos;
    EXPECT_EQ(onBelt, 4);
    h.seconds(0.45f);
    // The tap comes 0.05 s before the bottle is due, the same lead as in the tests that wait 2.45
    // s.
    h.tap(Vec2(540.0f, 900.0f));
    h.frames(5);
    EXPECT_EQ(h.knock().count, 1);
}

TEST(BottleOpener, WithNoBottleKindsNothingIsMade) {
    Opener h;
    // Done before the first bottle is due at one second. Those loaded on the belt still exist but
    // are not in bottles().
    h.w.findComponent<bottleScene>()->bottles.clear();
    h.seconds(3.0f);
    EXPECT_TRUE(h.bottles().empty());
}

} // namespace
} // namespace fb
