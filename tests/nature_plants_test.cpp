// The plant bed, the sunflowers and the night tree, played through their scenes.
#include "platform/core/log.h"
#include "platform/render/components.h"
#include "platform/store/prefs.h"
#include "platform/tween/tween.h"
#include "tests/toy_harness.h"
#include "toys/nature/plants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

// Plays the plant scenes by tapping named objects or petals found by their tag, then checks
// counters, sounds, tags and positions. A pluck changes a petal's tag from "leaf" to "hitleaf",
// and the helpers rely on this to tell what can still be picked from what is falling. The plant
// bed and both sunflowers are played past their last plant or petal, where the counter returns to
// 0 and a new bed or set appears. The tree is checked against a table of switches, then with its
// lists cut short.
constexpr const char* kSoft = "pulse 80 40";

// Objects marked for removal still turn up in the walk, so they are left out here.
int countNamed(World& w, const std::string& name) {
    int n = 0;
    w.forEachObject([&](Object& o) { n += o.name == name && !o.pendingRemoval(); });
    return n;
}

int countSounds(const ToyHarness& h, const std::string& clip) {
    const std::vector<std::string> s = h.soundsStarted();
    return static_cast<int>(std::count(s.begin(), s.end(), clip));
}

// The petals of the flower still tagged "leaf", lowest first: plucking bottom-up keeps falling petals out of
// the way of the next ray.
std::vector<Object*> petalsBottomUp(World& w) {
    std::vector<Object*> out;
    w.forEachObject([&](Object& o) {
        // Inactive petals cannot be hit and plucked ones have another tag, so what remains is what
        // a tap could still pick.
        if (o.tag == "leaf" && o.activeInHierarchy() && !o.pendingRemoval()) out.push_back(&o);
    });
    std::sort(out.begin(), out.end(), [](Object* a, Object* b) { return a->position().y < b->position().y; });
    return out;
}

} // namespace

// [SECTION] plant bed

TEST(PlantBed, EachPlantFallsApartOnceWithARustleAndAPulse) {
    ToyHarness h("PlantBed");
    Object* plant = h.get("Plant5");
    ASSERT_NE(plant, nullptr);
    // The position is copied now because the part starts to fall once the plant is pressed.
    const Vec3 before = plant->child(0)->position();
    h.press("Plant5");
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"leaf/rustle"});
    EXPECT_EQ(h.pulses(), std::vector<std::string>{kSoft});
    EXPECT_FALSE(plant->get<BoxCollider>()->enabled());
    // The finger resting on it picks it no more.
    h.frames(20);
    h.release();
    EXPECT_EQ(h.component<plantScripts>("PlantBed")->countObj, 1);
    EXPECT_EQ(h.pulses().size(), 1u);
    // Every part must be a free body under gravity. A kinematic one would stay where it is.
    for (Object* part : plant->children()) {
        auto* body = part->get<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isKinematic);
        EXPECT_TRUE(body->useGravity);
    }
    EXPECT_LT(plant->child(0)->position().y, before.y - 0.05f) << "its parts drop";
}

// Fresh install: cycles store 1, 2, ... 8, then 2, 3; each bed reloads 3 s after its ninth plant.
TEST(PlantBed, NinthPlantReloadsThreeSecondsLaterAndCountsTheCycle) {
    ToyHarness h("PlantBed");
    Log::clear();
    // What is stored after each cycle. After 8 the value goes back to 2 and not to 1, so the ninth
    // cycle gives 2 and the tenth 3.
    const int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 2, 3};
    for (int cycle = 0; cycle < 10; ++cycle) {
        SCOPED_TRACE(cycle);
        for (int i = 1; i <= 9; ++i)
            h.tap("Plant" + std::to_string(i));
        // The counter is already back at 0 right after the ninth tap, while the old bed is still
        // shown.
        EXPECT_EQ(h.component<plantScripts>("PlantBed")->countObj, 0);
        EXPECT_EQ(prefs().getInt("myObjVal"), expected[cycle]);
        // The pointer identifies the old bed: finding the same object at 2.9 s means the scene has
        // not been replaced.
        Object* first = h.get("Plant1");
        EXPECT_FALSE(first->get<BoxCollider>()->enabled());
        h.seconds(2.9f);
        EXPECT_EQ(h.find("Plant1"), first) << "not reloaded before 3 s";
        // 2.9 + 0.2 = 3.1 s, so the two waits close in on the 3 s delay from both sides.
        h.seconds(0.2f);
        ASSERT_NE(h.find("Plant1"), nullptr);
        // Freshness is judged by the collider, which the picked plant had lost. Comparing
        // addresses would prove little, since a new object may get the old one's.
        EXPECT_TRUE(h.get("Plant1")->get<BoxCollider>()->enabled()) << "a fresh bed";
    }
    EXPECT_TRUE(Log::contains("value is 1"));
    EXPECT_TRUE(Log::contains("value is 8"));
}

