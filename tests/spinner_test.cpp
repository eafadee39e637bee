/*
 * Tests a spinner in three layers: the bare formulas for flicks and prices, a lone physics body,
 * and the full scene with its models, whirr and shop. A flick goes in through the world's pointer
 * input, SpinnerControl turns it into torque on a Rigidbody, and in the scene the resulting speed
 * becomes a level in SpinState that drives the whirr. Shop levels are read from the prefs when the
 * scene loads and kept in ShopLevels, whose multipliers act on later flicks, so a test has to set
 * its prefs before loading. The prefs are shared between tests, so each one that uses them starts
 * by resetting them in memory.
 */
#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "scenes/catalogue.h"
#include "toys/kit/shop.h"
#include "toys/kit/spinner.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fb;
using namespace fb::spinner;

namespace {

// One frame at 60 Hz. Physics moves in 0.02 s steps, longer than a frame, so a single frame may
// pass without a physics step.
constexpr float kDt = 1.0f / 60.0f;

// Drags the primary pointer from `from` to `to` over a few frames and lets go.
void flick(World& w, Vec2 from, Vec2 to, int frames = 6) {
    // The press gets a frame of its own, so the swipe has a definite starting point before the
    // pointer moves.
    w.input().setPointer(true, from);
    w.step(kDt);
    for (int i = 1; i <= frames; ++i) {
        // With the default 6 frames a 600-pixel drag moves 100 pixels a frame, and the last frame
        // lands exactly on `to`.
        w.input().movePointer(from + (to - from) * (static_cast<float>(i) / frames));
        w.step(kDt);
    }
    // The release is at the point the last move reached, so the swipe is exactly `to - from`.
    w.input().setPointer(false, to);
    w.step(kDt);
}

void steps(World& w, int n) {
    for (int i = 0; i < n; ++i)
        w.step(kDt);
}

// A bare spinner body on its axle, without the scene around it.
struct SpinnerBody : ::testing::Test {
    World w;

    void SetUp() override {
        resetPrefsInMemory();
        w.setFixedFrameTime(kDt);
    }

    // Builds a body that can only turn about up: position is frozen and so are the other two axes.
    // Tests that compare spin rates pass a drag of 0, so that nothing but the flicks changes the
    // speed.
    Rigidbody* spinner(const char* name, float drag = 0.2f) {
        Object* o = w.create(name);
        auto* rb = o->add<Rigidbody>();
        rb->useGravity = false;
        rb->angularDrag = drag;
        // Set well out of the way: tests compare sums and ratios of spin, which a cap reached on
        // the way would distort.
        rb->maxAngularVelocity = 200.0f;
        rb->freezePosition = glm::bvec3(true);
        rb->freezeRotation = glm::bvec3(true, false, true);
        o->add<BoxCollider>()->size = {2.0f, 0.2f, 2.0f};
        o->add<SpinnerControl>()->speedCoef = 0.5f;
        return rb;
    }
    // A second layer without a SpinnerControl, so any spin it picks up comes from another object's
    // control. The name matters: the control treats "backFidget" specially. It sits 3 units below,
    // clear of the front's thin box.
    Rigidbody* backLayer() {
        Object* o = w.create("backFidget");
        o->setPosition({0, -3, 0});
        auto* rb = o->add<Rigidbody>();
        rb->useGravity = false;
        rb->maxAngularVelocity = 200.0f;
        rb->freezePosition = glm::bvec3(true);
        rb->freezeRotation = glm::bvec3(true, false, true);
        o->add<BoxCollider>()->size = {2.0f, 0.2f, 2.0f};
        return rb;
    }
    // Spin rate about up after a 600-pixel flick to the right (or left) and the step that applies it.
    float spinAfterFlick(Rigidbody* rb, bool left) {
        const Vec2 a{240, 900}, b{840, 900};
        flick(w, left ? b : a, left ? a : b);
        // Three frames are 0.05 s, long enough to hold at least one 0.02 s physics step, which is
        // when the torque turns into speed.
        steps(w, 3);
        return rb->angularVelocity().y;
    }
};

// The real scene, built by its own builder. Loading is left to each test instead of SetUp, so that
// coins and levels can be stored first; a test may also load again to see what survives a restart.
struct SpinnerScene : ::testing::Test {
    World w;

    void SetUp() override {
        resetPrefsInMemory();
        registerGame();
        w.setFixedFrameTime(kDt);
    }

