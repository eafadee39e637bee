// The tap-and-count toys as a player meets them: cars driven off, insects squashed, food bitten away.
#include "interaction/lifecycle.h"
#include "platform/anim/animator.h"
#include "platform/render/components.h"
#include "tests/toy_harness.h"
#include "toys/motion/hammer_box.h"
#include "toys/motion/tap_count.h"

#include <gtest/gtest.h>

#include <set>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

int tagged(World& w, std::string_view tag) {
    // The whole tag must match, so a car that became "hitcar" no longer counts as "car".
    int n = 0;
    w.forEachObject([&](Object& o) { n += o.tag == tag ? 1 : 0; });
    return n;
}

Vec2 heap(ToyHarness& h) {
    // The cars lie piled on this spot, so repeated taps here take them one after another from the
    // top.
    return h.screenOfPoint(h.get("CarSpot")->position());
}

} // namespace

// [SECTION] cars

TEST(Cars, ATappedCarCountsOnceShakesAndDrivesOffAtSixUnitsASecond) {
    ToyHarness h("Cars");
    EXPECT_EQ(h.text("Count"), "0");
    EXPECT_EQ(tagged(h.w, "car"), CarScript::kSetSize);
    // The car drawn on top is the one the tap takes.
    int top = -1;
    Object* topCar = nullptr;
    // Looks for the highest sorting order. The set is numbered upwards from kFirstOrder, so with
    // 15 cars the top one is 14 above the first.
    h.w.forEachObject([&](Object& o) {
        if (auto* s = o.get<SpriteRenderer>(); s && o.tag == "car" && s->sortingOrder > top) {
            top = s->sortingOrder;
            topCar = &o;
        }
    });
    ASSERT_NE(topCar, nullptr);
    EXPECT_EQ(top, CarScript::kFirstOrder + CarScript::kSetSize - 1);
    // The Ref turns false once the car is removed, which the last checks rely on; the plain
    // pointer would then dangle.
    Ref<Object> car(topCar);
    const Vec3 start = car->position();
    // Pressed without a release, to show that the count, the sound and the new tag all come with
    // the finger going down.
    h.press(heap(h));
    EXPECT_EQ(car->tag, "hitcar");
    EXPECT_EQ(h.text("Count"), "1");
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"car/drive"});
    EXPECT_TRUE(car->get<moveCar>()->enabled());
    EXPECT_FALSE(car->get<BoxCollider>()->enabled()) << "a car counts once";
    h.release();
    h.seconds(1.0f);
    const Vec3 moved = car->position() - start;
    EXPECT_NEAR(glm::length(moved), 6.0f, 0.3f);
    // Both vectors have length one, so 0.99 allows about 8 degrees between the path and the car's
    // up axis.
    EXPECT_GT(glm::dot(glm::normalize(moved), car->up()), 0.99f) << "along its own up axis";
    // With the second above this makes 7.9 s, and the next wait brings it to 8.1 s, so the removal
    // is pinned between the two. The time runs from the tap: untapped cars stay for good.
    h.seconds(6.9f);
    EXPECT_TRUE(car) << "still there just before 8 s";
    h.seconds(0.2f);
    EXPECT_FALSE(car) << "removed at 8 s";
    EXPECT_EQ(h.text("Count"), "1");
}

TEST(Cars, ACarTappedTwiceQuicklyCountsOnce) {
    ToyHarness h("Cars");
    // The pick gives the car in front before either tap. Its collider goes off with the first tap,
    // so the second one at the same point reaches the car beneath.
    Object* top = h.w.pick(heap(h))->object;
    const Vec2 at = h.screenOf(*top) + Vec2(0.0f, 1.0f);
    h.tap(at);
    // The next car under the finger counts, not the one already driving.
    h.tap(at);
    EXPECT_EQ(h.text("Count"), "2");
    EXPECT_EQ(top->tag, "hitcar");
    EXPECT_EQ(tagged(h.w, "hitcar"), 2);
}

