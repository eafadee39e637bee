// The surprise box, the flying bulbs and the fireworks through their real scenes, and long restless runs of
// every smash and surprise scene.
#include "platform/audio/audio.h"
#include "platform/render/components.h"
#include "platform/render/particles.h"
#include "platform/tween/tween.h"
#include "tests/toy_harness.h"
#include "toys/impact/surprise.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fb {
namespace {

using testing::ToyHarness;

// Each axis is checked by itself, so a failure shows which one is off. It is reported in this
// helper, so callers in a loop need a trace to tell the rows apart.
void expectNear(Vec3 a, Vec3 b, float tol = 2e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct Box : ToyHarness {
    Box() : ToyHarness("SurpriseBox") {}
    boxScript& toy() { return *w.findComponent<boxScript>(); }
};

TEST(SurpriseBox, ATapOnTheBoxPlaysTheWholeSurpriseOnItsTimesWithAClickAGiggleAndASoftPulse) {
    Box h;
    boxScript& t = h.toy();
    Object* cat = t.cat[0].get();
    // Press and release are split here, where other tests use tap, so that the checks below see
    // the very frame in which the surprise starts.
    h.press("Box"); // the tap's frame: time 0
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"clack/switch/2"});
    EXPECT_EQ(h.pulses(), std::vector<std::string>{"pulse 80 40"});
    // While click is false the box takes no new tap; it has to be true again once the surprise is
    // over.
    EXPECT_FALSE(t.click);
    h.release();
    // Where each part is at a time of the table (from the tap): lid open, paw on the switch, character up.
    struct Check {
        int frame; // after the tap
        Vec3 lidEuler, paw, character, switchAt;
    };
    // At 60 frames a second the rows are about 0.22, 0.42 and 0.82 s after the tap: the lid just
    // opened, the character at its full height, and everything going back.
    const Check table[] = {
        {13,
         {60.0f, 0.0f, 0.0f},
         {0.225f, 0.835f, -0.09f},
         {0.022766f, 0.45f, 0.13566f},
         {0.0f, 0.751f, 0.0f}},
        {25,
         {60.0f, 0.0f, 0.0f},
         {0.225f, 0.711f, -0.18f},
         {0.022766f, 0.657f, 0.13566f},
         {0.0f, 0.0f, 0.0f}},
        {49,
         {2.3f, 0.0f, 0.0f},
         {0.225f, 0.609f, -0.007f},
         {0.022766f, 0.308f, 0.13566f},
         {0.0f, 0.751f, 0.0f}},
    };
    // The release has already used one frame. The loop therefore runs 12, 12 and 24 frames to
    // reach frames 13, 25 and 49.
    int at = 1;
    for (const Check& c : table) {
        SCOPED_TRACE(c.frame);
        h.frames(c.frame - at);
        at = c.frame;
        expectNear(t.top->localEulerAngles(), c.lidEuler, 0.05f);
        expectNear(t.hand->localPosition(), c.paw, 0.02f);
        expectNear(cat->localPosition(), c.character, 0.06f); // on its way up at the first check
        expectNear(t.btn->localPosition(), c.switchAt, 0.01f);
    }
    // The record also holds the switch's click, so the giggles are counted separately; one
    // surprise must play exactly one.
    int giggles = 0;
    for (const std::string& s : h.soundsStarted())
        giggles += s == "giggle";
    EXPECT_EQ(giggles, 1);
    EXPECT_TRUE(t.click);
}

TEST(SurpriseBox, TapsDuringTheSurpriseAndOffTheBoxAreIgnored) {
    Box h;
    h.tap("Box");
    h.frames(20);
    // Drops the first tap's sounds and pulse, so that anything recorded from here on comes from a
    // tap that should have been ignored.
    h.clearRecords();
    h.tap("Box"); // 0.37 s in
    EXPECT_TRUE(h.soundsStarted().empty());
    EXPECT_TRUE(h.pulses().empty());
    // By now the surprise has ended, so the next tap can only fail because it misses the box.
    h.seconds(0.5f);
    h.tap(Vec2(80.0f, 700.0f)); // the table: no collider
    EXPECT_TRUE(h.soundsStarted().empty());
    // Still true: a tap on the table must not close the box to the real tap that follows.
    EXPECT_TRUE(h.toy().click);
    h.tap("Box");
    // Exactly one pulse since the records were cleared, and it belongs to this last tap.
    EXPECT_EQ(h.pulses().size(), 1u);
}