// [SECTION] sunflowers

TEST(Sunflower, TwoFingersPluckTwoPetalsInOneFrame) {
    ToyHarness h("Sunflower");
    const Vec2 a = h.screenOf("Petal1"), b = h.screenOf("Petal15");
    // Both fingers are put down before the single step, so the toy sees them in the same frame.
    h.w.input().setPointer(true, a);
    h.w.input().setTouch(1, true, b);
    h.w.step();
    EXPECT_EQ(h.text("Total"), "2");
    EXPECT_EQ(countSounds(h, "leaf/pluck"), 2);
    EXPECT_EQ(h.pulses(), (std::vector<std::string>{kSoft, kSoft}));
    int plucked = 0;
    // Counted by tag so that two different petals must have been hit. One petal hit twice would
    // give 1.
    h.w.forEachObject([&](Object& o) { plucked += o.tag == "hitleaf"; });
    EXPECT_EQ(plucked, 2);
}

TEST(Sunflower, APluckedPetalSpinsDropsAndIsGone) {
    ToyHarness h("Sunflower");
    Object* petal = h.get("Petal8");
    const Vec3 at = petal->position();
    // Follows the petal to its removal. The raw pointer is used only while this still holds.
    Ref<Object> ref(petal);
    h.tap("Petal8");
    EXPECT_EQ(petal->tag, "hitleaf");
    EXPECT_TRUE(tweens(h.w).isTweening(petal)) << "its spin";
    h.seconds(1.0f);
    ASSERT_TRUE(ref);
    EXPECT_LT(petal->position().y, at.y - 1.0f);
    // 1.0 + 1.4 = 2.4 s, just past the removal at 2.3 s.
    h.seconds(1.4f);
    EXPECT_FALSE(ref) << "removed 2.3 s after the pluck";
}

TEST(Sunflower, TheTwentyNinthPluckGrowsASetAtOnceAndTheThirtiethCountsOne) {
    ToyHarness h("Sunflower");
    auto* toy = h.component<sunFlower>("Sunflower");
    std::vector<Object*> petals = petalsBottomUp(h.w);
    ASSERT_EQ(petals.size(), 29u);
    // Stops one short of the full 29, to show that the set is not replaced too early.
    for (int i = 0; i < 28; ++i)
        h.tap(*petals[static_cast<size_t>(i)]);
    EXPECT_EQ(toy->count, 28);
    EXPECT_EQ(countNamed(h.w, "PetalSet"), 1);
    // Pressed and not tapped, so the checks see the state before the finger is lifted.
    h.press(*petals[28]);
    // The count belongs to the present set and starts again, while the total runs on: 0 and 29
    // here, then 1 and 30 after the next pluck.
    EXPECT_EQ(toy->count, 0);
    EXPECT_EQ(toy->total, 29);
    EXPECT_EQ(countNamed(h.w, "PetalSet"), 2) << "a fresh set in the frame of the 29th pluck";
    h.release();
    // The fresh set has scaled in, and the plucked petals that fell across it are gone.
    h.seconds(2.4f);
    std::vector<Object*> fresh = petalsBottomUp(h.w);
    // The old petals carry the other tag by now, so 29 means exactly one full new set.
    ASSERT_EQ(fresh.size(), 29u);
    h.tap(*fresh[0]);
    EXPECT_EQ(toy->count, 1);
    EXPECT_EQ(h.text("Total"), "30");
}