TEST(Cars, ANewSetComesFiveSecondsAfterTheLastCarOnlyWhenAllFifteenWereTapped) {
    // Each pass loads a fresh scene. Fourteen taps leave one car of the set and fifteen leave
    // none, which is the only case that brings a new set.
    for (const int taps : {14, 15}) {
        ToyHarness h("Cars");
        for (int i = 0; i < taps; ++i)
            h.tap(heap(h));
        EXPECT_EQ(h.text("Count"), std::to_string(taps));
        EXPECT_EQ(tagged(h.w, "car"), CarScript::kSetSize - taps);
        // The waits end 4.9 s and then 5.1 s after the last tap, one on each side of the five
        // seconds.
        h.seconds(4.9f);
        EXPECT_EQ(tagged(h.w, "car"), CarScript::kSetSize - taps);
        h.seconds(0.2f);
        if (taps == 15)
            EXPECT_EQ(tagged(h.w, "car"), CarScript::kSetSize) << "a new set";
        else
            EXPECT_EQ(tagged(h.w, "car"), 1) << "the untapped car stays, and no set comes";
        // Long enough to show that a set is made once and not again every five seconds.
        h.seconds(20.0f);
        EXPECT_EQ(tagged(h.w, "car"), taps == 15 ? CarScript::kSetSize : 1);
    }
}

// [SECTION] insects

TEST(Insects, WalkInFromAlternatingSidesAndASquashedOneFadesAndGoesAtEightSeconds) {
    ToyHarness h("Insects");
    std::vector<Ref<Object>> seen;
    std::vector<float> sides;
    std::vector<std::string> kinds;
    // Notes each insect once, at its first sighting, with its name and the x where it came in.
    auto collect = [&] {
        h.w.forEachObject([&](Object& o) {
            if (o.tag != "insects") return;
            for (auto& r : seen)
                if (r.get() == &o) return;
            seen.emplace_back(&o);
            sides.push_back(o.position().x);
            kinds.push_back(o.name);
        });
    };
    // One frame at a time, so that the recorded x is still close to the edge where the insect was
    // made and its sign tells the side.
    while (seen.size() < 4) {
        h.frames(1);
        collect();
    }
    EXPECT_GT(sides[0], 6.0f);
    EXPECT_LT(sides[1], -6.0f);
    EXPECT_GT(sides[2], 6.0f);
    EXPECT_LT(sides[3], -6.0f);
    EXPECT_EQ(kinds, (std::vector<std::string>{"Ladybird", "Beetle", "Ant", "Ladybird"}));

    // Wait for the first one to walk well in, then squash it.
    Ref<Object> bug = seen[0];
    h.seconds(1.5f);
    ASSERT_TRUE(bug);
    const float age = 1.5f; // about: made at most a frame or two before the last collect
    h.tap(*bug);
    EXPECT_EQ(h.text("Count"), "1");
    EXPECT_EQ(h.soundsStarted().size(), 1u);
    EXPECT_FALSE(bug->get<Animator>()->enabled());
    EXPECT_FALSE(bug->get<moveObj>()->enabled());
    // Squashing takes at most 0.2 s and flattens the insect completely in z while x ends at 0.8.
    h.seconds(0.2f);
    EXPECT_NEAR(bug->localScale().x, 0.8f, 1e-3f);
    EXPECT_NEAR(bug->localScale().z, 0.0f, 1e-3f);
    const Vec3 at = bug->position();
    // The fade is over 4.3 s after the squash, for the insect and its child alike, yet the object
    // itself must still exist.
    h.seconds(4.1f);
    EXPECT_EQ(bug->position(), at) << "stays where it was squashed";
    EXPECT_NEAR(bug->get<SpriteRenderer>()->color.w, 0.0f, 1e-3f);
    EXPECT_NEAR(bug->child(0)->get<SpriteRenderer>()->color.w, 0.0f, 1e-3f);
    EXPECT_EQ(bug->child(0)->get<SpriteRenderer>()->sortingOrder, 2);
    EXPECT_TRUE(bug);
    // This comes to 2.5 s. Only about 6.8 s have then passed since the squash, so a removal timed
    // from the tap would not have happened yet; the eight seconds run from the making.
    h.seconds(8.0f - age - 4.3f + 0.3f);
    EXPECT_FALSE(bug) << "removed 8 s after it was made";
}

// [SECTION] bites

