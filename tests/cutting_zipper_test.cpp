// The zipper through its real scene: the slider's drag opens the tapes, completion makes the next zipper.
#include "platform/audio/audio.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "shell/stored_values.h"
#include "tests/toy_harness.h"
#include "toys/cutting/zipper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fb {
namespace {

using testing::ToyHarness;

struct Zipper : ToyHarness {
    Zipper() : ToyHarness() {}
    void start() {
        load("Zipper");
        frames(2);
    }
    // The zipper made last (the live one).
    Object* current() {
        Object* last = nullptr;
        for (Object* r : w.roots())
            if (r->get<sliderScript>() && !r->pendingRemoval()) last = r;
        return last;
    }
    int zippers() {
        int n = 0;
        for (Object* r : w.roots())
            n += r->get<sliderScript>() != nullptr;
        return n;
    }
    Object* slider(Object* zipper) { return zipper->findChild("Frame/zip2"); }
    float opening(Object* zipper) {
        return zipper->findChild("Frame/right")->get<SkinnedMeshRenderer>()->getBlendShapeWeight(0);
    }
    MaterialRef tapeLook(Object* zipper) {
        return zipper->findChild("Frame/left")->get<SkinnedMeshRenderer>()->material;
    }
    float dist() { return w.sceneState<sandKnifeShared>().dist; }
    // Finger on the current slider's middle, then to a height the slider is to reach.
    void grab() { press(screenOfPoint(slider(current())->position())); }
    void pullTo(float worldY) {
        Vec3 at = slider(current())->position();
        at.y = worldY;
        moveTo(screenOfPoint(at));
    }
    std::string count() { return w.find("zipScript")->get<Script2>()->count->text; }
};

TEST(Zipper, TheOpeningFollowsTheSlidersHeightAcrossReleaseAndRepress) {
    Zipper z;
    z.start();
    Object* zip = z.current();
    z.grab();
    z.pullTo(7.0f);
    const float y1 = z.slider(zip)->position().y;
    EXPECT_NEAR(z.dist(), 8.0f * (11.1f - y1), 1e-3f);
    EXPECT_FLOAT_EQ(z.opening(zip), z.dist());
    EXPECT_EQ(z.slider(zip)->localPosition().x, -1.499939f) << "held on its rail";
    z.release();
    z.grab();
    z.pullTo(6.0f);
    z.pullTo(8.0f); // back up a little: the opening follows
    const float y2 = z.slider(zip)->position().y;
    EXPECT_NEAR(z.dist(), 8.0f * (11.1f - y2), 1e-3f);
    z.release();
}

TEST(Zipper, TheSliderSoundsWhileItMovesPulsesEveryFrameAndStopsOnRelease) {
    Zipper z;
    z.start();
    z.grab();
    EXPECT_TRUE(z.soundsStarted().empty()) << "not moved yet";
    z.pullTo(9.0f);
    z.pullTo(8.5f);
    EXPECT_EQ(z.soundsStarted(), std::vector<std::string>{"zipper"});
    EXPECT_EQ(z.pulses().size(), 3u) << "a light pulse each frame of the drag";
    z.release();
    EXPECT_FALSE(z.slider(z.current())->get<AudioSource>()->isPlaying());
}

TEST(Zipper, APressElsewhereStartsNoDrag) {
    Zipper z;
    z.start();
    z.press(Vec2(200.0f, 900.0f));
    z.moveTo(Vec2(200.0f, 400.0f));
    EXPECT_EQ(z.dist(), 0.0f);
    EXPECT_TRUE(z.pulses().empty());
    EXPECT_FALSE(z.slider(z.current())->get<sandKnife>()->dragging());
}

TEST(Zipper, CompletionOnceAbove75ThenTheNextZipperTheCountHalfASecondLater) {
    Zipper z;
    z.start();
    Object* old = z.current();
    EXPECT_EQ(z.count(), "1");
    z.grab();
    z.pullTo(2.2f); // 8 x 8.9 = 71: not yet
    z.frames(2);
    EXPECT_EQ(z.zippers(), 1);
    z.pullTo(1.0f);
    z.frames(1);
    EXPECT_EQ(z.zippers(), 2);
    EXPECT_EQ(z.dist(), 0.0f);
    EXPECT_FALSE(old->get<sliderScript>()->doIt);
    EXPECT_FALSE(z.slider(old)->get<sandKnife>()->enabled());
    // Still held past the threshold: nothing more happens.
    z.pullTo(0.5f);
    z.frames(3);
    EXPECT_EQ(z.zippers(), 2);
    EXPECT_EQ(z.count(), "1");
    z.seconds(0.5f);
    EXPECT_EQ(z.count(), "2");
    z.release();
    z.seconds(0.6f);
    EXPECT_EQ(z.zippers(), 1) << "the old one is gone a second after";
    EXPECT_NE(z.current(), old);
}

// The finished zipper lives a second more, its slider still named "zip2": dragging the new one opens the new
// one's own tapes.
TEST(Zipper, TheNewZipperOpensItselfInTheOldOnesLastSecond) {
    Zipper z;
    z.start();
    Object* old = z.current();
    z.grab();
    z.pullTo(1.0f);
    z.release();
    z.frames(1);
    const float oldOpening = z.opening(old);
    Object* fresh = z.current();
    ASSERT_NE(fresh, old);
    z.grab();
    z.pullTo(8.0f);
    EXPECT_GT(z.opening(fresh), 0.0f);
    EXPECT_FLOAT_EQ(z.opening(old), oldOpening);
    z.release();
}

TEST(Zipper, ColoursComeFromTheStoredIndexAndAdvanceOnlyAtCompletion) {
    struct Case {
        int stored;
        int shown;
        int next;
    };
    // Six colours; a stored index outside them shows colour 0 and advances as if 0 was read.
    const std::vector<Case> cases = {{0, 0, 1}, {2, 2, 3}, {5, 5, 0}, {9, 0, 1}, {-3, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Zipper z;
        prefs().setInt(keys::zipVal, c.stored);
        z.start();
        sliderScript* s = z.current()->get<sliderScript>();
        ASSERT_EQ(s->mymat.size(), 6u);
        EXPECT_EQ(z.tapeLook(z.current()), s->mymat[c.shown]);
        EXPECT_EQ(prefs().getInt(keys::zipVal), c.stored) << "not advanced at start";
        z.grab();
        z.pullTo(1.0f);
        z.release();
        EXPECT_EQ(prefs().getInt(keys::zipVal), c.next);
        EXPECT_EQ(z.tapeLook(z.current()), s->mymat[c.next]);
    }
}

// Three colours and a stored 2: this zipper shows 2, the next one 0.
TEST(Zipper, WithThreeColoursAStoredTwoShowsTwoThenZero) {
    Zipper z;
    prefs().setInt(keys::zipVal, 2);
    z.start();
    // A zipper of three colours, made the way the scene's are.
    sliderScript* s = z.current()->get<sliderScript>();
    const std::vector<MaterialRef> three(s->mymat.begin(), s->mymat.begin() + 3);
    Object* made = z.w.instantiate(
        [three](Object& root) {
            auto* script = root.add<sliderScript>();
            script->mymat = three;
            Object* tape = root.world().create("tape", &root);
            tape->add<SkinnedMeshRenderer>();
            script->zip1 = tape;
        },
        Vec3(0.0f));
    EXPECT_EQ(made->child(0)->get<SkinnedMeshRenderer>()->material, three[2]);
    made->get<sliderScript>()->moveSlider();
    EXPECT_EQ(prefs().getInt(keys::zipVal), 0);
}

} // namespace
} // namespace fb
