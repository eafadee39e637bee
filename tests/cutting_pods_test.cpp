// Pea pods and melon seeds through their real scenes.
#include "platform/physics/physics.h"
#include "tests/toy_harness.h"
#include "toys/cutting/pods.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fb {
namespace {

using testing::ToyHarness;

// Drives the pea pod and melon seed scenes with simulated fingers and checks what answers: blend
// shape weights, faces, tags, sounds and pulses. How far a pod is open is read straight from the
// first blend shape of its mesh. The melon tests share a harness that finds the seeds of a slice,
// and they rely on the newest slice being the last child of its parent.
float opening(ToyHarness& h, const char* pod) {
    return h.get(pod)->get<SkinnedMeshRenderer>()->getBlendShapeWeight(0);
}

TEST(PeaPods, TwoFingersOpenTwoPodsOverTwentyFramesWithASqueakAndASoftPulseEach) {
    ToyHarness h("PeaPods");
    const Vec2 a = h.screenOf("peas1"), b = h.screenOf("peas3");
    // The second finger goes down before press, so both touches are there when the press is
    // handled and both pods start together.
    h.w.input().setTouch(1, true, b);
    h.press(a);
    EXPECT_EQ(opening(h, "peas1"), 0.0f);
    EXPECT_EQ(h.soundsStarted().size(), 2u);
    EXPECT_EQ(h.pulses(), (std::vector<std::string>{"pulse 80 40", "pulse 80 40"}));
    // The weight rises by 5 a frame: 19 frames after the press it is 19 x 5 = 95, and ten frames
    // more leave it there.
    h.frames(19);
    EXPECT_EQ(opening(h, "peas1"), 95.0f);
    EXPECT_EQ(opening(h, "peas3"), 95.0f);
    EXPECT_EQ(opening(h, "peas2"), 0.0f);
    h.frames(10);
    EXPECT_EQ(opening(h, "peas1"), 95.0f) << "and stays open";
    peasScript& toy = *h.w.findComponent<peasScript>();
    EXPECT_NEAR(toy.emoji[0]->localPosition().x, -0.15f, 1e-4f);
    EXPECT_NEAR(toy.emoji[2]->localPosition().x, -0.86f, 1e-4f);
}

TEST(PeaPods, ReleaseClosesEveryPodFacesGoHomeAndNewFacesComeAfterAFifthOfASecond) {
    // Also after a press on nothing.
    for (bool onPod : {true, false}) {
        SCOPED_TRACE(onPod);
        ToyHarness h("PeaPods");
        peasScript& toy = *h.w.findComponent<peasScript>();
        h.press(onPod ? h.screenOf("peas2") : Vec2(60.0f, 300.0f));
        h.frames(8);
        h.release();
        EXPECT_EQ(opening(h, "peas2"), 0.0f);
        EXPECT_EQ(toy.val2, 0);
        // After eight frames of opening, a series still running would lift the weight off zero in
        // this frame.
        h.frames(1);
        EXPECT_EQ(opening(h, "peas2"), 0.0f) << "the opening series stopped";
        // Faces keep their looks until 0.2 s have passed, then each takes one of the three.
        std::vector<MaterialRef> before;
        for (auto& f : toy.emoji)
            before.push_back(f->get<MeshRenderer>()->material);
        h.frames(8);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(toy.emoji[i]->get<MeshRenderer>()->material, before[i]);
        // The nine frames since the release fall short of the delay; with another 0.2 s it has
        // surely passed.
        h.seconds(0.2f);
        for (auto& f : toy.emoji) {
            const MaterialRef m = f->get<MeshRenderer>()->material;
            EXPECT_TRUE(m == toy.emojiMat[0] || m == toy.emojiMat[1] || m == toy.emojiMat[2]);
        }
        EXPECT_NEAR(toy.emoji[1]->localPosition().x, 0.43f, 1e-4f);
    }
}

TEST(PeaPods, FewerFacesOrNoSqueaksDoNothingAmiss) {
    ToyHarness h("PeaPods");
    peasScript& toy = *h.w.findComponent<peasScript>();
    toy.peasS.clear();
    // One look is left where the scene has three, and no squeak at all, so picking by a fixed
    // count would reach past the end of either list.
    toy.emojiMat.resize(1);
    h.tap("peas2");
    h.seconds(0.4f);
    EXPECT_TRUE(h.soundsStarted().empty());
    EXPECT_EQ(h.pulses().size(), 1u);
}

struct Melon : ToyHarness {
    Melon() : ToyHarness("MelonSeeds") {}
    Object* slices() { return get("Slices"); }
    // Flicked seeds carry the other tag but are still listed, so a slice gives the same number
    // before and after its seeds are flicked.
    std::vector<Object*> seedsOf(Object* slice) {
        std::vector<Object*> out;
        for (Object* s : slice->child(0)->children())
            if (s->tag == "Beej" || s->tag == "hitBeej") out.push_back(s);
        return out;
    }
    int countVal() { return w.findComponent<melonScript>()->countVal; }
};

TEST(MelonSeeds, TheFirstSliceIsThereFromTheFirstFrameWithTwentyTwoSeeds) {
    Melon m;
    ASSERT_EQ(m.slices()->childCount(), 1);
    EXPECT_EQ(m.seedsOf(m.slices()->child(0)).size(), 22u);
    EXPECT_EQ(m.countVal(), 0);
}

TEST(MelonSeeds, AHeldFingerFlicksASeedOnceWithTwoPopsAndALightPulse) {
    Melon m;
    Object* seed = m.seedsOf(m.slices()->child(0))[4];
    // Makes sure that this seed is the one met at its screen point; with another in front, the
    // press would flick the wrong one.
    ASSERT_EQ(m.w.pick(m.screenOf(*seed))->object, seed);
    m.press(*seed);
    m.frames(5); // held still
    EXPECT_EQ(seed->tag, "hitBeej");
    EXPECT_EQ(m.countVal(), 1);
    EXPECT_EQ(m.soundsStarted(), (std::vector<std::string>{"pop/hard/3", "pop/hard/3"}));
    EXPECT_EQ(m.pulses(), std::vector<std::string>{"pulse 20 40"});
    EXPECT_FALSE(seed->get<Rigidbody>()->isKinematic);
    m.frames(5);
    EXPECT_GT(seed->position().y, 0.8f) << "up it goes";
    m.release();
}

TEST(MelonSeeds, TwentyTwoFlicksBringATurnedNewSliceAndNoMoreThanThreeStay) {
    Melon m;
    std::vector<Object*> first;
    for (int slice = 0; slice < 4; ++slice) {
        Object* s = m.slices()->child(m.slices()->childCount() - 1);
        // The pointer serves for comparison only: its slice is destroyed before the loop ends, so
        // it must not be followed.
        if (slice == 0) first.push_back(s);
        // Older slices lie on the same spot: out of the way, so each press finds a seed of this one.
        for (Object* older : m.slices()->children())
            if (older != s) older->setActive(false);
        for (Object* seed : m.seedsOf(s)) {
            m.press(*seed);
            m.release();
            EXPECT_EQ(seed->tag, "hitBeej");
            seed->get<Collider>()->setEnabled(false); // in the air, it would take the next press
        }
        m.frames(1);
        for (Object* older : m.slices()->children())
            older->setActive(true);
    }
    // One slice at the start and one more after each of the four rounds would make five, so two
    // have gone.
    EXPECT_EQ(m.slices()->childCount(), 3);
    EXPECT_EQ(m.countVal(), 0);
    for (Object* s : m.slices()->children())
        EXPECT_NE(s, first[0]) << "the oldest went";
    // Slices are turned about y by whole degrees.
    const Vec3 e = m.slices()->child(2)->child(0)->localEulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, std::round(e.y), 1e-2f);
}

} // namespace
} // namespace fb
