// Soap, pipe slicing and pipe dicing through their scenes: what a cut does to a piece, that a piece counts
// once, and each controller's stages and timings.
#include "interaction/drag.h"
#include "platform/physics/physics.h"
#include "tests/toy_harness.h"
#include "toys/cutting/blade_cutting.h"

#include <gtest/gtest.h>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

// Counts active objects only, and counts them afresh on each call, so a piece that a tool retags
// leaves one count and joins the other.
int tagged(World& w, const char* tag) {
    return static_cast<int>(w.findAllWithTag(tag).size());
}

// Runs the trigger of the tool `tool` on `piece`, as a contact beginning would.
void touch(World& w, Object* tool, Object* piece) {
    // The callback runs directly, with no physics step, so a test can check the retagged piece
    // before any frame passes.
    w.deliver(*tool, [&](Behaviour& b) { b.onTriggerEnter(*piece); });
}

TEST(BladeTriggers, EachToolHandsItsPieceToPhysicsOnceWithItsSoundAndPulse) {
    struct Case {
        const char* scene;
        const char* tool;
        const char* pieceTag;
        const char* cutTag;
        const char* clip;
        const char* pulse;
    } cases[] = {
        {"SoapCutting", "knife", "soap", "hitsoap", "cut/soap/1", "pulse 20 40"},
        {"PipeSlicing", "knife", "pipe", "hitpipe", "cut/sand/1", "pulse 80 40"},
        {"PipeDicing", "blade", "pipe", "hitpipe", "cut/sand/3", "pulse 80 40"},
    };
    // Each case gets its own harness, so counters and recorded sounds from one scene cannot leak
    // into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ToyHarness h(c.scene);
        h.seconds(1.3f); // the slicing pipe has arrived
        h.clearRecords();
        Object* piece = h.w.findWithTag(c.pieceTag);
        ASSERT_NE(piece, nullptr);
        Object* tool = h.get(c.tool);
        const int before = tagged(h.w, c.pieceTag);
        touch(h.w, tool, piece);
        EXPECT_EQ(piece->tag, c.cutTag);
        auto* rb = piece->get<Rigidbody>();
        ASSERT_NE(rb, nullptr);
        // A kinematic body ignores gravity and impulses, so both flags have to change before the
        // piece can fall away.
        EXPECT_FALSE(rb->isKinematic);
        EXPECT_TRUE(rb->useGravity);
        EXPECT_EQ(tagged(h.w, c.pieceTag), before - 1);
        EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{c.clip});
        EXPECT_EQ(h.pulses(), std::vector<std::string>{c.pulse});
        // Touched again: nothing, and no count.
        h.clearRecords();
        // The piece now carries its cut tag, and the second touch must add neither a pulse nor a
        // count.
        touch(h.w, tool, piece);
        EXPECT_TRUE(h.pulses().empty());
        // Three frames last 0.05 s, which is enough for at least two physics steps of 0.02 s to
        // act on the body.
        h.frames(3); // the impulse carries it off
        EXPECT_GT(glm::length(rb->velocity()), 0.5f);
    }
}

TEST(SoapCutting, TheBarIsShavedSliceBySliceByTheKnife) {
    ToyHarness h("SoapCutting");
    h.frames(5);
    h.drag("knife", {0.0f, -260.0f}, 30);
    const int cut = tagged(h.w, "hitsoap");
    // Without this lower bound the next check could pass as 0 == 0 when the knife missed the bar.
    EXPECT_GT(cut, 10);
    EXPECT_EQ(soapScene::soapVal(h.w), cut);
}

TEST(SoapCutting, AtEightyTheKnifeReturnsAndANewBarComes) {
    ToyHarness h("SoapCutting");
    Object* knife = h.get("knife");
    auto* scene = h.get("SoapScene")->get<soapScene>();
    // This raw pointer is only compared later, never followed, because the old bar may be gone by
    // then.
    Object* oldBar = scene->obj.get();
    // The counter is returned by reference, so the test can jump to 80 instead of cutting eighty
    // slices.
    soapScene::soapVal(h.w) = 80;
    h.frames(1);
    EXPECT_EQ(knife->get<drag_knife>(), nullptr);
    EXPECT_EQ(soapScene::soapVal(h.w), 81);
    h.seconds(0.55f);
    EXPECT_NE(scene->obj.get(), oldBar);
    EXPECT_EQ(soapScene::soapVal(h.w), 0);
    EXPECT_NEAR(knife->localPosition().y, 2.39f, 1e-4f);
    // About 1.27 s after the trigger the knife still cannot be dragged, and by about 1.47 s it
    // can.
    h.seconds(0.7f);
    EXPECT_EQ(knife->get<drag_knife>(), nullptr);
    h.seconds(0.2f);
    EXPECT_NE(knife->get<drag_knife>(), nullptr);
}