TEST(SurpriseBox, ChoosingACharacterSwapsItAndItsColoursAtOnceEvenMidSurprise) {
    Box h;
    boxScript& t = h.toy();
    h.tap("Box");
    // Far enough in that the lid, paw and character are all in motion when the choice is made.
    h.frames(10);
    h.click("DogButton");
    // catVal counts from 1 and the lists from 0, so choice 2 means cat[1], handMat[1] and
    // boxMat[1].
    EXPECT_EQ(t.catVal, 2);
    EXPECT_FALSE(t.cat[0]->activeSelf());
    EXPECT_TRUE(t.cat[1]->activeSelf());
    EXPECT_FALSE(t.cat[2]->activeSelf());
    EXPECT_EQ(t.hand->get<MeshRenderer>()->material, t.handMat[1]);
    // The paw has a child with a renderer of its own, which must be recoloured too or the paw
    // would show two colours.
    EXPECT_EQ(t.hand->child(0)->get<MeshRenderer>()->material, t.handMat[1]);
    for (Object* o : {t.box.get(), t.top2.get(), t.top.get()})
        EXPECT_EQ(o->get<Renderer>()->material, t.boxMat[1]);
    // The next surprise raises the dog.
    h.seconds(1.0f);
    h.tap("Box");
    // About the time of the table's second row, when the character stands at its full height of
    // 0.657.
    h.frames(25);
    EXPECT_NEAR(t.cat[1]->localPosition().y, 0.657f, 0.03f);
}

TEST(SurpriseBox, AChoiceWithNoCharacterDoesNothing) {
    Box h;
    boxScript& t = h.toy();
    // Choices run from 1 to 3, so these are the values just outside either end and two further
    // off. Each must leave the first character in place.
    for (int val : {0, -1, 4, 99}) {
        t.selectVal(val);
        EXPECT_EQ(t.catVal, 1);
        EXPECT_TRUE(t.cat[0]->activeSelf());
    }
    // Fewer colours than characters: the character still changes, the colours stay.
    const MaterialRef paw = t.hand->get<MeshRenderer>()->material;
    // Choice 3 needs index 2, which neither list has now. The toy must check each list's size by
    // itself and not rely on the number of characters.
    t.handMat.resize(1);
    t.boxMat.clear();
    t.selectVal(3);
    EXPECT_TRUE(t.cat[2]->activeSelf());
    EXPECT_EQ(t.hand->get<MeshRenderer>()->material, paw);
}

// ---------------------------------------------------------------------------------------------------

struct Bulbs : ToyHarness {
    Bulbs() : ToyHarness("FlyingBulbs") {}
    bulbScript& toy() { return *w.findComponent<bulbScript>(); }
    // A bulb that has landed still counts while it exists. The spare ones share the tag and are
    // told apart by name, and callers take the back as the newest.
    std::vector<Object*> flying() {
        std::vector<Object*> out;
        for (Object* r : w.roots())
            if (r->tag == "bulb" && r->name.find("Spare") == std::string::npos) out.push_back(r);
        return out;
    }
};

TEST(FlyingBulbs, BulbsAreThrownEveryFewTenthsOnHighArcsBetweenTheTwoPoints) {
    Bulbs h;
    EXPECT_EQ(h.text("Count"), "0");
    h.seconds(0.55f);
    EXPECT_TRUE(h.flying().empty());
    h.seconds(2.0f);
    const size_t n = h.flying().size();
    // The gap between throws varies, so a range is checked. A throw every 0.6 s, for instance,
    // would come at 0.6, 1.2, 1.8 and 2.4 s, which makes four.
    EXPECT_GE(n, 3u);
    EXPECT_LE(n, 4u);
    // Each starts at one end and lands on the other.
    const Vec3 p1 = h.get("pos1")->position(), p2 = h.get("pos2")->position();
    bool fromEach[2] = {false, false};
    // The end is chosen anew for each throw, so the loop waits up to 1200 frames, or 20 s, and
    // stops as soon as both ends have been seen.
    for (int i = 0; i < 1200 && !(fromEach[0] && fromEach[1]); ++i) {
        const size_t before = h.flying().size();
        h.frames(1);
        // Only a frame in which the list grew has a fresh bulb at its back; in other frames the
        // last one may be anywhere on its arc.
        if (h.flying().size() <= before) continue;
        // Made this frame, and already one frame along its jump.
        const Vec3 at = h.flying().back()->position();
        // The 0.3 leaves room for the one frame the bulb has already travelled.
        const bool from1 = std::abs(at.x - p1.x) < 0.3f, from2 = std::abs(at.x - p2.x) < 0.3f;
        EXPECT_TRUE(from1 || from2);
        fromEach[from1 ? 0 : 1] = true;
    }
    // Up high on the way.
    float top = -1e9f;
    Object* b = h.flying().back();
    // Follows one bulb for a second and keeps its highest point, since the moment of the peak
    // depends on how long the jump is.
    for (int i = 0; i < 60; ++i, h.frames(1))
        top = std::max(top, b->position().y);
    EXPECT_GT(top, p1.y + 3.0f);
}

