// The pencil sharpener and the roller cutter through their real scenes.
#include "interaction/lifecycle.h"
#include "platform/render/components.h"
#include "platform/render/particles.h"
#include "tests/toy_harness.h"
#include "toys/cutting/sharpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fb {
namespace {

using testing::ToyHarness;

int countNamed(World& w, std::string_view name) {
    int k = 0;
    w.forEachObject([&](Object& o) { k += o.name == name && o.activeInHierarchy() && !o.pendingRemoval(); });
    return k;
}

// [SECTION] the pencil sharpener

struct Sharpener : ToyHarness {
    Sharpener() : ToyHarness("PencilSharpener") {}
    Ref<Object> pencil() { return find("Pencil"); }
    // Pushes the pencil up by `pixels` on screen in small strokes, holding it there.
    void push(float pixels, int steps = 12) {
        const Vec2 at = screenOf("Pencil");
        press(at);
        for (int i = 1; i <= steps; ++i)
            moveTo(at + Vec2(0.0f, pixels * static_cast<float>(i) / static_cast<float>(steps)));
    }
};

// Pushed in as far as it goes, the pencil is done: a fresh one lies where the first did, and the count goes
// up, once per pencil.
TEST(PencilSharpener, EachPencilPushedHomeIsCountedAndReplaced) {
    Sharpener s;
    EXPECT_EQ(s.text("countTxt"), "0");
    const Vec3 rest = s.pencil()->position();
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        Ref<Object> old = s.pencil();
        s.push(900.0f);
        s.release();
        s.frames(2);
        EXPECT_FALSE(old) << "the sharpened pencil is gone";
        ASSERT_TRUE(s.pencil());
        EXPECT_NEAR(glm::distance(s.pencil()->position(), rest), 0.0f, 1e-4f) << "the new one lies ready";
        EXPECT_EQ(countNamed(s.w, "Pencil"), 1);
        EXPECT_EQ(s.text("countTxt"), std::to_string(n));
        EXPECT_FALSE(s.w.sceneState<sharpnerScriptFlags>().create);
        s.frames(30);
        EXPECT_EQ(s.text("countTxt"), std::to_string(n)) << "counted once";
    }
}

// Halfway in it turns, shavings fly and the blade rasps; held still the rasp stops; it never backs out.
TEST(PencilSharpener, GoingInTurnsThePencilThrowsShavingsAndRasps) {
    Sharpener s;
    Object* body = s.pencil()->findChild("Body");
    const Quat before = body->localRotation();
    const float y0 = s.pencil()->position().y;
    s.push(150.0f, 6);
    EXPECT_GT(s.pencil()->position().y, y0 + 0.3f);
    EXPECT_LT(std::abs(glm::dot(before, body->localRotation())), 0.999f) << "turned";
    EXPECT_TRUE(s.get("part1")->get<ParticleSystem>()->isPlaying());
    EXPECT_EQ(s.soundsStarted(), (std::vector<std::string>{"click/soft/2", "cut/sand/2"}));
    AudioSource* rasp = s.pencil()->findChild("Rasp")->get<AudioSource>();
    EXPECT_TRUE(rasp->isPlaying());
    s.frames(12);
    EXPECT_FALSE(rasp->isPlaying()) << "held still";
    const float high = s.pencil()->position().y;
    s.moveTo(s.screenOf("Pencil") - Vec2(0.0f, 200.0f));
    s.frames(2);
    EXPECT_NEAR(s.pencil()->position().y, high, 1e-4f) << "it only goes in";
    s.release();
    EXPECT_EQ(s.text("countTxt"), "0");
}

} // namespace
} // namespace fb
