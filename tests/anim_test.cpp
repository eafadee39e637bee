#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/render/components.h"

#include <gtest/gtest.h>

using namespace fb;

namespace {

constexpr float kDt = 0.1f;

// A button that idles (a looping bob) and, while "pressIt" holds, plays a one-shot press that sinks its cap
// and fires "pressed" at its end; it goes back to idle once the press is over and "pressIt" is off.
struct ButtonFixture : ::testing::Test {
    World w;
    Object* root = nullptr;
    Object* cap = nullptr;
    Animator* anim = nullptr;
    int pressed = 0;
    std::vector<std::string> seen;

    void SetUp() override {
        root = w.create("Button");
        cap = w.create("Cap", root);
        auto idle = std::make_shared<AnimationClip>();
        idle->name = "Idle";
        idle->loop = true;
        idle->curve("Cap", AnimProperty::PositionY, {{0, 0}, {0.5f, 0.1f}, {1, 0}}).event(0.25f, "bob");
        auto press = std::make_shared<AnimationClip>();
        press->name = "Press";
        press->curve("Cap", AnimProperty::PositionY, {{0, 0}, {0.5f, -0.5f}})
            .curve("Cap", AnimProperty::RotationX, {{0, 0}, {0.5f, 30}})
            .event(0.0f, "start")
            .event(0.5f, "pressed");
        auto c = std::make_shared<AnimatorController>();
        c->addParameter("pressIt");
        c->addState("Idle", idle);
        c->addState("Press", press);
        c->addTransition("Idle", "Press").when("pressIt");
        c->addTransition("Press", "Idle").when("pressIt", false).afterExit(1.0f);
        anim = root->add<Animator>();
        anim->controller = c;
        // The component was enabled before its controller was set: it takes it up at first use.
        anim->onEvent("bob", [this] { seen.push_back("bob"); });
        anim->onEvent("start", [this] { seen.push_back("start"); });
        anim->onEvent("pressed", [this] {
            ++pressed;
            seen.push_back("pressed");
        });
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            w.step(kDt);
    }
};

} // namespace

TEST_F(ButtonFixture, BoolParameterDrivesStatesAndClipsPoseLinearly) {
    steps(1);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_NEAR(cap->localPosition().y, 0.02f, 1e-5f);

    anim->setBool("pressIt", true);
    steps(1); // the transition is taken this frame and the press advances by one frame
    EXPECT_EQ(anim->currentState(), "Press");
    EXPECT_NEAR(cap->localPosition().y, -0.1f, 1e-5f);
    EXPECT_NEAR(cap->localEulerAngles().x, 6.0f, 1e-3f);
    steps(2);
    EXPECT_NEAR(cap->localPosition().y, -0.3f, 1e-5f);
    steps(5); // past the end: the one-shot holds its last pose, and its end event ran once
    EXPECT_NEAR(cap->localPosition().y, -0.5f, 1e-5f);
    EXPECT_NEAR(cap->localEulerAngles().x, 30.0f, 1e-3f);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(anim->currentState(), "Press"); // still held by pressIt

    anim->setBool("pressIt", false);
    steps(1);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "pressed"}));
}

TEST_F(ButtonFixture, LoopingEventsRepeatEachCycleAndPlayRestarts) {
    steps(26); // 2.6 s of the 1 s idle loop: its event at 0.25 ran three times
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "bob"), 3);

    seen.clear();
    EXPECT_TRUE(anim->play("Press"));
    EXPECT_NEAR(cap->localPosition().y, 0.0f, 1e-6f); // posed at its start at once
    steps(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(anim->play("Press", 0.5f)); // from halfway: the start event is behind it
    seen.clear();
    steps(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"pressed"}));

    Log::clear();
    EXPECT_FALSE(anim->play("Nope"));
    EXPECT_TRUE(Log::contains("Nope"));
}

TEST_F(ButtonFixture, DisablingStopsAndEnablingStartsAfresh) {
    anim->setBool("pressIt", true);
    steps(2);
    ASSERT_EQ(anim->currentState(), "Press");
    anim->setEnabled(false);
    const float y = cap->localPosition().y;
    steps(5);
    EXPECT_EQ(cap->localPosition().y, y);
    EXPECT_EQ(pressed, 0);

    anim->setEnabled(true);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FALSE(anim->getBool("pressIt")); // parameters back to their defaults
    steps(1);
    EXPECT_EQ(anim->currentState(), "Idle");

    // An event that switches its own animator off ends that frame's events.
    anim->onEvent("start", [this] { anim->setEnabled(false); });
    anim->play("Press");
    steps(10);
    EXPECT_EQ(pressed, 0);
}

TEST(Animator, BlendShapeSpriteAndActiveTracksAreUnclamped) {
    World w;
    Object* o = w.create("Bubble");
    auto* skin = o->add<SkinnedMeshRenderer>();
    auto* sprite = o->add<SpriteRenderer>();
    Object* glow = w.create("Glow", o);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Pop";
    clip->curve("", AnimProperty::BlendShape, {{0, 0}, {1, 109}}, 0)
        .curve("", AnimProperty::Alpha, {{0, 1}, {1, 0.25f}})
        .curve("Glow", AnimProperty::Active, {{0, 0}, {0.5f, 1}})
        .sprite("", {{0, "circle"}, {0.6f, "star"}});
    o->add<Animator>()->controller = AnimatorController::single(clip);
    for (int i = 0; i < 4; ++i)
        w.step(0.1f);
    EXPECT_NEAR(skin->getBlendShapeWeight(0), 43.6f, 1e-3f);
    EXPECT_EQ(sprite->sprite, "circle");
    EXPECT_FALSE(glow->activeSelf());
    for (int i = 0; i < 8; ++i)
        w.step(0.1f);
    EXPECT_NEAR(skin->getBlendShapeWeight(0), 109.0f, 1e-3f);
    EXPECT_NEAR(sprite->color.w, 0.25f, 1e-5f);
    EXPECT_EQ(sprite->sprite, "star");
    EXPECT_TRUE(glow->activeSelf());
}