TEST(FlyingBulbs, WithOneKindEveryThrowGoesFromTheFirstPointToTheSecond) {
    Bulbs h;
    // The end a bulb starts from depends on its kind, so cutting the list to one kind fixes the
    // direction.
    h.toy().bulbs.resize(1);
    const Vec3 p1 = h.get("pos1")->position(), p2 = h.get("pos2")->position();
    std::vector<Ref<Object>> thrown;
    for (int k = 0; k < 8; ++k) {
        // Called directly, without waiting for the toy's timer. As no frame runs in between, the
        // bulb is still right at its starting point and the tolerance can be tight.
        h.toy().createBulbs();
        // Kept separately because the toy goes on throwing during the wait below, and those later
        // bulbs are still in the air.
        thrown.emplace_back(h.flying().back());
        EXPECT_LT(glm::length(thrown.back()->position() - p1), 1e-3f);
    }
    h.seconds(3.1f); // the longest jump is 3 s
    for (const Ref<Object>& b : thrown) {
        ASSERT_TRUE(b);
        EXPECT_LT(glm::length(b->position() - p2), 1e-3f) << "stays where it landed";
    }
}

TEST(FlyingBulbs, ATapSmashesWhateverItHitsCountsItAndBurstsByTag) {
    struct Case {
        const char* tag;
        const char* burst;
    };
    for (const Case& c : {Case{"bulb", "GlassBurst"}, Case{"lamp", "Puff"}}) {
        SCOPED_TRACE(c.tag);
        Bulbs h;
        // A spare bulb keeps still, so the tap is sure to hit. Only its tag changes between the
        // cases, which shows that the tag alone picks the burst.
        Object* spare = h.get("SpareBulb2");
        spare->tag = c.tag;
        h.tap("SpareBulb2");
        // A smashed bulb is switched off, not destroyed, so the pointer can still be read.
        EXPECT_FALSE(spare->activeSelf());
        EXPECT_EQ(h.toy().count, 1);
        EXPECT_EQ(h.text("Count"), "1");
        EXPECT_NE(h.find(c.burst), nullptr);
        ASSERT_EQ(h.soundsStarted().size(), 1u);
        EXPECT_EQ(h.soundsStarted()[0].rfind("smash/bulb/", 0), 0u);
        EXPECT_TRUE(h.pulses().empty());
    }
}

TEST(FlyingBulbs, AFlyingBulbCanBeSmashedAndWithNoSoundsItIsSmashedInSilence) {
    Bulbs h;
    h.toy().hitS.clear();
    // The first throw comes some time after 0.55 s, so at least one bulb is in the air by now.
    h.seconds(1.6f);
    ASSERT_FALSE(h.flying().empty());
    Object* b = h.flying().front();
    h.tap(*b);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(h.toy().count, 1);
    EXPECT_TRUE(h.soundsStarted().empty());
    // With no bulb kinds, nothing is thrown.
    h.toy().bulbs.clear();
    const size_t n = h.flying().size();
    h.seconds(2.0f);
    EXPECT_EQ(h.flying().size(), n);
}

// ---------------------------------------------------------------------------------------------------

int fireworksAlive(World& w) {
    // Fireworks are known by these four names. A new kind has to be added here, or it would not be
    // counted and the check that all are gone would miss it.
    int n = 0;
    for (Object* r : w.roots())
        if (r->name == "Peony" || r->name == "Willow" || r->name == "Crackle" || r->name == "Ring") ++n;
    return n;
}