TEST(PipeSlicing, TwoPipesOneCutEachThenTheSceneStartsAgain) {
    ToyHarness h("PipeSlicing");
    Object* knife = h.get("knife");
    // The checks bracket each event: the pipe appears between 1.05 and 1.15 s, the thud falls
    // before 1.5 s, and dragging works by 2.3 s.
    h.seconds(1.05f);
    EXPECT_EQ(h.find("Pipe"), nullptr);
    h.seconds(0.1f);
    ASSERT_NE(h.find("Pipe"), nullptr);
    h.clearRecords();
    h.seconds(0.35f);
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"thud"});
    EXPECT_EQ(knife->get<drag_blade2>(), nullptr);
    h.seconds(0.8f);
    ASSERT_NE(knife->get<drag_blade2>(), nullptr);

    // The first cut: the handle comes off and the carriage takes the pipe away.
    touch(h.w, knife, h.w.findWithTag("pipe"));
    h.frames(1);
    // The count goes up by two for each pipe cut, so it reads 2 here and 4 after the second pipe.
    EXPECT_EQ(cutting2::countPipe(h.w), 2);
    EXPECT_EQ(knife->get<drag_blade2>(), nullptr);
    h.seconds(1.6f);
    EXPECT_NEAR(h.get("box")->localPosition().x, -0.14f, 1e-3f);
    h.seconds(0.9f); // the second pipe is landing, its handle not yet back
    EXPECT_EQ(knife->get<drag_blade2>(), nullptr);
    h.seconds(0.15f);
    ASSERT_NE(knife->get<drag_blade2>(), nullptr);

    touch(h.w, knife, h.w.findWithTag("pipe"));
    h.frames(1);
    EXPECT_EQ(cutting2::countPipe(h.w), 4);
    // The reload falls between about 0.92 and 1.12 s after the second cut. From then on the test
    // reads through the world, since the old knife pointer belongs to the scene that was replaced.
    h.seconds(0.9f);
    EXPECT_EQ(cutting2::countPipe(h.w), 4);
    h.seconds(0.2f);
    EXPECT_EQ(cutting2::countPipe(h.w), 0); // a fresh scene
    EXPECT_EQ(h.w.activeSceneName(), "PipeSlicing");
}

TEST(PipeDicing, TheLastPieceSlidesThePanelsOutLastFirstAndStartsAgain) {
    ToyHarness h("PipeDicing");
    EXPECT_EQ(tagged(h.w, "pipe"), Activity1::kPieces);
    Object* blade = h.get("blade");
    auto* scene = h.get("Dicing")->get<Activity1>();
    // Writing 56 straight into the counter starts the ending without dicing; one frame later the
    // blade has lost its drag component.
    Activity1::countPipe(h.w) = 56;
    h.frames(1);
    EXPECT_EQ(blade->get<drag_blade>(), nullptr);
    h.seconds(0.2f);
    EXPECT_NEAR(blade->localPosition().y, -5.24f, 1e-3f);
    h.clearRecords();
    h.seconds(0.45f);
    EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"slide/3"});
    // The last panel moves first.
    EXPECT_NE(scene->part2.back()->localPosition().z, 0.0f);
    // An exact zero shows that the first panel has not begun to move while the last one is already
    // sliding.
    EXPECT_EQ(scene->part2.front()->localPosition().z, 0.0f);
    h.seconds(1.6f);
    EXPECT_NEAR(scene->part2.front()->localPosition().z, -0.8f, 1e-3f);
    h.seconds(0.5f);
    // The restart also resets the counter from 56 to 0. The blade and scene pointers must not be
    // used after this wait.
    EXPECT_EQ(Activity1::countPipe(h.w), 0);
}

} // namespace