// Two fingers taking the last two petals in one frame grow the fresh set, and two more on it count 2.
TEST(Sunflower, TwoFingersOnTheLastTwoPetalsGrowAFreshSet) {
    ToyHarness h("Sunflower");
    auto* toy = h.component<sunFlower>("Sunflower");
    std::vector<Object*> petals = petalsBottomUp(h.w);
    ASSERT_EQ(petals.size(), 29u);
    // 27 taps leave two petals, so the two fingers together bring the count to 29 in one frame.
    for (int i = 0; i < 27; ++i)
        h.tap(*petals[static_cast<size_t>(i)]);
    h.seconds(2.5f); // the plucked ones are gone
    h.w.input().setPointer(true, h.screenOf(*petals[27]));
    h.w.input().setTouch(1, true, h.screenOf(*petals[28]));
    h.w.step();
    // The second finger was set directly on the input, so it is lifted there too. release() then
    // ends the main pointer.
    h.w.input().setTouch(1, false, h.screenOf(*petals[28]));
    h.release();
    EXPECT_EQ(toy->total, 29);
    EXPECT_EQ(toy->count, 0);
    EXPECT_EQ(countNamed(h.w, "PetalSet"), 2);
    // Gives the fresh set time to scale in before its petals are aimed at.
    h.seconds(1.0f);
    std::vector<Object*> fresh = petalsBottomUp(h.w);
    ASSERT_EQ(fresh.size(), 29u);
    h.w.input().setPointer(true, h.screenOf(*fresh[0]));
    h.w.input().setTouch(1, true, h.screenOf(*fresh[1]));
    h.w.step();
    EXPECT_EQ(toy->count, 2);
    // The total carries over from the first set: 29 + 2 = 31.
    EXPECT_EQ(h.text("Total"), "31");
}

TEST(SunflowerPot, QuickPlucksDoNotRestartItsSoundAndEachLeavesPollen) {
    ToyHarness h("SunflowerPot");
    std::vector<Object*> petals = petalsBottomUp(h.w);
    ASSERT_EQ(petals.size(), 11u);
    h.tap(*petals[0]);
    h.tap(*petals[1]);
    EXPECT_EQ(h.text("Total"), "2");
    EXPECT_EQ(countSounds(h, "leaf/pluck"), 1) << "still playing: not restarted";
    // Unlike the plucks in the Sunflower scene, these give no pulse.
    EXPECT_TRUE(h.pulses().empty());
    EXPECT_EQ(countNamed(h.w, "Puff"), 2);
    // Plucked petals stay; their spin stops after 2.1 s.
    Ref<Object> first(petals[0]);
    // Past the 2.1 s after which the spin stops. The petal must still exist, so the tween ended by
    // itself and not because its target went away.
    h.seconds(2.3f);
    ASSERT_TRUE(first);
    EXPECT_FALSE(tweens(h.w).isTweening(first.get()));
}

TEST(SunflowerPot, ElevenPlucksGrowAFreshSetAtTheMarker) {
    ToyHarness h("SunflowerPot");
    std::vector<Object*> petals = petalsBottomUp(h.w);
    ASSERT_EQ(petals.size(), 11u);
    // The list was gathered before the first pluck, so petals of the fresh set cannot slip into
    // it.
    for (Object* p : petals)
        h.tap(*p);
    auto* toy = h.component<sunFlower2>("SunflowerPot");
    EXPECT_EQ(toy->count, 0);
    Object* newest = nullptr;
    h.w.forEachObject([&](Object& o) {
        // The last match wins, so this counts on the walk reaching the fresh set after the old
        // one.
        if (o.name == "PetalSet") newest = &o;
    });
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(countNamed(h.w, "PetalSet"), 2);
    // The fresh set must stand at the marker, so the distance between the two is compared with
    // nearly zero.
    const Vec3 d = newest->position() - toy->leave->position();
    EXPECT_LT(glm::length(d), 1e-4f);
    // The fallen petals go below the kill floor in time: the scene does not fill up with them.
    h.seconds(6.0f);
    int left = 0;
    h.w.forEachObject([&](Object& o) { left += o.tag == "hitleaf"; });
    EXPECT_EQ(left, 0);
}

// [SECTION] tree