TEST(Fireworks, EveryTapOnTheSkySetsOneOffWithABangAndAMediumPulseAndNoneOnTheHarbour) {
    ToyHarness h("Fireworks");
    // The taps are 300 pixels apart and follow each other at once. All three must count, as there
    // is no pause between fireworks.
    for (int i = 0; i < 3; ++i)
        h.tap(h.screenOf("Sky") + Vec2(-300.0f + 300.0f * i, 200.0f));
    EXPECT_EQ(fireworksAlive(h.w), 3);
    EXPECT_EQ(h.pulses(), (std::vector<std::string>{"pulse 40 120", "pulse 40 120", "pulse 40 120"}));
    ASSERT_EQ(h.soundsStarted().size(), 3u);
    for (const std::string& s : h.soundsStarted())
        EXPECT_EQ(s.rfind("firework/", 0), 0u);
    h.clearRecords();
    h.tap(Vec2(540.0f, 120.0f)); // the harbour, under the roofs: no collider
    // Still the three from before, which are all alive at this point, so a fourth would show.
    EXPECT_EQ(fireworksAlive(h.w), 3);
    EXPECT_TRUE(h.pulses().empty());
    EXPECT_TRUE(h.soundsStarted().empty());
    // They bloom and are gone within a few seconds.
    h.seconds(4.0f);
    EXPECT_EQ(fireworksAlive(h.w), 0);
}

TEST(Fireworks, ACrackleBurstsAgainWhereItsStarsDie) {
    ToyHarness h("Fireworks");
    auto& toy = *h.w.findComponent<particleScript>();
    // Leaves a single entry to choose from, so whatever the toy picks has to be the crackle.
    toy.mypart = {toy.mypart[3]};
    h.tap("Sky");
    Object* fw = nullptr;
    for (Object* r : h.w.roots())
        if (r->name == "Crackle") fw = r;
    ASSERT_NE(fw, nullptr);
    // The second burst comes from a child system of its own, so its particles can be counted apart
    // from the stars.
    auto* sparks = fw->findChild("CrackleSparks")->get<ParticleSystem>();
    int most = 0;
    // 90 frames are 1.5 s. The highest count is kept because the sparks come and go within that
    // time.
    for (int i = 0; i < 90; ++i) {
        h.frames(1);
        // The child may be gone before the loop ends, and sparks would then point at nothing, so
        // this comes before the count is read.
        if (!fw->findChild("CrackleSparks")) break;
        most = std::max(most, sparks->particleCount());
    }
    EXPECT_GT(most, 100);
}

// ---------------------------------------------------------------------------------------------------

// A minute of taps every quarter second, all over the screen: what the scene holds stays bounded.
class SmashSoak : public ::testing::TestWithParam<const char*> {};

TEST_P(SmashSoak, AMinuteOfTapsLeavesTheObjectCountBounded) {
    ToyHarness h(GetParam());
    const Vec2 s = h.w.screenSize();
    size_t atHalf = 0, most = 0;
    for (int k = 0; k < 240; ++k) {
        // As 7 shares no factor with 11, nor 5 with 13, each axis visits all its steps, and a spot
        // repeats only after 143 taps. Tap 3 gives 21 % 11 = 10, so x is 0.85 of the width.
        const float fx = 0.15f + 0.7f * static_cast<float>((k * 7) % 11) / 10.0f;
        const float fy = 0.15f + 0.65f * static_cast<float>((k * 5) % 13) / 12.0f;
        h.tap(Vec2(s.x * fx, s.y * fy));
        // With the two frames of the tap this makes 15, a quarter of a second, so 240 taps fill a
        // minute.
        h.frames(13);
        most = std::max(most, h.w.objectCount());
        // Tap 119 is the 120th, exactly halfway through.
        if (k == 119) atHalf = h.w.objectCount();
    }
    EXPECT_LT(most, 6000u);
    // Half as many again plus 50 allows for what happens to be in flight: with 200 objects at the
    // half, the end must stay under 350.
    EXPECT_LT(h.w.objectCount(), atHalf * 3 / 2 + 50) << "no growth from the first half to the second";
}

INSTANTIATE_TEST_SUITE_P(Impact, SmashSoak,
                         ::testing::Values("PlateSmash", "CrackedScreen", "BottleOpener", "SurpriseBox",
                                           "FlyingBulbs", "Fireworks"));

} // namespace
} // namespace fb