    void load() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on and fails later as well.
        ASSERT_TRUE(w.loadSceneNow("FidgetSpinner"));
        w.step(kDt);
    }
    UpgradeManager& shop() { return *w.find("Shop")->get<UpgradeManager>(); }
    Image& arrow(const char* shopButton) { return *arrowOf(w.find(shopButton)); }
    // Presses a button by name and runs one frame, so that what the press set off is done when the
    // caller looks.
    void click(const char* button) {
        Button* b = findButton(w, button);
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(clickButton(*b)) << button;
        w.step(kDt);
    }
    AudioSource& whirr() { return *w.find("FidgetSound")->get<AudioSource>(); }
    // Counts over the audio log since it began, not just the last frame: tests read a count of 1
    // that stays 1 as proof that the loop was not restarted.
    int whirrEvents(const char* kind) {
        int n = 0;
        for (const SoundEvent& e : w.system<Audio>().events())
            if (e.kind == kind && e.source == "SoundController/FidgetSound") ++n;
        return n;
    }
};

} // namespace

// [SECTION] flicks

TEST(SpinnerFlick, DirectionFollowsTheSectorsAndTheMinimumLength) {
    struct Case {
        // `before` is the direction remembered from earlier flicks and `after` the one expected;
        // true means left.
        Vec2 swipe;
        bool before, after;
    };
    // Rows start from the state that a wrong answer would change. The sector's edge lies between
    // 20 and 30 degrees off the horizontal: 110 up over 300 across is about 20 degrees and counts,
    // 175 over 300 is about 30 and does not.
    const Case cases[] = {
        {{-300, 0}, false, true},    // straight left
        {{-300, 110}, false, true},  // 20 degrees above left
        {{-300, -110}, false, true}, // 20 degrees below left
        {{300, 0}, true, false},     // straight right
        {{300, -110}, true, false},  // 20 degrees below right
        {{-300, 175}, false, false}, // 30 degrees above left: outside the sector, kept
        {{300, 175}, true, true},    // 30 degrees above right: kept
        {{0, 400}, true, true},      // vertical keeps either direction
        {{0, -400}, false, false},   {{-199, 0}, false, false}, // too short to count
        {{199, 0}, true, true},      {{-200, 0}, false, true},  // exactly the minimum counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(flickGoesLeft(c.swipe, 200.0f, c.before), c.after) << c.swipe.x << "," << c.swipe.y;
}

TEST(SpinnerFlick, LevelIsTheIntegerSpeedOverFive) {
    // The fraction is dropped, not rounded: 27.5 / 5 is 5.5 and gives level 5, and 4.99 is still
    // level 0.
    const std::pair<float, int> cases[] = {{0.0f, 0},  {4.99f, 0}, {5.0f, 1},
                                           {9.99f, 1}, {27.5f, 5}, {50.0f, 10}};
    for (auto [speed, level] : cases)
        EXPECT_EQ(spinLevel(speed), level) << speed;
}

TEST_F(SpinnerBody, FlickTorqueIsContinuousAndScalesWithLengthAndSpeedUpgrade) {
    // No drag, so the speed read a few frames later is still the one the torque gave.
    Rigidbody* rb = spinner("Spinner", 0.0f);
    steps(w, 2);
    // Read after the first steps and used below, so the expected speed follows from the body's own
    // inertia instead of a fixed number.
    const float inertia = rb->inertiaTensor().y;
    ASSERT_GT(inertia, 0.0f);

    // A right flick turns clockwise seen from above (negative about up) by T / I over one 0.02 s step.
    const float plain = spinAfterFlick(rb, false);
    // Torque is the coefficient times the pixels, 0.5 * 600 = 300; over one 0.02 s step that gives
    // 6 / inertia, with 2% allowed.
    EXPECT_NEAR(plain, -0.5f * 600.0f * 0.02f / inertia, 0.02f * std::abs(plain));

    // With the speed upgrade the torque per pixel grows by multiplier / 70.
    rb->setAngularVelocity({0, 0, 0});
    // 35 / 70 adds 0.5 to the coefficient of 0.5, so the same flick should give twice the spin.
    w.lasting<ShopLevels>().speedMultiplier = 35;
    const float upgraded = spinAfterFlick(rb, false);
    EXPECT_NEAR(upgraded / plain, (0.5f + 0.5f) / 0.5f, 0.02f);
}

TEST_F(SpinnerBody, GreaseScalesTheSceneDragDownToAFloor) {
    Rigidbody* rb = spinner("Spinner", 0.2f);
    struct Case {
        int grease;
        float drag;
    };
    // The drag is 0.2 * (1 - grease / 100), but no less than 0.05. Grease 3 gives 0.194 and 50
    // gives 0.1; 90 would give 0.02 and 250 a negative drag, so both end at the floor.
    const Case cases[] = {{0, 0.2f},   {3, 0.194f},  {50, 0.1f},  {90, 0.05f},
                          {99, 0.05f}, {100, 0.05f}, {250, 0.05f}};
    for (const Case& c : cases) {
        w.lasting<ShopLevels>().greaseMultiplier = c.grease;
        // The drag is worked out on a flick, so changing the multiplier shows nothing until one
        // has been made.
        flick(w, {100, 900}, {700, 900});
        EXPECT_NEAR(rb->angularDrag, c.drag, 1e-5f) << c.grease;
    }
    // The base stays the drag the spinner started with, not the last one set.
    w.lasting<ShopLevels>().greaseMultiplier = 0;
    // After the last case the drag is 0.05. Had that become the new base, grease 0 would leave it
    // there instead of going back to 0.2.
    flick(w, {100, 900}, {700, 900});
    EXPECT_FLOAT_EQ(rb->angularDrag, 0.2f);
}

TEST_F(SpinnerBody, ShortAndVerticalFlicksSpinTheLastRecognisedWay) {
    // Without drag a later reading can be higher only if the flick in between pushed the same way.
    Rigidbody* rb = spinner("Spinner", 0.0f);
    steps(w, 2);
    EXPECT_GT(spinAfterFlick(rb, true), 0.0f); // a long left flick sets the direction
    const float afterLeft = rb->angularVelocity().y;

    // Vertical lies outside both sectors, so the direction stays left, but the swipe's length
    // still makes torque.
    flick(w, {600, 900}, {600, 1400}); // vertical, 500 pixels
    steps(w, 3);
    const float afterVertical = rb->angularVelocity().y;
    EXPECT_GT(afterVertical, afterLeft);

    flick(w, {600, 900}, {750, 900}); // rightwards but only 150 pixels: still adds leftward spin
    steps(w, 3);
    EXPECT_GT(rb->angularVelocity().y, afterVertical);
}

TEST_F(SpinnerBody, BackLayerTurnsAgainstTheFrontOnLeftFlicksOnly) {
    Rigidbody* front = spinner("Front", 0.0f);
    Rigidbody* back = backLayer();
    // No drag here either, so a layer that gets no torque stays at exactly zero.
    back->angularDrag = 0.0f;
    steps(w, 2);

    const float right = spinAfterFlick(front, false);
    EXPECT_LT(right, 0.0f);
    EXPECT_FLOAT_EQ(back->angularVelocity().y, 0.0f);

    // Stopped first, so the left flick starts from rest like the right one and the two can be
    // compared as mirror images.
    front->setAngularVelocity({0, 0, 0});
    const float left = spinAfterFlick(front, true);
    EXPECT_NEAR(left, -right, 1e-3f * std::abs(right));
    EXPECT_LT(back->angularVelocity().y, 0.0f);
}

// The control acts on its own body and, by name, on the back layer; here both are the same body.
// With T for one flick's torque, a right flick gives -T twice and a left flick gives +T and -T.
TEST_F(SpinnerBody, ASpinnerNamedBackFidgetGetsARightFlickTwice) {
    Rigidbody* plain = spinner("Spinner", 0.0f);
    steps(w, 2);
    const float once = spinAfterFlick(plain, false);
    // Both spinners listen to the same pointer, so the first is switched off to keep its flicks
    // out of the second one's reading.
    plain->object()->setActive(false);

    Rigidbody* self = spinner("backFidget", 0.0f);
    steps(w, 2);
    EXPECT_NEAR(spinAfterFlick(self, false), 2.0f * once, 1e-3f * std::abs(once));
    // Leftwards its own +T and the back layer's -T cancel.
    self->setAngularVelocity({0, 0, 0});
    EXPECT_NEAR(spinAfterFlick(self, true), 0.0f, 1e-4f);
}

TEST_F(SpinnerBody, EndSpinningBringsTheSpinnerToRest) {
    Rigidbody* rb = spinner("Spinner", 0.05f);
    steps(w, 2);
    rb->setAngularVelocity({0, 40, 0});
    rb->object()->get<SpinnerControl>()->EndSpinning();
    // Stopping works by raising the drag to 50, so the spinner still turns for a moment after the
    // call.
    EXPECT_FLOAT_EQ(rb->angularDrag, 50.0f);
    // Half a second. With its starting drag of 0.05 it would lose only about 1 of its 40 rad/s in
    // that time.
    steps(w, 30);
    EXPECT_LT(std::abs(rb->angularVelocity().y), 0.5f);
}

// [SECTION] the scene: spin level, whirr, models

TEST_F(SpinnerScene, WhirrFollowsTheSpinLevel) {
    load();
    Rigidbody* rb = w.find("ClassicSpinner")->get<Rigidbody>();
    EXPECT_FALSE(whirr().isPlaying());

    // Set directly to pick the level: 32 / 5 gives 6, whichever way it turns. The speed sits
    // inside the band from 30 to 35, so a frame or two of drag does not drop it a level.
    rb->setAngularVelocity({0, -32.0f, 0});
    steps(w, 2);
    // Despite its name, this field holds the level, not the speed.
    EXPECT_EQ(w.sceneState<SpinState>().angularVelocity, 6);
    EXPECT_TRUE(whirr().isPlaying());
    // The pitch is 0.2 per level: 6 gives 1.2, and 3 gives 0.6 further down.
    EXPECT_FLOAT_EQ(whirr().pitch(), 1.2f);
    EXPECT_EQ(whirrEvents("play"), 1);

    rb->setAngularVelocity({0, -17.0f, 0}); // level 3: the loop carries on, lower
    steps(w, 2);
    EXPECT_FLOAT_EQ(whirr().pitch(), 0.6f);
    EXPECT_EQ(whirrEvents("play"), 1);

    // Under 5 the level is 0, which stops the loop although the spinner is still turning slowly.
    rb->setAngularVelocity({0, -3.0f, 0});
    steps(w, 2);
    EXPECT_EQ(w.sceneState<SpinState>().angularVelocity, 0);
    EXPECT_FALSE(whirr().isPlaying());
    EXPECT_EQ(whirrEvents("stop"), 1);
}

TEST_F(SpinnerScene, AFlickSpinsTheShownModelAndItCoastsDown) {
    load();
    Rigidbody* rb = w.find("ClassicSpinner")->get<Rigidbody>();
    flick(w, {200, 1000}, {1000, 1000});
    steps(w, 3);
    const float start = -rb->angularVelocity().y;
    EXPECT_GT(start, 25.0f);
    EXPECT_LE(start, 50.0f); // the cap
    // A speed over 25 means level 5 or more.
    EXPECT_GT(w.sceneState<SpinState>().angularVelocity, 4);
    EXPECT_TRUE(whirr().isPlaying());

    steps(w, 600); // ten seconds of coasting
    const float later = -rb->angularVelocity().y;
    // Still turning the same way: drag slows the spinner but must not stop it dead or reverse it
    // within ten seconds.
    EXPECT_GT(later, 0.0f);
    EXPECT_LT(later, start * 0.5f);
}

TEST_F(SpinnerScene, ChoosingAModelResetsTheLevelAndTheWhirr) {
    load();
    Rigidbody* classic = w.find("ClassicSpinner")->get<Rigidbody>();
    classic->setAngularVelocity({0, -32.0f, 0});
    steps(w, 2);
    ASSERT_TRUE(whirr().isPlaying());

    click("TriBarButton");
    // The lookup passes over hidden models, so finding nothing here means that the classic was put
    // away, not destroyed.
    EXPECT_FALSE(w.find("ClassicSpinner"));
    EXPECT_TRUE(w.find("TriBarSpinner"));
    EXPECT_EQ(w.sceneState<SpinState>().angularVelocity, 0);
    EXPECT_FALSE(whirr().isPlaying());
    int tabClicks = 0;
    for (const SoundEvent& e : w.system<Audio>().events())
        if (e.kind == "play" && e.source == "SoundController/SwitchTabSound") ++tabClicks;
    // One choice makes one click; a button wired up twice would show as two.
    EXPECT_EQ(tabClicks, 1);

    // Back to the classic, still turning while hidden: the whirr starts again.
    click("ClassicButton");
    steps(w, 1);
    // At least 5 rather than 6, since drag may have taken the hidden spinner from 32 to just under
    // 30.
    EXPECT_GE(w.sceneState<SpinState>().angularVelocity, 5);
    EXPECT_TRUE(whirr().isPlaying());
    EXPECT_EQ(whirrEvents("play"), 2);
}

TEST_F(SpinnerScene, DualModelLayersTurnApartOnALeftFlick) {
    load();
    click("DualButton");
    Rigidbody* front = w.find("DualFront")->get<Rigidbody>();
    Rigidbody* back = w.find("backFidget")->get<Rigidbody>();
    // It has to be a left flick: a right one leaves the back layer still.
    flick(w, {1000, 1000}, {200, 1000});
    steps(w, 3);
    EXPECT_GT(front->angularVelocity().y, 5.0f);
    EXPECT_LT(back->angularVelocity().y, -5.0f);
}

TEST_F(SpinnerScene, EveryModelSitsOnScreenBetweenThePickerAndTheOpenShop) {
    load();
    Camera* cam = w.mainCamera();
    ASSERT_NE(cam, nullptr);
    auto& ui = w.system<Ui>();
    // Opened first because the models have the least room while the shop is up.
    click("ShopTab");
    // Brings the rectangles up to date with the shop that has just opened, before they are read.
    ui.layout();
    // Screen y grows upwards, so the shop's upper edge is its `max` and the lower edge of the
    // label above the models is its `min`.
    const float shopTop = ui.screenRect(*w.find("ShopBody"))->max.y;
    const float pickerBottom = ui.screenRect(*w.find("ClassicButton")->findChild("Label"))->min.y;
    // The model picker sits clear below the in-toy bar.
    ASSERT_NE(w.find("ToyBar"), nullptr);
    EXPECT_LT(ui.screenRect(*w.find("ClassicButton"))->max.y,
              ui.screenRect(*w.find("ToyBar")->findChild("Bar"))->min.y);
    for (const char* name : {"ClassicButton", "TriBarButton", "DiscButton", "DualButton"}) {
        click(name);
        w.forEachObject([&](Object& o) {
            // Skips the models not chosen, and the table and mat, which are scenery and may reach
            // past the free area. What is tested for the rest is each part's centre, not its
            // outline.
            if (!o.activeInHierarchy() || !o.get<MeshRenderer>() || o.name == "Table" || o.name == "Mat")
                return;
            const Vec3 s = cam->worldToScreen(o.position());
            EXPECT_GT(s.x, 0.0f) << o.path();
            EXPECT_LT(s.x, 1080.0f) << o.path();
            EXPECT_GT(s.y, shopTop) << o.path();
            EXPECT_LT(s.y, pickerBottom) << o.path();
        });
    }
}

// [SECTION] the shop

TEST(SpinnerShopFormulas, MultipliersAndPricesAtLevelsOneToFour) {
    // The check after the loop takes the smallest level at which n(n + 1) leaves 32 bits: 46341 *
    // 46342 = 2147534622 wraps to -2147432674, and half of that is -1073716337. The wrap comes
    // before the halving.
    struct Row {
        int level, speedMul, speedPrice, greaseMul, greasePrice;
    };
    // The speed multiplier is n(n + 1) / 2 and the grease one 3n; a price is level * multiplier *
    // 10. Level 3 gives 6 and 180 for speed, 9 and 270 for grease.
    const Row rows[] = {{1, 1, 10, 3, 30}, {2, 3, 60, 6, 120}, {3, 6, 180, 9, 270}, {4, 10, 400, 12, 480}};
    for (const Row& r : rows) {
        EXPECT_EQ(triangularMultiplier(r.level), r.speedMul);
        EXPECT_EQ(upgradePrice(r.level, triangularMultiplier(r.level)), r.speedPrice);
        EXPECT_EQ(tripleMultiplier(r.level), r.greaseMul);
        EXPECT_EQ(upgradePrice(r.level, tripleMultiplier(r.level)), r.greasePrice);
    }
    // A stored level far past any purchase wraps as 32-bit arithmetic instead of overflowing.
    EXPECT_EQ(triangularMultiplier(46341), -1073716337);
}

TEST_F(SpinnerScene, ShopStartsFromTheStoredLevelsWithTheFloor) {
    struct Row {
        int stored, level, speedMul, speedPrice, greaseMul, greasePrice;
    };
    // A stored 0, as on a fresh install, counts as level 1; from 1 up the stored level is used as
    // it is.
    const Row rows[] = {
        {0, 1, 1, 10, 3, 30}, {2, 2, 3, 60, 6, 120}, {3, 3, 6, 180, 9, 270}, {4, 4, 10, 400, 12, 480}};
    for (const Row& r : rows) {
        // Stored before loading, as the shop reads its levels when the scene starts. Each row
        // reloads into the same world, so values left by the row before must be overwritten too.
        prefs().setInt("SPEEDLEVEL", r.stored);
        prefs().setInt("GREASELEVEL", r.stored);
        prefs().setInt("RESTLESSLEVEL", r.stored);
        load();
        EXPECT_EQ(w.lasting<ShopLevels>().speedLevel, r.level);
        EXPECT_EQ(w.lasting<ShopLevels>().speedMultiplier, r.speedMul);
        EXPECT_EQ(w.lasting<ShopLevels>().speedUpgradePrice, r.speedPrice);
        EXPECT_EQ(w.lasting<ShopLevels>().greaseLevel, r.level);
        EXPECT_EQ(w.lasting<ShopLevels>().greaseMultiplier, r.greaseMul);
        EXPECT_EQ(w.lasting<ShopLevels>().greaseUpgradePrice, r.greasePrice);
        // Restless starts on the speed formula.
        EXPECT_EQ(w.lasting<ShopLevels>().restlessMultiplier, r.speedMul);
        EXPECT_EQ(w.lasting<ShopLevels>().restlessUpgradePrice, r.speedPrice);
        EXPECT_EQ(prefs().getInt("SPEEDLEVEL"), r.stored); // the floor is not written back
    }
}

TEST_F(SpinnerScene, FreshInstallShowsLevelOneAndBuysNothing) {
    load();
    click("ShopTab");
    EXPECT_EQ(w.find("Coins")->get<Text>()->text, "0 coins");
    // An arrow is hidden by its colour's alpha, not by switching its object off.
    for (const char* b : {"SpeedShopButton", "GreaseShopButton", "RestlessShopButton"})
        EXPECT_EQ(arrow(b).color.w, 0.0f) << b;
    EXPECT_EQ(w.find("SpeedLevel")->get<Text>()->text, "Level 1");
    EXPECT_EQ(w.find("PurchaseGreaseButton")->findChild("Price")->get<Text>()->text, "30");
    for (const char* b : {"PurchaseSpeedButton", "PurchaseGreaseButton", "PurchaseRestlessButton"})
        click(b);
    EXPECT_EQ(w.lasting<ShopLevels>().speedLevel, 1);
    EXPECT_EQ(w.lasting<ShopLevels>().greaseLevel, 1);
    EXPECT_EQ(w.lasting<ShopLevels>().restlessLevel, 1);
    EXPECT_EQ(prefs().getInt("COINS"), 0);
    // No arrow animation was started, since 0 coins cover none of the prices.
    EXPECT_EQ(shop().runningSequences(), 0);
}

// The coins go 165, 135, 15, 15, 5. After each purchase both the stored level and the live one are
// checked, along with the next price worked out from the new level.
TEST_F(SpinnerScene, PurchasesSpendCoinsOnceAndSkipWhatIsNotCovered) {
    prefs().setInt("COINS", 165); // enough for two grease levels, so a second listener would show
    load();
    click("ShopTab");
    click("PurchaseGreaseButton"); // 30 of 165
    EXPECT_EQ(prefs().getInt("COINS"), 135);
    EXPECT_EQ(prefs().getInt("GREASELEVEL"), 2);
    EXPECT_EQ(w.lasting<ShopLevels>().greaseMultiplier, 6);
    EXPECT_EQ(w.lasting<ShopLevels>().greaseUpgradePrice, 120);

    click("PurchaseGreaseButton"); // 120 of 135
    EXPECT_EQ(prefs().getInt("COINS"), 15);
    EXPECT_EQ(w.lasting<ShopLevels>().greaseLevel, 3);
    EXPECT_EQ(w.lasting<ShopLevels>().greaseUpgradePrice, 270);

    // A refused purchase must leave the coins, the stored level and the live level as they were.
    click("PurchaseGreaseButton"); // 270 is not covered by 15
    EXPECT_EQ(prefs().getInt("COINS"), 15);
    EXPECT_EQ(prefs().getInt("GREASELEVEL"), 3);
    EXPECT_EQ(w.lasting<ShopLevels>().greaseLevel, 3);

    click("PurchaseSpeedButton"); // 10 of 15
    EXPECT_EQ(prefs().getInt("COINS"), 5);
    EXPECT_EQ(prefs().getInt("SPEEDLEVEL"), 2);
    EXPECT_EQ(w.lasting<ShopLevels>().speedMultiplier, 3);
    EXPECT_EQ(w.lasting<ShopLevels>().speedUpgradePrice, 60);
    EXPECT_EQ(w.find("Coins")->get<Text>()->text, "5 coins");
    EXPECT_EQ(w.find("SpeedLevel")->get<Text>()->text, "Level 2");
}

// At level 2 the purchase uses the triple formula, 3 * 2 = 6 and a price of 2 * 6 * 10 = 120,
// while a scene start uses the triangular one, 3 and 60. Sharing one formula between the two paths
// would change prices that this test pins.
TEST_F(SpinnerScene, RestlessSwitchesFormulaAfterAPurchaseUntilTheSceneStartsAgain) {
    prefs().setInt("COINS", 10);
    load();
    EXPECT_EQ(w.lasting<ShopLevels>().restlessMultiplier, 1);
    EXPECT_EQ(w.lasting<ShopLevels>().restlessUpgradePrice, 10);
    click("ShopTab");
    click("PurchaseRestlessButton");
    EXPECT_EQ(prefs().getInt("COINS"), 0);
    EXPECT_EQ(prefs().getInt("RESTLESSLEVEL"), 2);
    EXPECT_EQ(w.lasting<ShopLevels>().restlessMultiplier, 6);
    EXPECT_EQ(w.lasting<ShopLevels>().restlessUpgradePrice, 120);

    load();
    EXPECT_EQ(w.lasting<ShopLevels>().restlessLevel, 2);
    EXPECT_EQ(w.lasting<ShopLevels>().restlessMultiplier, 3);
    EXPECT_EQ(w.lasting<ShopLevels>().restlessUpgradePrice, 60);
}

TEST_F(SpinnerScene, ArrowsBobWhileAffordableAndHideWhenNot) {
    prefs().setInt("COINS", 20); // speed 10 and restless 10 yes, grease 30 no
    load();
    click("ShopTab"); // opening the shop looks for affordable upgrades
    steps(w, 10);
    EXPECT_EQ(arrow("SpeedShopButton").color.w, 1.0f);
    EXPECT_EQ(arrow("RestlessShopButton").color.w, 1.0f);
    EXPECT_EQ(arrow("GreaseShopButton").color.w, 0.0f);
    EXPECT_EQ(shop().runningSequences("AnimateGreaseArrow"), 0);

    Object* a = arrow("SpeedShopButton").object();
    // The arrow moves about a fixed marker beside it, so the offset is measured from there and not
    // from an earlier arrow position.
    const Vec3 rest = w.find("SpeedShopButton")->findChild("ArrowRest")->position();
    const float bob = a->position().y - rest.y;
    // `angleSpeed` is the running phase of the bob, in radians; the arrow swings up to 3 units
    // either side of rest, on y only.
    EXPECT_NEAR(bob, 3.0f * std::sin(shop().angleSpeed), 1e-4f);
    // Without this, an arrow that never moved would pass the check above with a phase of 0.
    EXPECT_NE(bob, 0.0f);
    EXPECT_FLOAT_EQ(a->position().x, rest.x);

    // The purchase also checks again what the remaining coins cover: 10 no longer buys speed at 60
    // but still buys restless at 10.
    click("PurchaseSpeedButton"); // 10 left: speed now costs 60
    steps(w, 2);
    EXPECT_EQ(arrow("SpeedShopButton").color.w, 0.0f);
    EXPECT_EQ(shop().runningSequences("AnimateSpeedArrow"), 0);
    EXPECT_EQ(arrow("RestlessShopButton").color.w, 1.0f);

    click("PurchaseRestlessButton");
    steps(w, 2);
    EXPECT_EQ(arrow("RestlessShopButton").color.w, 0.0f);
    EXPECT_EQ(shop().runningSequences(), 0);
}

TEST_F(SpinnerScene, TwoChecksBobTheArrowTwiceAsFast) {
    prefs().setInt("COINS", 1000);
    load();
    UpgradeManager& s = shop();
    s.CheckIfUpgradeAvailable();
    steps(w, 20);
    const float once = s.angleSpeed;
    // The check advances the phase once itself and the 20 frames once each: 21 * 9 / 60 = 3.15.
    EXPECT_NEAR(once, 9.0f * kDt * 21, 1e-3f);

    s.CheckIfUpgradeAvailable(); // resets the phase, and both sequences advance it from now on
    EXPECT_EQ(s.runningSequences("AnimateSpeedArrow"), 2);
    steps(w, 20);
    // From 0 again, the new sequence advances once at the call, then two sequences run for 20
    // frames: 41 * 0.15 = 6.15. An earlier sequence is not stopped by a new check.
    EXPECT_NEAR(s.angleSpeed, 9.0f * kDt * (1 + 2 * 20), 1e-3f);
}

TEST(SpinnerPrefs, EveryAccessorPairUsesItsKey) {
    resetPrefsInMemory();
    World w;
    PrefsManager& p = *w.create("Prefs")->add<PrefsManager>();
    // On an empty store the loads give zero or empty text rather than failing.
    EXPECT_EQ(p.LoadCoinsAmount(), 0);
    EXPECT_EQ(p.LoadExitTime(), "");
    EXPECT_EQ(p.LoadSpinnerLevelFillAmount(), 0.0f);

    // Member pointers let one loop run the same checks over the integer pairs, with the key each
    // must use spelled out here and not taken from the class.
    struct IntPair {
        const char* key;
        void (PrefsManager::*save)(int32_t);
        int32_t (PrefsManager::*load)() const;
    };
    const IntPair ints[] = {
        {"COINS", &PrefsManager::SaveCoinsAmount, &PrefsManager::LoadCoinsAmount},
        {"SPEEDLEVEL", &PrefsManager::SaveSpeedLevel, &PrefsManager::LoadSpeedLevel},
        {"GREASELEVEL", &PrefsManager::SaveGreaseLevel, &PrefsManager::LoadGreaseLevel},
        {"RESTLESSLEVEL", &PrefsManager::SaveRestlessLevel, &PrefsManager::LoadRestlessLevel},
        {"MULTIPLIER", &PrefsManager::SaveMultiplierValue, &PrefsManager::LoadMultiplierValue},
        {"BESTSPINAMOUNT", &PrefsManager::SaveBestSpinAmount, &PrefsManager::LoadBestSpinAmount},
        {"SPINNERLEVEL", &PrefsManager::SaveSpinnerLevel, &PrefsManager::LoadSpinnerLevel},
    };
    // Each pair gets its own value, never 0, so a pair that used another's key or stored nothing
    // would show.
    int32_t v = 7;
    for (const IntPair& ip : ints) {
        (p.*ip.save)(v);
        EXPECT_EQ(prefs().getInt(ip.key), v) << ip.key;
        EXPECT_EQ((p.*ip.load)(), v) << ip.key;
        prefs().setInt(ip.key, v + 100); // reads go straight to the store
        EXPECT_EQ((p.*ip.load)(), v + 100) << ip.key;
        ++v;
    }

    // 0.625 is exact in binary, so plain equality holds after the round trip.
    p.SaveSpinnerLevelFillAmount(0.625f);
    EXPECT_EQ(prefs().getFloat("SPINNERFILLAMOUNT"), 0.625f);
    EXPECT_EQ(p.LoadSpinnerLevelFillAmount(), 0.625f);

    EXPECT_EQ(p.LoadSpinnerUnlocked(12), 0);
    // The number is appended to the key, and unlocking stores a 1. Spinner 1 is read as well,
    // since its key is the beginning of spinner 12's and must stay separate.
    p.SaveSpinnerUnlocked(12);
    EXPECT_EQ(prefs().getInt("SPINNERUNLOCKED12"), 1);
    EXPECT_EQ(p.LoadSpinnerUnlocked(12), 1);
    EXPECT_EQ(p.LoadSpinnerUnlocked(1), 0);

    p.SaveExitTime("2024-05-01 10:00:00");
    EXPECT_EQ(prefs().getString("EXITDATETIME"), "2024-05-01 10:00:00");
    EXPECT_EQ(p.LoadExitTime(), "2024-05-01 10:00:00");
}