TEST(Bites, FifteenBitesFinishAFoodAndTheFoodsComeRoundInTurn) {
    ToyHarness h("Bites");
    auto* eater = h.component<eatScript>("Eater");
    auto* food = h.component<SpriteRenderer>("Food");
    Object* marks = h.get("BiteMarks");
    // Starts with the food already on the plate, so five finished courses leave six entries.
    std::vector<std::string> served{food->sprite};
    const Vec2 at = h.screenOf("Food");
    // Five courses over four foods make the list wrap round: the order is 0, 1, 2, 3, 0, 1.
    for (int course = 0; course < 5; ++course) {
        for (int bite = 1; bite <= 14; ++bite) {
            // The bites walk along the food from 51 pixels left of its middle to 66 pixels right
            // of it.
            h.tap(at + Vec2(static_cast<float>(bite * 9 - 60), 0.0f));
            ASSERT_EQ(h.text("Count"), std::to_string(bite));
        }
        EXPECT_EQ(marks->childCount(), 14);
        // Only pressed, so that the frame of the fifteenth bite can be looked at before another
        // one passes. The count still reads 15 here and goes to 1 with the next bite.
        h.press(at);
        // In that one frame: the 15th shows, the next food is served and its plate is clear.
        EXPECT_EQ(h.text("Count"), "15");
        EXPECT_NE(food->sprite, served.back());
        // Visible marks are counted instead of children, because in this frame the old marks may
        // still hang under the parent. After the release the parent must be empty.
        int shown = 0;
        for (Object* m : marks->children())
            shown += m->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 0);
        h.release();
        EXPECT_EQ(marks->childCount(), 0);
        served.push_back(food->sprite);
    }
    const std::vector<std::string>& foods = eater->eatSp;
    ASSERT_EQ(foods.size(), 4u);
    EXPECT_EQ(served, (std::vector<std::string>{foods[0], foods[1], foods[2], foods[3], foods[0], foods[1]}));
    h.clearRecords();
    h.tap(at);
    EXPECT_EQ(h.text("Count"), "1");
    EXPECT_EQ(h.soundsStarted().size(), 1u);
}

// [SECTION] hammer box

TEST(HammerBox, TheMalletGoesToTheTappedButtonAndTheBallTakesItsColour) {
    struct Case {
        const char* button;
        Vec3 over;
    };
    const Case cases[] = {{"redButton", Boxmanager::kOverRed},
                          {"blueButton", Boxmanager::kOverBlue},
                          {"yellowButton", Boxmanager::kOverYellow},
                          {"greenButton", Boxmanager::kOverGreen}};
    int taps = 0;
    ToyHarness h("HammerBox");
    Object* hammer = h.get("Hammer");
    for (const Case& c : cases) {
        h.clearRecords();
        Object* button = h.get(c.button);
        // Taken before the press, because the button gets a new colour half a second after its tap
        // and the ball must have the old one.
        const MaterialRef colour = button->get<MeshRenderer>()->material;
        h.press(c.button);
        EXPECT_EQ(h.text("Count"), std::to_string(++taps));
        EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"hammer/2"});
        EXPECT_EQ(h.pulses(), std::vector<std::string>{"pulse 20 40"});
        h.release();
        h.frames(4); // 0.1 s: over the button
        EXPECT_NEAR(glm::length(hammer->position() - c.over), 0.0f, 1e-3f) << c.button;
        h.frames(8); // struck at 0.2 s: a ball is out
        Object* ball = nullptr;
        h.w.forEachObject([&](Object& o) {
            if (o.name == "Ball") ball = &o;
        });
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->get<MeshRenderer>()->material, colour) << c.button;
        // The mallet rests over the red button, whichever one it struck. It is back while the
        // button is still down; the button rises a little later.
        h.seconds(0.4f);
        EXPECT_NEAR(glm::length(hammer->position() - Boxmanager::kOverRed), 0.0f, 1e-3f) << "back at rest";
        EXPECT_LT(button->localPosition().y, 0.0f) << "sunk in";
        h.seconds(0.25f);
        EXPECT_NEAR(button->localPosition().y, Boxmanager::kButtonUp, 1e-3f);
        // The search above keeps the last "Ball" it meets, so the ball of this round has to be
        // gone before the next.
        h.seconds(9.0f); // the ball shrinks away
    }
}

