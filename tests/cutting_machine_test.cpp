// The blade machine, pipe crushing and pipe bending through their scenes.
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/render/text.h"
#include "platform/ui/ui.h"
#include "tests/toy_harness.h"
#include "toys/cutting/workshop_pipes.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

// Plays three toy scenes through a harness that taps, drags and lets time pass, then checks the
// tags, sounds, vibration pulses and component state that result. Each test loads its own scene,
// so nothing carries over from one to the next. Sounds and pulses pile up in the harness, so a
// test that wants only the effect of its latest action clears the records first.
int tagged(World& w, const char* tag) {
    return static_cast<int>(w.findAllWithTag(tag).size());
}

int played(ToyHarness& h, const std::string& clip) {
    const auto s = h.soundsStarted();
    return static_cast<int>(std::count(s.begin(), s.end(), clip));
}

TEST(BladeMachine, OneSwingDropsTheBlockAndAFreshOneSlidesIn) {
    ToyHarness h("BladeMachine");
    h.seconds(0.5f);
    h.click("CutButton"); // still waiting for the first block
    EXPECT_EQ(played(h, "motor"), 0);
    h.seconds(0.6f);
    h.click("CutButton");
    h.click("CutButton"); // busy: ignored
    EXPECT_EQ(played(h, "motor"), 1);
    h.seconds(1.0f);
    EXPECT_EQ(tagged(h.w, "hitpiece"), 36);
    EXPECT_EQ(tagged(h.w, "piece"), 0);
    EXPECT_EQ(h.pulses().size(), 36u); // each piece counted once
    // Every blade made a half turn, from 180 to 0.
    for (Object* b : h.get("Blades")->children())
        EXPECT_NEAR(std::fmod(b->localEulerAngles().z + 1.0f, 360.0f), 1.0f, 0.5f);
    // The fresh block has all its pieces and the blades are back at 180 before the machine takes
    // clicks again: 3.2 s after the swing clickOnce is still false, one second later it is true.
    h.seconds(2.2f);
    EXPECT_EQ(tagged(h.w, "piece"), 36);
    for (Object* b : h.get("Blades")->children())
        EXPECT_NEAR(b->localEulerAngles().z, 180.0f, 0.5f);
    EXPECT_FALSE(h.get("Machine")->get<activity4>()->clickOnce);
    h.seconds(1.0f);
    EXPECT_TRUE(h.get("Machine")->get<activity4>()->clickOnce);
    EXPECT_EQ(activity4::countPiece(h.w), 0);
}

TEST(BladeMachine, ABlockShortOfThirtySixKeepsTheMachineShut) {
    ToyHarness h("BladeMachine");
    // One of the 36 goes before the first swing, so the tally can reach 35 at most and the round
    // never completes.
    h.w.destroy(h.w.findWithTag("piece"));
    h.seconds(1.1f);
    h.click("CutButton");
    h.seconds(5.0f);
    EXPECT_EQ(activity4::countPiece(h.w), 35);
    EXPECT_EQ(tagged(h.w, "piece"), 0);
    EXPECT_FALSE(h.get("Machine")->get<activity4>()->clickOnce);
}

TEST(PipeCrushing, ATapShattersAPipeOnceAndCountsIt) {
    ToyHarness h("PipeCrushing");
    Object* pipe = h.get("Pipe");
    h.tap(*pipe);
    EXPECT_EQ(pipe->tag, "pipehit");
    EXPECT_EQ(h.component<Text>("Count")->text, "1");
    EXPECT_EQ(pipe->parent(), h.get("Crushed"));
    ASSERT_EQ(h.soundsStarted().size(), 1u);
    // rfind with start position 0 can match at the very front only, so this is a prefix test:
    // whichever clip of that folder was chosen, it passes.
    EXPECT_EQ(h.soundsStarted()[0].rfind("crack/pipe/", 0), 0u);
    EXPECT_EQ(h.pulses(), std::vector<std::string>{"pulse 80 40"});
    for (Object* shard : pipe->children()) {
        EXPECT_FALSE(shard->get<Rigidbody>()->isKinematic);
        EXPECT_TRUE(shard->get<SphereCollider>()->enabled());
    }
    // The same place again, and empty space: nothing.
    h.clearRecords();
    h.tap(h.screenOfPoint(pipe->position()));
    h.tap(Vec2(60.0f, 1500.0f));
    EXPECT_EQ(h.component<Text>("Count")->text, "1");
    EXPECT_TRUE(h.pulses().empty());
    // Its shards fall out of sight; the next crush clears the empty pipe away.
    h.seconds(3.0f);
    EXPECT_EQ(pipe->childCount(), 0);
    Object* next = nullptr;
    // Takes a pipe whose screen height lies between 200 and 1700, so that the tap lands on one in
    // view; the last match wins.
    for (Object* o : h.w.findAllWithTag("pipe"))
        if (h.screenOf(*o).y > 200.0f && h.screenOf(*o).y < 1700.0f) next = o;
    ASSERT_NE(next, nullptr);
    // The Ref turns false once its object is destroyed, while the raw pointer would dangle, so it
    // is taken before the tap that clears the pipe away.
    Ref<Object> emptied = pipe;
    h.tap(*next);
    h.frames(1);
    EXPECT_FALSE(emptied);
    EXPECT_EQ(h.component<Text>("Count")->text, "2");
}

TEST(PipeBending, EachSliderBendsItsPipeAndAnyReleaseSilencesTheCreak) {
    ToyHarness h("PipeBending");
    const char* pipes[] = {"Pipe1", "Pipe2", "Pipe3"};
    const char* sliders[] = {"Slider1", "Slider2", "Slider3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        h.clearRecords();
        auto* s = h.component<Slider>(sliders[i]);
        s->setValue(40.0f + 10.0f * i);
        // Compared with the slider's own value, not with 40, 50 or 60, so the check holds whatever
        // range the slider keeps.
        EXPECT_FLOAT_EQ(h.component<SkinnedMeshRenderer>(pipes[i])->getBlendShapeWeight(0), s->value());
        EXPECT_EQ(h.soundsStarted().size(), i == 0 ? 1u : 0u); // the creak plays on, not again
        EXPECT_EQ(h.pulses(), std::vector<std::string>{"pulse 20 40"});
    }
    h.tap(Vec2(540.0f, 1700.0f)); // a release anywhere
    EXPECT_EQ(h.soundEvents().back().kind, "stop");
    // A finger dragged along a slider bends it as well.
    h.clearRecords();
    h.drag("Slider2", {250.0f, 0.0f}, 5);
    EXPECT_FLOAT_EQ(h.component<SkinnedMeshRenderer>("Pipe2")->getBlendShapeWeight(0),
                    h.component<Slider>("Slider2")->value());
    EXPECT_EQ(h.soundEvents().back().kind, "stop");
}

} // namespace
