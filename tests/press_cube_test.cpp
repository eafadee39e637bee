// The fidget cube played through its scene: every part by its rule, the alternations, the joystick, the
// spinner, the pop face and the turning of the cube itself.
#include "platform/gesture/gesture.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "tests/toy_harness.h"
#include "toys/press/fidget_cube.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fb {
namespace {

using testing::ToyHarness;

constexpr const char* kSoft = "pulse 80 40";

struct Cube {
    ToyHarness toy{"FidgetCube"};
    Object* cube = toy.get("FidgetCube");
    fidgetScript* script = cube->get<fidgetScript>();
    DragToTurn* turn = cube->get<DragToTurn>();

    // Shows a face to the player: its outward normal in the cube's frame.
    void face(Vec3 normal) {
        cube->setRotation(fromToRotation(normal, {0.0f, 0.0f, -1.0f}));
        toy.frames(1);
    }
};

bool near(Vec3 a, Vec3 b, float eps = 1e-3f) {
    return glm::length(a - b) < eps;
}
bool facing(Quat q, Vec3 euler) {
    return std::abs(glm::dot(q, quatFromEuler(euler))) > 0.9995f;
}

TEST(FidgetCube, EachPartAnswersItsTapByItsRule) {
    struct Case {
        const char* part;
        Vec3 face;         // shown to the player first
        const char* sound; // "" for none
        bool pulse;
        float after; // seconds to wait before `check`
        std::function<bool(Cube&, Object*)> check;
    };
    const Vec3 front{0, 0, -1}, top{0, 1, 0}, right{1, 0, 0}, left{-1, 0, 0}, back{0, 0, 1};
    const std::vector<Case> cases = {
        {"Push button", back, "click/hard/1", true, 0.2f,
         [](Cube&, Object* p) {
             return near(p->localPosition(), {0.64f, 0.52f, 0.9f});
         }},
        {"object_9", left, "click/hard/2", true, 0.3f,
         [](Cube& c, Object* p) {
             return near(p->localPosition(), {24.1f, 102.3f, -26.0f}) && !c.script->press;
         }},
        {"pCylinder10", left, "clack/rocker/1", true, 0.3f,
         [](Cube& c, Object* p) {
             return facing(p->localRotation(), {25, 0, 0}) && !c.script->rotate1;
         }},
        {"Pop5", right, "pop/soft/3", true, 0.0f,
         [](Cube&, Object* p) {
             return !p->get<BoxCollider>()->enabled() &&
                    p->get<SkinnedMeshRenderer>()->getBlendShapeWeight(0) > 0.0f;
         }},
        {"bttn 1 (2)", top, "slide/1", true, 0.4f,
         [](Cube& c, Object* p) {
             return near(p->localPosition(), {0.415f, -1.043f, 1.35f}) && !c.script->btn1;
         }},
        {"spinner", back, "", false, 0.1f,
         [](Cube&, Object* p) {
             return glm::length(p->get<Rigidbody>()->angularVelocity()) > 1.0f &&
                    near(p->localPosition(), fidgetScript::kSpinnerPlace, 0.02f);
         }},
        {"top2", front, "whirr", true, 0.3f,
         [](Cube&, Object* p) {
             return !facing(p->localRotation(), {-90, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        Cube cube;
        cube.face(c.face);
        Object* part = cube.toy.get(c.part);
        cube.toy.clearRecords();
        cube.toy.press(*part);
        // In the frame of the tap: the sound, the pulse, and the cube held still.
        EXPECT_EQ(cube.toy.soundsStarted(),
                  c.sound[0] ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
        EXPECT_EQ(cube.toy.pulses(), c.pulse ? std::vector<std::string>{kSoft} : std::vector<std::string>{});
        EXPECT_FALSE(cube.turn->enabled());
        cube.toy.release();
        EXPECT_TRUE(cube.turn->enabled()) << "free again at the release";
        cube.toy.seconds(c.after);
        EXPECT_TRUE(c.check(cube, part));
    }
}

TEST(FidgetCube, SwitchesAlternateAndEachSliderKeepsItsOwnState) {
    Cube c;
    c.face({-1, 0, 0});
    Object* sw = c.toy.get("object_9");
    Object* rocker = c.toy.get("pCylinder10");
    const Vec3 first{24.1f, 102.3f, -26.0f}, second{27.5f, 95.6f, -27.2f};
    for (int i = 0; i < 3; ++i) {
        c.toy.tap(*sw);
        c.toy.seconds(0.3f);
        EXPECT_TRUE(near(sw->localPosition(), i % 2 == 0 ? first : second)) << i;
        c.toy.tap(*rocker);
        c.toy.seconds(0.3f);
        EXPECT_TRUE(facing(rocker->localRotation(), {i % 2 == 0 ? 25.0f : -25.0f, 0, 0})) << i;
    }

    c.face({0, 1, 0});
    struct Tap {
        const char* slider;
        Vec3 to;
    };
    // "bttn 1 (2)" starts the other way round; taps on one never change what the next tap on another does.
    const Tap taps[] = {{"bttn 1 (1)", {0.056f, -0.317f, 1.672f}}, {"bttn 1", {-0.363f, -0.377f, 1.642f}},
                        {"bttn 1 (1)", {0.0f, -1.1f, 1.32f}},      {"bttn 1 (2)", {0.415f, -1.043f, 1.35f}},
                        {"bttn 1", {-0.398f, -1.11f, 1.316f}},     {"bttn 1 (2)", {0.47f, -0.39f, 1.65f}}};
    for (const Tap& t : taps) {
        SCOPED_TRACE(t.slider);
        Object* s = c.toy.get(t.slider);
        c.toy.tap(*s);
        c.toy.seconds(0.35f);
        EXPECT_TRUE(near(s->localPosition(), t.to));
    }
}

TEST(FidgetCube, TheJoystickFollowsTheHeldFingerAndRestsOnRelease) {
    Cube c;
    Object* stick = c.script->base1.get();
    // Each held frame tweens it again towards the zone under the finger, so it closes in within a few
    // frames.
    c.toy.press(c.toy.screenOf("btn2"));
    c.toy.frames(30);
    EXPECT_TRUE(facing(stick->localRotation(), {-5, 110, 60}));
    c.toy.moveTo(c.toy.screenOf("btn4"));
    c.toy.frames(30);
    EXPECT_TRUE(facing(stick->localRotation(), {-15, 130, 85}));
    c.toy.moveTo(Vec2(60.0f, 200.0f)); // off the cube, still held: it keeps leaning
    c.toy.frames(8);
    EXPECT_TRUE(facing(stick->localRotation(), {-15, 130, 85}));
    c.toy.release();
    c.toy.frames(8);
    EXPECT_TRUE(facing(stick->localRotation(), fidgetScript::kJoystickRest));
}

TEST(FidgetCube, EverySpinnerTapKicksAgainFromItsPlace) {
    Cube c;
    c.face({0, 0, 1});
    Object* spin = c.toy.get("spinner");
    auto* body = spin->get<Rigidbody>();
    c.toy.tap(*spin);
    c.toy.frames(2);
    const float once = glm::length(body->angularVelocity());
    EXPECT_GT(once, 0.5f);
    spin->setLocalPosition(fidgetScript::kSpinnerPlace + Vec3(0.05f, 0.0f, 0.0f));
    c.toy.tap(*spin);
    EXPECT_TRUE(near(spin->localPosition(), fidgetScript::kSpinnerPlace, 0.02f));
    c.toy.frames(2);
    EXPECT_GT(glm::length(body->angularVelocity()), once * 1.3f) << "a second kick adds to the spin";
}

TEST(FidgetCube, APopFaceBubbleCannotBePressedWhileItMoves) {
    Cube c;
    c.face({1, 0, 0});
    Object* bubble = c.toy.get("Pop5");
    const Vec2 at = c.toy.screenOf(*bubble);
    auto weight = [&] { return bubble->get<SkinnedMeshRenderer>()->getBlendShapeWeight(0); };
    c.toy.press(at);
    EXPECT_EQ(weight(), 10.0f) << "the first value in the frame of the tap";
    c.toy.release();
    c.toy.seconds(0.3f);
    c.toy.clearRecords();
    c.toy.tap(at); // pushed in or rising: its collider is off
    EXPECT_TRUE(c.toy.pulses().empty());
    // Ten values in, 0.2 s, 51 values out, then it is armed again.
    c.toy.seconds(1.2f);
    EXPECT_TRUE(bubble->get<BoxCollider>()->enabled());
    EXPECT_EQ(weight(), -1.0f);
    c.toy.tap(at);
    EXPECT_EQ(c.toy.pulses(), std::vector<std::string>{kSoft});
}

TEST(FidgetCube, ADragOnEmptySpaceTurnsTheCubeUntilTheFingerPassesOverAPart) {
    Cube c;
    const Quat start = c.cube->rotation();
    const Vec2 empty{300.0f, 160.0f}; // below the cube
    c.toy.press(empty);
    c.toy.moveTo(empty + Vec2(120.0f, 0.0f));
    c.toy.moveTo(empty + Vec2(240.0f, 0.0f));
    EXPECT_LT(std::abs(glm::dot(start, c.cube->rotation())), 0.999f) << "turned";
    // Over a part: it stops, and stays stopped for the rest of this drag even off the cube again.
    c.toy.moveTo(c.toy.screenOf("top1"));
    const Quat held = c.cube->rotation();
    c.toy.moveTo(c.toy.screenOf("top1") + Vec2(40.0f, 0.0f));
    c.toy.moveTo(empty);
    EXPECT_GT(std::abs(glm::dot(held, c.cube->rotation())), 0.99999f);
    c.toy.release();
    c.toy.press(empty);
    c.toy.moveTo(empty + Vec2(150.0f, 0.0f));
    EXPECT_LT(std::abs(glm::dot(held, c.cube->rotation())), 0.999f) << "a new drag turns it again";
    c.toy.release();
}

} // namespace
} // namespace fb