TEST(HammerBox, TwoQuickTapsPopTwoBallsEachInItsOwnButtonsColour) {
    ToyHarness h("HammerBox");
    const MaterialRef red = h.get("redButton")->get<MeshRenderer>()->material;
    const MaterialRef green = h.get("greenButton")->get<MeshRenderer>()->material;
    // Each blow must remember its own button. If the colour were looked up from the latest tap
    // when the mallet lands, both balls would come out green.
    h.tap("redButton");
    h.tap("greenButton"); // before the first blow lands
    h.seconds(0.5f);
    std::vector<MaterialRef> balls;
    h.w.forEachObject([&](Object& o) {
        if (o.name == "Ball") balls.push_back(o.get<MeshRenderer>()->material);
    });
    EXPECT_EQ(balls, (std::vector<MaterialRef>{red, green}));
    EXPECT_EQ(h.text("Count"), "2");
}

TEST(HammerBox, AButtonTakesAColourOfTheListHalfASecondAfterItsTap) {
    ToyHarness h("HammerBox");
    auto* box = h.component<Boxmanager>("HammerBox");
    // Compares materials by identity, so two equal-looking colours still count as different
    // entries.
    std::set<Material*> list;
    for (auto& m : box->matColors)
        list.insert(m.get());
    std::set<Material*> seen;
    for (int i = 0; i < 12; ++i) {
        h.tap("blueButton");
        // Just past the half second at which the button changes, so each round reads the colour
        // its own tap brought.
        h.seconds(0.55f);
        Material* now = h.get("blueButton")->get<MeshRenderer>()->material.get();
        EXPECT_TRUE(list.count(now));
        seen.insert(now);
    }
    EXPECT_GT(seen.size(), 2u);
}

// [SECTION] scenes with a list left empty do nothing instead of reading past it

TEST(TapToys, EmptyListsAndIndicesOutsideThemDoNothing) {
    {
        ToyHarness h("Cars");
        auto* cars = h.component<CarScript>("CarHeap");
        cars->cars.clear();
        cars->creatCars();
        EXPECT_EQ(tagged(h.w, "car"), CarScript::kSetSize);
    }
    {
        ToyHarness h("Insects");
        auto* stream = h.component<insectScript>("InsectStream");
        // The list holds three kinds, so 7 is far outside. The index goes back to 0, the first
        // insect is made, and the index moves on to 1.
        stream->countIns = 7;
        stream->createInsects();
        EXPECT_EQ(stream->countIns, 1) << "an index past the list starts again at the first";
        stream->insects.clear();
        stream->createInsects();
        stream->hitS.clear();
        // Nothing is expected afterwards: getting through two seconds with an empty list is the
        // check.
        h.seconds(2.0f);
    }
    {
        ToyHarness h("Bites");
        auto* eater = h.component<eatScript>("Eater");
        const std::string shown = h.component<SpriteRenderer>("Food")->sprite;
        eater->eatSp.clear();
        eater->eatS.clear();
        // Fifteen bites finish the food though there is no other to serve: the picture stays,
        // while the count and the marks are cleared as usual.
        for (int i = 0; i < 15; ++i)
            h.tap("Food");
        EXPECT_EQ(h.component<SpriteRenderer>("Food")->sprite, shown);
        EXPECT_EQ(eater->count, 0);
        EXPECT_EQ(h.get("BiteMarks")->childCount(), 0);
    }
    {
        ToyHarness h("HammerBox");
        auto* box = h.component<Boxmanager>("HammerBox");
        box->matColors.clear();
        box->btns.resize(2);
        const MaterialRef green = h.get("greenButton")->get<MeshRenderer>()->material;
        h.tap("greenButton");
        h.tap("blueButton");
        // Goes past the recolouring at half a second. With no colours to choose from the button
        // keeps its own, and both taps are still counted.
        h.seconds(1.0f);
        EXPECT_EQ(h.get("greenButton")->get<MeshRenderer>()->material, green);
        EXPECT_EQ(h.text("Count"), "2");
    }
}
