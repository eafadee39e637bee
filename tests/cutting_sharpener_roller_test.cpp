// The pencil sharpener and the roller cutter through their real scenes.
#include "interaction/lifecycle.h"
#include "platform/render/components.h"
#include "platform/render/particles.h"
#include "platform/tween/tween.h"
#include "tests/toy_harness.h"
#include "toys/cutting/roller.h"
#include "toys/cutting/sharpener.h"

#include <gtest/gtest.h>

#include <map>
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

// [SECTION] the roller cutter

struct Roller : ToyHarness {
    Roller() : ToyHarness("RollerCutter") {}
    rollerScript& script() { return *get("RollerCutter")->get<rollerScript>(); }
    hitRollerPin& blade() { return *get("Blade")->get<hitRollerPin>(); }
    Object* drum(int val) { return script().roller[val - 1].get(); }
    std::vector<Object*> shapes(int val) { return drum(val)->child(0)->children(); }
    int pieces() { return countNamed(w, "Piece"); }
    static bool shown(Object* shape) { return shape->get<MeshRenderer>()->enabled(); }
    // Degrees the drum turns about the world's z in `secs`.
    float turnOver(int val, float secs) {
        const Vec3 probe{1.0f, 0.0f, 0.0f};
        const Vec3 a = drum(val)->rotation() * probe;
        seconds(secs);
        const Vec3 b = drum(val)->rotation() * probe;
        return glm::degrees(std::atan2(a.x * b.y - a.y * b.x, glm::dot(a, b)));
    }
};

// Held against the spinning drum, the blade cuts: each shape it meets goes empty and is retagged, its piece
// pops out to the left under "Pieces", with the crisp cut and a light pulse each; let go, the blade draws
// back.
TEST(RollerCutter, HoldingTheBladeCutsPiecesOutOfTheDrum) {
    Roller r;
    r.press("Blade Button");
    r.frames(8);
    EXPECT_NEAR(r.get("Blade")->localPosition().x, rollerScript::kAgainst, 1e-4f);
    const int made = r.pieces();
    EXPECT_GE(made, 5) << "one of each ring is under the blade";
    int cut = 0;
    for (Object* s : r.shapes(1))
        if (s->tag == "cutter1") {
            ++cut;
            EXPECT_FALSE(Roller::shown(s));
        }
    EXPECT_EQ(cut, made);
    EXPECT_EQ(r.pulses(), std::vector<std::string>(made, "pulse 20 40"));
    ASSERT_FALSE(r.soundsStarted().empty());
    EXPECT_EQ(r.soundsStarted().front(), "cut/soap/1");
    Object* last = r.blade().myObj.get();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->parent(), r.get("Pieces"));
    r.frames(3);
    EXPECT_LT(last->get<Rigidbody>()->velocity().x, -1.0f) << "pushed to the left";
    r.release();
    r.frames(8);
    EXPECT_NEAR(r.get("Blade")->localPosition().x, rollerScript::kAway, 1e-4f);
    const int after = r.pieces();
    r.seconds(1.0f);
    EXPECT_LE(r.pieces(), after) << "nothing is cut once the blade is back";
}

// Over two turns with the blade held, no shape is cut twice before the refill zone has restored it, and every
// shape is cut and restored; fallen pieces leave, so their number stays bounded.
TEST(RollerCutter, AShapeIsCutOnceUntilTheRefillZoneRestoresIt) {
    Roller r;
    const std::vector<Object*> shapes = r.shapes(1);
    std::map<Object*, std::string> last, history;
    for (Object* s : shapes)
        last[s] = s->tag;
    r.press("Blade Button");
    int most = 0;
    for (int f = 0; f < 600; ++f) {
        r.frames(1);
        for (Object* s : shapes)
            if (s->tag != last[s]) {
                history[s] += s->tag == "cutter1" ? 'c' : 'r';
                last[s] = s->tag;
            }
        most = std::max(most, r.pieces());
    }
    for (Object* s : shapes) {
        SCOPED_TRACE(history[s]);
        EXPECT_EQ(history[s].find("cc"), std::string::npos) << "cut twice in one turn";
        EXPECT_NE(history[s].find("cr"), std::string::npos) << "cut and restored";
        if (s->tag == "cutter") {
            EXPECT_TRUE(Roller::shown(s));
        }
    }
    EXPECT_LT(most, 90) << "fallen pieces leave the scene";
}

// A drum button shows that drum alone with every shape ready to see, spins it at the one speed however often
// it is chosen, and the blade cuts its shape; a number past the drums changes nothing.
TEST(RollerCutter, DrumChoiceShowsAllItsShapesAndKeepsOneSpin) {
    Roller r;
    const float turn = r.turnOver(1, 1.0f);
    EXPECT_NEAR(turn, 72.0f, 1.5f);
    // Cut a few on drum 1, then choose it again: visible again, but still spent until the refill zone.
    r.press("Blade Button");
    r.frames(8);
    r.release();
    r.frames(8);
    std::vector<Object*> spent;
    for (Object* s : r.shapes(1))
        if (s->tag == "cutter1") spent.push_back(s);
    ASSERT_FALSE(spent.empty());
    for (int k = 0; k < 3; ++k)
        r.click("Star Button");
    for (Object* s : r.shapes(1))
        EXPECT_TRUE(Roller::shown(s));
    for (Object* s : spent)
        EXPECT_EQ(s->tag, "cutter1");
    EXPECT_NEAR(r.turnOver(1, 1.0f), 72.0f, 1.5f) << "chosen again, not faster";

    r.shapes(2).front()->get<MeshRenderer>()->setEnabled(false);
    r.shapes(2).front()->get<Collider>()->setEnabled(false);
    r.click("Heart Button");
    EXPECT_FALSE(r.drum(1)->activeSelf());
    EXPECT_TRUE(r.drum(2)->activeSelf());
    EXPECT_FALSE(r.drum(3)->activeSelf());
    for (Object* s : r.shapes(2)) {
        EXPECT_TRUE(Roller::shown(s));
        EXPECT_TRUE(s->get<Collider>()->enabled());
    }
    EXPECT_NEAR(r.turnOver(2, 1.0f), 72.0f, 1.5f);
    r.press("Blade Button");
    r.frames(8);
    Object* piece = r.blade().myObj.get();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->get<MeshRenderer>()->material->name, "Heart Piece");
    r.release();

    for (int val : {0, 4, -1}) {
        SCOPED_TRACE(val);
        r.script().selectVal(val);
        EXPECT_EQ(r.w.sceneState<rollerScriptShared>().rollerVal, 2);
        EXPECT_TRUE(r.drum(2)->activeSelf());
        EXPECT_FALSE(r.drum(1)->activeSelf());
    }
}

// A drum with no piece to drop: the blade leaves its shapes alone, silently.
TEST(RollerCutter, ADrumWithoutAPieceIsNotCut) {
    Roller r;
    r.blade().pin.pop_back();
    r.click("Circle Button");
    r.clearRecords();
    r.press("Blade Button");
    r.frames(30);
    EXPECT_EQ(r.pieces(), 0);
    EXPECT_TRUE(r.soundsStarted().empty());
    EXPECT_TRUE(r.pulses().empty());
    for (Object* s : r.shapes(3)) {
        EXPECT_EQ(s->tag, "cutter");
        EXPECT_TRUE(Roller::shown(s));
    }
}

} // namespace
} // namespace fb
