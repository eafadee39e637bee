// The button toys played through their scenes: the board, the light switch, the push buttons, the picture
// tiles, the pad, the bump bars and the capsule.
#include "platform/core/log.h"
#include "platform/render/components.h"
#include "platform/tween/tween.h"
#include "scenes/common/palette.h"
#include "tests/toy_harness.h"
#include "toys/press/button_board.h"
#include "toys/press/push_buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fb {
namespace {

using testing::ToyHarness;
using Strings = std::vector<std::string>;

// The harness gives each pulse as one line of text, so the tests compare whole strings. A change
// in either number makes them fail.
constexpr const char* kSoft = "pulse 80 40";
constexpr const char* kLight = "pulse 20 40";
constexpr const char* kMedium = "pulse 40 120";

bool facing(Quat q, Vec3 euler) {
    // q and -q stand for the same rotation, hence the absolute value. For unit quaternions the dot
    // product is the cosine of half the angle between them, so 0.9999 lets through a difference of
    // about 1.6 degrees.
    return std::abs(glm::dot(q, quatFromEuler(euler))) > 0.9999f;
}
MaterialRef materialOf(Object* o) {
    return o->get<Renderer>()->material;
}

TEST(ButtonBoard, EachZoneAnswersByItsStateInTurn) {
    ToyHarness toy("ButtonBoard");
    auto* b = toy.w.findComponent<ButtonsScript>();
    Object* r2 = b->btn2.get();
    Object* r3 = b->btn3.get();
    struct Case {
        const char* zone;
        Object* rocker;   // the rocker that may turn
        float turnBy;     // degrees about its own x, 0: no turn
        const char* clip; // "" for none
        const char* pulse;
    };
    // The order of the rows matters, since each one starts from the state the row before it left.
    // btn22 turns its rocker by 30, a second tap there only buzzes, and btn21 then turns it back
    // by -30. The other rocker starts the other way round, so there btn31 has to come before
    // btn32.
    const Case cases[] = {
        {"btn21", r2, 0.0f, "", kSoft}, // not its zone now: only a buzz
        {"btn22", r2, 30.0f, "clack/rocker/2", kSoft},
        {"btn22", r2, 0.0f, "", kSoft},
        {"btn21", r2, -30.0f, "clack/rocker/2", kSoft},
        {"btn32", r3, 0.0f, "", kSoft},
        {"btn31", r3, -30.0f, "clack/rocker/2", kSoft},
        {"btn32", r3, 30.0f, "clack/rocker/2", kSoft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // Rotation and material are read before the tap, so each row is judged by what changed and
        // not by a fixed pose.
        const Quat before = c.rocker->localRotation();
        const MaterialRef look = materialOf(c.rocker);
        toy.clearRecords();
        toy.tap(c.zone);
        toy.seconds(0.2f);
        EXPECT_EQ(toy.soundsStarted(), c.clip[0] ? Strings{c.clip} : Strings{});
        EXPECT_EQ(toy.pulses(), Strings{c.pulse});
        // Multiplying on the right turns the rocker about its own x axis. For a row with 0 degrees
        // the result is the old rotation itself, and an unwanted turn of 30 degrees would give a
        // dot product of about 0.966 and fail.
        const Quat expected = before * quatFromEuler({c.turnBy, 0.0f, 0.0f});
        EXPECT_GT(std::abs(glm::dot(c.rocker->localRotation(), expected)), 0.9999f);
        if (c.turnBy == 0.0f) {
            EXPECT_EQ(materialOf(c.rocker), look) << "no new colour";
        }
    }

    // The latching button: in, then over-travel and out; a medium pulse and a lamp colour each time.
    Object* latch = b->btn1.get();
    toy.clearRecords();
    toy.tap("btn1");
    toy.seconds(0.1f);
    EXPECT_NEAR(latch->localPosition().y, 50.26f, 1e-3f);
    EXPECT_EQ(toy.pulses(), Strings{kMedium});
    EXPECT_EQ(toy.soundsStarted(), Strings{"click/hard/3"});
    // Any material from the list will do; the test does not fix which one the lamp takes.
    EXPECT_NE(std::find(b->obj1Mat.begin(), b->obj1Mat.end(), materialOf(b->obj1.get())), b->obj1Mat.end());
    toy.tap("btn1");
    toy.seconds(0.3f);
    EXPECT_NEAR(latch->localPosition().y, 44.09589f, 1e-3f);
    // press1 is true again once the button has come back out, so it does not mean that the button
    // is in.
    EXPECT_TRUE(b->press1);
}

TEST(ButtonBoard, AMomentaryButtonIsReleasedByAnyRelease) {
    ToyHarness toy("ButtonBoard");
    auto* b = toy.w.findComponent<ButtonsScript>();
    Object* btn = b->btn4.get();
    const Vec3 rest = btn->localPosition();
    toy.clearRecords();
    toy.press("btn4");
    // The flag holds only while the finger is down; the release below clears it although the
    // finger has left the button by then.
    EXPECT_TRUE(b->countPress1);
    EXPECT_EQ(toy.soundsStarted(), Strings{"click/hard/4"});
    EXPECT_EQ(toy.pulses(), Strings{kSoft});
    toy.frames(6);
    EXPECT_GT(btn->localPosition().z, rest.z) << "pushed in";
    toy.moveTo(Vec2(40.0f, 40.0f)); // released far away
    toy.release();
    EXPECT_FALSE(b->countPress1);
    toy.seconds(0.3f);
    EXPECT_NEAR(btn->localPosition().z, rest.z, 1e-3f);
    EXPECT_FALSE(b->countPress2 || b->countPress3);
}

TEST(LightSwitch, OffIsDimInTheFirstColourAndEachOnShowsTheNext) {
    ToyHarness toy("LightSwitch");
    auto* s = toy.w.findComponent<OnoffScript>();
    Light* light = s->cam->get<Light>();
    const int n = static_cast<int>(s->camClrs.size());
    ASSERT_GE(n, 3);
    // Even taps switch off and odd taps switch on, so 2n taps show each colour once. With 3
    // colours, taps 1, 3 and 5 give the indices 1, 2 and 0, which includes the step back to the
    // start.
    for (int i = 0; i < 2 * n; ++i) {
        SCOPED_TRACE(i);
        toy.clearRecords();
        toy.tap("buttonOnOff");
        // One tap gives two pulses in this order: the soft one belongs to the button, the medium
        // one comes with a touch on any collider, as the tap on the plate shows further down.
        EXPECT_EQ(toy.pulses(), (Strings{kSoft, kMedium}));
        EXPECT_EQ(toy.soundsStarted(), Strings{"clack/switch/1"});
        if (i % 2 == 0) {
            EXPECT_EQ(light->intensity, 0.1f);
            EXPECT_EQ(light->color, s->camClrs[0]);
        } else {
            EXPECT_EQ(light->intensity, 1.0f);
            EXPECT_EQ(light->color, s->camClrs[static_cast<size_t>((i / 2 + 1) % n)]);
        }
    }
    // Any other collider: only the medium pulse. Empty space: nothing.
    toy.clearRecords();
    toy.tap(toy.screenOfPoint(toy.get("Plate")->position() + Vec3(0.0f, 0.9f, -0.1f)));
    EXPECT_EQ(toy.pulses(), Strings{kMedium});
    toy.clearRecords();
    toy.tap(Vec2(60.0f, 900.0f));
    EXPECT_TRUE(toy.pulses().empty());

    // One colour: always that one, bright on and dim off. None: the light keeps its colour.
    s->camClrs = {palette::mint};
    // The loop above ended with the light on, so the first tap here dims it. With one colour the
    // next index is (0 + 1) % 1, which is 0 again.
    for (float want : {0.1f, 1.0f, 0.1f, 1.0f}) {
        toy.tap("buttonOnOff");
        EXPECT_EQ(light->intensity, want);
        EXPECT_EQ(light->color, palette::mint);
    }
    // Two taps go through both off and on with nothing to choose from. The light must keep mint,
    // and the index must stay at 0.
    s->camClrs.clear();
    toy.tap("buttonOnOff");
    toy.tap("buttonOnOff");
    EXPECT_EQ(light->color, palette::mint);
    EXPECT_EQ(s->colorVal, 0);
}

TEST(PushButtons, TheLastPressedButtonComesOutOnEachRelease) {
    ToyHarness toy("PushButtons");
    Object* red = toy.get("RedButton");
    Object* yellow = toy.get("YellowButton");
    toy.tap(Vec2(40.0f, 40.0f)); // a release with nothing pressed moves nothing
    EXPECT_FALSE(tweens(toy.w).isTweening(red) || tweens(toy.w).isTweening(yellow));

    toy.clearRecords();
    toy.press(*red);
    EXPECT_EQ(toy.soundsStarted(), Strings{"click/hard/1"});
    EXPECT_EQ(toy.pulses(), Strings{kSoft});
    // Positions are read only after the short travel has had time to end; earlier the button would
    // be somewhere between its two ends.
    toy.seconds(0.15f);
    EXPECT_FLOAT_EQ(red->localPosition().z, hitBtn::kPressedZ);
    toy.release();
    toy.seconds(0.15f);
    EXPECT_FLOAT_EQ(red->localPosition().z, hitBtn::kRestZ);

    toy.tap(*yellow);
    toy.seconds(0.15f);
    EXPECT_FLOAT_EQ(yellow->localPosition().z, hitBtn::kRestZ);
    // Puts the button out of place by hand. Without this it would already be at rest, and the next
    // release would show no difference whether it moved the button or not.
    yellow->setLocalPosition({yellow->localPosition().x, yellow->localPosition().y, 3.3f});
    toy.tap(Vec2(40.0f, 40.0f)); // a later release anywhere: the last pressed goes out again
    toy.seconds(0.15f);
    EXPECT_FLOAT_EQ(yellow->localPosition().z, hitBtn::kRestZ);
    EXPECT_FLOAT_EQ(red->localPosition().z, hitBtn::kRestZ);
}

TEST(LatchButton, LatchesInAndATapMidTravelSendsItBack) {
    ToyHarness toy("LatchButton");
    auto* b = toy.w.findComponent<btnScript>();
    Object* m = toy.get("Mushroom");
    toy.clearRecords();
    toy.tap(*m);
    EXPECT_EQ(toy.soundsStarted(), Strings{"click/hard/2"});
    EXPECT_TRUE(toy.pulses().empty());
    Object* puff = toy.find("Puff");
    ASSERT_NE(puff, nullptr);
    EXPECT_FLOAT_EQ(puff->position().z, btnScript::kPuffZ);
    toy.seconds(0.15f);
    EXPECT_EQ(m->localPosition().z, b->pos2);
    // The way out starts only after a wait of 0.2 s, so the time given below has to cover the wait
    // and the travel.
    toy.tap(*m); // pushed in: out again after 0.2 s
    toy.seconds(0.35f);
    EXPECT_EQ(m->localPosition().z, b->pos1);

    toy.press(*m); // at rest: in
    toy.release();
    // No time is given between the release and this tap, so it meets the button in mid travel,
    // away from both pos1 and pos2.
    toy.tap(*m); // still on its way in: back out
    toy.seconds(0.5f);
    EXPECT_EQ(m->localPosition().z, b->pos1);
    toy.tap(*m);
    toy.seconds(0.15f);
    EXPECT_EQ(m->localPosition().z, b->pos2) << "at rest exactly, so it latches again";
}

TEST(PictureButtons, TilesSwapTheirPictureAndLog) {
    ToyHarness toy("PictureButtons");
    auto* b = toy.w.findComponent<btnSp>();
    auto sprite = [&](const char* n) { return toy.get(n)->get<SpriteRenderer>()->sprite; };
    // The log is shared and keeps its lines, so it is emptied first to make the exact comparisons
    // below hold.
    Log::clear();
    toy.tap("b1");
    EXPECT_EQ(sprite("b1"), b->mySp[0]);
    EXPECT_EQ(Log::lines(), Strings{"3"});
    toy.tap("Picture2");
    EXPECT_EQ(sprite("Picture2"), b->mySp[1]);
    EXPECT_EQ(Log::lines(), (Strings{"3", "2"}));
    toy.tap("Picture2"); // no longer "b2": nothing
    EXPECT_EQ(Log::lines().size(), 2u);
    EXPECT_TRUE(toy.soundsStarted().empty());
    EXPECT_TRUE(toy.pulses().empty());
}

TEST(TiltPad, TiltsTowardsTheHeldQuarterAndStaysTilted) {
    ToyHarness toy("TiltPad");
    Object* pad = toy.w.findComponent<hitRound>()->base1.get();
    toy.press("btn3");
    toy.seconds(0.2f);
    EXPECT_TRUE(facing(pad->localRotation(), {-15, 0, 0}));
    // The finger stays down, so the new tilt comes from moving alone. It replaces the first one:
    // the pad must face -15 about z with nothing left of the -15 about x.
    toy.moveTo(toy.screenOf("btn2"));
    toy.seconds(0.2f);
    EXPECT_TRUE(facing(pad->localRotation(), {0, 0, -15}));
    toy.release();
    toy.seconds(0.5f);
    EXPECT_TRUE(facing(pad->localRotation(), {0, 0, -15}));
    EXPECT_TRUE(toy.soundsStarted().empty());
    EXPECT_TRUE(toy.pulses().empty());
}

TEST(BumpBars, ABarWobblesThocksAndBuzzesLightly) {
    ToyHarness toy("BumpBars");
    Object* bar = toy.get("Bar2");
    const Quat rest = bar->localRotation();
    toy.tap(*bar);
    EXPECT_EQ(toy.soundsStarted(), Strings{"pop/soft/6"});
    EXPECT_EQ(toy.pulses(), Strings{kLight});
    // Read straight after the tap, while the bar is still moving. The limit is tighter than in the
    // other tests, about half a degree, so that a small wobble counts as movement and the rest
    // pose below must be met closely.
    EXPECT_LT(std::abs(glm::dot(bar->localRotation(), rest)), 0.99999f) << "wobbling";
    toy.seconds(0.5f);
    EXPECT_GT(std::abs(glm::dot(bar->localRotation(), rest)), 0.99999f);
}

TEST(Capsule, SquashesAndSettlesWithTheLowerHalfAt0523) {
    ToyHarness toy("Capsule");
    auto* c = toy.w.findComponent<capsuleActivity>();
    Object* upper = toy.get("uper");
    toy.tap(*upper);
    EXPECT_EQ(toy.soundsStarted(), Strings{"pop/hard/3"});
    EXPECT_EQ(toy.pulses(), Strings{kLight});
    // This catches the upper half pushed down, at 1.89. A further 0.6 s lets it come back up to
    // 2.5206, so reading at another moment would give a height in between.
    toy.seconds(0.42f);
    EXPECT_NEAR(upper->localPosition().y, 1.89f, 1e-3f);
    toy.seconds(0.6f);
    EXPECT_FLOAT_EQ(upper->localPosition().y, 2.5206f);
    // Only the upper half was tapped, yet the lower one must end at its own scale too, so both are
    // moved by the same tap.
    EXPECT_FLOAT_EQ(c->lowerObj->localScale().x, 0.523f);
}

} // namespace
} // namespace fb