TEST(Tree, EachSwitchTogglesItsLightsAndPicture) {
    // One row describes one switch. It may show or hide a light, change the pictures of up to two
    // lights, or leave either part out with -1.
    struct Case {
        const char* button;
        int light;         // the light it shows or hides, or -1
        int pictured[2];   // the lights whose picture it changes (-1 for none)
        int onPicture[2];  // lightSpr index shown by each when the switch turns on
        int offPicture[2]; // ... and when it turns off
    };
    // In the last row, btn4 turning on gives light 0 picture 1 and light 1 picture 2. Turning it
    // off gives them pictures 0 and 3.
    const Case cases[] = {
        {"btn1", 4, {-1, -1}, {0, 0}, {0, 0}},
        {"btn2", 3, {-1, -1}, {0, 0}, {0, 0}},
        {"btn3", -1, {2, -1}, {4, 0}, {5, 0}},
        {"btn4", -1, {0, 1}, {1, 2}, {0, 3}},
    };
    ToyHarness h("Tree");
    auto* toy = h.component<treeScript>("TreeToy");
    // In each pair of switch pictures, index 0 is the one for on and index 1 the one for off.
    const std::vector<std::string>* sets[4] = {&toy->sp1, &toy->sp2, &toy->sp3, &toy->sp4};
    for (int c = 0; c < 4; ++c) {
        const Case& k = cases[c];
        SCOPED_TRACE(k.button);
        SpriteRenderer* sw = h.component<SpriteRenderer>(k.button);
        EXPECT_EQ(sw->sprite, (*sets[c])[1]) << "off at start";
        // The first press turns the switch on and the second turns it off again, so one case
        // checks both columns of the table.
        for (int press = 0; press < 2; ++press) {
            const bool on = press == 0;
            h.clearRecords();
            h.tap(k.button);
            EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"clack/switch/1"});
            EXPECT_EQ(sw->sprite, (*sets[c])[on ? 0 : 1]);
            if (k.light >= 0) {
                EXPECT_EQ(toy->lights[static_cast<size_t>(k.light)]->activeSelf(), on);
            }
            for (int j = 0; j < 2; ++j) {
                // Must come before the lookups below: -1 cast to size_t would be a huge index.
                if (k.pictured[j] < 0) continue;
                const int want = on ? k.onPicture[j] : k.offPicture[j];
                EXPECT_EQ(toy->lights[static_cast<size_t>(k.pictured[j])]->get<SpriteRenderer>()->sprite,
                          toy->lightSpr[static_cast<size_t>(want)]);
            }
        }
    }
}

TEST(Tree, AnyColliderClicksButOnlySwitchesChangeTheLights) {
    ToyHarness h("Tree");
    auto* toy = h.component<treeScript>("TreeToy");
    std::vector<std::string> before;
    for (const Ref<Object>& l : toy->lights)
        before.push_back(l->get<SpriteRenderer>()->sprite + (l->activeSelf() ? "+" : "-"));
    h.tap("Tree");
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"clack/switch/1"});
    // The sky has no collider: no click.
    h.clearRecords();
    h.tap(Vec2(60.0f, 1500.0f));
    EXPECT_TRUE(h.soundsStarted().empty());
    for (size_t i = 0; i < toy->lights.size(); ++i)
        EXPECT_EQ(toy->lights[i]->get<SpriteRenderer>()->sprite + (toy->lights[i]->activeSelf() ? "+" : "-"),
                  before[i]);
}

// A scene built with short lists: the switches still click and toggle, and nothing reads past a list.
TEST(Tree, ShortListsLeaveTheMissingStepsUndone) {
    ToyHarness h("Tree");
    auto* toy = h.component<treeScript>("TreeToy");
    // From here the lists are shorter than the switches expect: btn1 has no pictures, and of the
    // lights and their pictures a few first entries remain.
    toy->sp1.clear();
    toy->sp4.resize(1);
    toy->lights.resize(2);
    toy->lightSpr.resize(1);
    const std::string btn1 = h.component<SpriteRenderer>("btn1")->sprite;
    for (const char* b : {"btn1", "btn2", "btn3", "btn4", "btn4"})
        h.tap(b);
    // With an empty list there is no picture to change to, so the old one stays although the
    // switch has toggled.
    EXPECT_EQ(h.component<SpriteRenderer>("btn1")->sprite, btn1);
    // The flag is true while the switch is off. One press makes spr1 false, and two presses bring
    // spr4 back to true.
    EXPECT_FALSE(toy->spr1);
    EXPECT_TRUE(toy->spr4) << "pressed twice";
    // Five taps give five clicks, so a missing picture or light does not hold back the sound.
    EXPECT_EQ(h.soundsStarted().size(), 5u);
    // btn4 turning off shows lightSpr[0], the one picture left.
    EXPECT_EQ(toy->lights[0]->get<SpriteRenderer>()->sprite, toy->lightSpr[0]);
}
