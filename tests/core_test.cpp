// The engine core: transforms, lifecycle, removal, scenes, sequences, calls, input and camera.
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace fb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

void expectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Writes each lifecycle call into a shared journal.
struct Journal : Behaviour {
    std::vector<std::string>* out;
    std::string id;
    Journal(std::vector<std::string>* o, std::string i) : out(o), id(std::move(i)) {}
    void awake() override { out->push_back(id + ".awake"); }
    void onEnable() override { out->push_back(id + ".enable"); }
    void start() override { out->push_back(id + ".start"); }
    void update() override { out->push_back(id + ".update"); }
    void onDisable() override { out->push_back(id + ".disable"); }
    void onDestroy() override { out->push_back(id + ".destroy"); }
};

// Tests that build their own scene list leave none behind: their builders capture locals.
struct OwnSceneList {
    OwnSceneList() { SceneList::clear(); }
    ~OwnSceneList() { SceneList::clear(); }
};

} // namespace

// ---------------------------------------------------------------------------------------------------
TEST(Transform, EulerRoundTripsAndReadsBackInRange) {
    struct Case {
        Vec3 in, back;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},           {{-10, 0, 0}, {350, 0, 0}}, {{0, 90, 0}, {0, 90, 0}},
        {{30, 45, 60}, {30, 45, 60}},     {{0, -90, 0}, {0, 270, 0}}, {{0, 0, 720 + 15}, {0, 0, 15}},
        {{10, 200, 300}, {10, 200, 300}},
    };
    for (const auto& c : cases) {
        const Vec3 e = eulerFromQuat(quatFromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        expectVec(e, c.back, 2e-3f);
    }
    // A standing pin: -90 about x has the components toys read.
    const Quat pin = quatFromEuler({-90, 0, 0});
    EXPECT_NEAR(pin.x, -0.70710677f, 1e-6f);
    EXPECT_NEAR(pin.w, 0.70710677f, 1e-6f);
}

TEST(Transform, EulerOrderIsZThenXThenY) {
    // Z first, then X, then Y: (0,0,1) turned 90 about x becomes (0,-1,0)... then 90 about y stays.
    const Quat q = quatFromEuler({90, 90, 0});
    expectVec(q * Vec3(0, 0, 1), {0, -1, 0});
    expectVec(q * Vec3(1, 0, 0), {0, 0, -1});
    // Gimbal lock reads back a rotation that does the same thing.
    const Quat g = quatFromEuler({90, 30, 20});
    const Quat back = quatFromEuler(eulerFromQuat(g));
    expectVec(back * Vec3(1, 2, 3), g * Vec3(1, 2, 3), 1e-3f);
}

TEST(Transform, HierarchyWorldLocalAndAxes) {
    World w;
    Object* p = w.create("parent");
    Object* c = w.create("child", p);
    p->setLocalPosition({1, 2, 3});
    p->setLocalEulerAngles({0, 90, 0});
    p->setLocalScale({2, 2, 2});
    c->setLocalPosition({1, 0, 0});
    expectVec(c->position(), {1, 2, 1}); // +x of the parent points to world -z
    expectVec(p->right(), {0, 0, -1});
    expectVec(p->forward(), {1, 0, 0});
    expectVec(p->up(), {0, 1, 0});
    expectVec(p->inverseTransformPoint(c->position()), {1, 0, 0});
    c->setPosition({0, 0, 0});
    expectVec(c->position(), {0, 0, 0});
    // Re-parenting keeps the world pose by default.
    c->setParent(nullptr);
    expectVec(c->position(), {0, 0, 0});
    expectVec(c->eulerAngles(), {0, 90, 0}, 1e-3f);
    EXPECT_EQ(p->childCount(), 0);
}

TEST(Transform, EveryAssignmentSetsTheChangedMark) {
    World w;
    Object* o = w.create("o");
    o->hasChanged = false;
    o->setLocalPosition(o->localPosition()); // equal value still marks
    EXPECT_TRUE(o->hasChanged);
    o->hasChanged = false;
    o->setRotation(o->rotation());
    EXPECT_TRUE(o->hasChanged);
    o->hasChanged = false;
    o->setLocalScale(Vec3(1.0f));
    EXPECT_TRUE(o->hasChanged);
}

// ---------------------------------------------------------------------------------------------------
TEST(Lifecycle, SceneStartRunsEveryAwakeAndEnableBeforeAnyStart) {
    std::vector<std::string> j;
    OwnSceneList own;
    SceneList::add("A", [&](World& w) {
        w.create("a")->add<Journal>(&j, "a");
        w.create("b")->add<Journal>(&j, "b");
        Object* hidden = w.create("hidden");
        hidden->add<Journal>(&j, "h");
        hidden->setActive(false);
    });
    World w;
    ASSERT_TRUE(w.loadSceneNow("A"));
    EXPECT_EQ(j,
              (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable", "a.start", "b.start"}));
    j.clear();
    w.step(kDt);
    EXPECT_EQ(j, (std::vector<std::string>{"a.update", "b.update"}));
    j.clear();
    // An inactive object starts at its first activation; enable runs at every activation.
    w.find("a")->setActive(false);
    Object* hidden = nullptr;
    w.forEachObject([&](Object& o) {
        if (o.name == "hidden") hidden = &o;
    });
    hidden->setActive(true);
    hidden->setActive(false);
    hidden->setActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"a.disable", "h.awake", "h.enable", "h.start", "h.disable",
                                           "h.enable"}));
}

TEST(Lifecycle, RunTimeAttachTemplatesAndDisabledBehavioursStartWhenTheyShould) {
    std::vector<std::string> j;
    World w;
    Object* o = w.create("o");
    o->add<Journal>(&j, "rt"); // attached at run time: starts at once
    EXPECT_EQ(j, (std::vector<std::string>{"rt.awake", "rt.enable", "rt.start"}));
    j.clear();
    Prefab tpl = [&](Object& root) {
        root.add<Journal>(&j, "copy");
        w.create("leaf", &root)->add<Journal>(&j, "leaf");
    };
    Object* copy = w.instantiate(tpl, {1, 2, 3});
    expectVec(copy->position(), {1, 2, 3});
    EXPECT_EQ(j, (std::vector<std::string>{"copy.awake", "copy.enable", "leaf.awake", "leaf.enable",
                                           "copy.start", "leaf.start"}));
    j.clear();
    auto* b = o->add<Journal>(&j, "off");
    j.clear();
    b->setEnabled(false);
    w.step(kDt);
    EXPECT_EQ(std::count(j.begin(), j.end(), "off.update"), 0);
    // Deactivation through an ancestor disables; reactivation enables again.
    Object* parent = w.create("p");
    Object* kid = w.create("k", parent);
    kid->add<Journal>(&j, "kid");
    j.clear();
    parent->setActive(false);
    parent->setActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"kid.disable", "kid.enable"}));
}

TEST(Removal, DeferredToFrameEndAndWeakHandlesReadAsNone) {
    std::vector<std::string> j;
    World w;
    Object* parent = w.create("parent");
    Object* child = w.create("child", parent);
    child->add<Journal>(&j, "c");
    Ref<Object> ref(child);
    Ref<Journal> bref(child->get<Journal>());
    w.destroy(child);
    EXPECT_EQ(parent->childCount(), 1); // still counted until the frame ends
    EXPECT_TRUE(ref);
    w.step(kDt);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(bref);
    EXPECT_EQ(parent->childCount(), 0);
    EXPECT_EQ(j.back(), "c.destroy");

    // A delayed removal happens in the first frame past its delay.
    Object* later = w.create("later");
    Ref<Object> lref(later);
    w.destroy(later, 0.5f);
    for (int i = 0; i < 29; ++i)
        w.step(kDt);
    EXPECT_TRUE(lref);
    w.step(kDt);
    EXPECT_FALSE(lref);

    // Removing a parent takes pending children with it; their entries do not dangle.
    Object* a = w.create("a");
    Object* b = w.create("b", a);
    w.destroy(b, 1.0f);
    w.destroy(a);
    for (int i = 0; i < 90; ++i)
        w.step(kDt);
    EXPECT_EQ(w.find("a"), nullptr);
}

TEST(Removal, ComponentRemovalEndsItAtOnce) {
    std::vector<std::string> j;
    World w;
    Object* o = w.create("o");
    auto* b = o->add<Journal>(&j, "x");
    Ref<Journal> r(b);
    j.clear();
    o->remove(b);
    EXPECT_EQ(j, (std::vector<std::string>{"x.disable", "x.destroy"}));
    EXPECT_EQ(o->get<Journal>(), nullptr);
    w.step(kDt);
    EXPECT_FALSE(r);
}

TEST(Find, FirstActiveMatchInHierarchyOrder) {
    World w;
    Object* r1 = w.create("root1");
    Object* deep = w.create("dup", w.create("mid", r1));
    Object* r2 = w.create("dup");
    EXPECT_EQ(w.find("dup"), deep);
    deep->setActive(false);
    EXPECT_EQ(w.find("dup"), r2);
    r2->tag = "nail";
    w.create("n2")->tag = "nail";
    EXPECT_EQ(w.findAllWithTag("nail").size(), 2u);
    r2->setActive(false);
    EXPECT_EQ(w.findAllWithTag("nail").size(), 1u);
    EXPECT_EQ(r1->findChild("mid/dup"), deep);
}

// ---------------------------------------------------------------------------------------------------
namespace {
int gStaticCounter = 0;
} // namespace

TEST(SceneLoad, LoadAtFrameEndKeepsStaticsStoreAndKeptObjects) {
    resetPrefsInMemory();
    OwnSceneList own;
    SceneList::add("One", [](World& w) { w.create("one"); });
    SceneList::add("Two", [](World& w) { w.create("two"); });
    World w;
    w.loadSceneNow(0);
    Object* keep = w.create("keeper");
    w.keepAcrossLoads(keep);
    Ref<Object> one(w.find("one"));
    gStaticCounter = 7;
    prefs().setInt("x", 3);
    w.loadScene("Two");
    EXPECT_EQ(w.activeSceneName(), "One"); // not yet: the load happens at the end of the frame
    EXPECT_TRUE(one);
    w.step(kDt);
    EXPECT_EQ(w.activeSceneName(), "Two");
    EXPECT_EQ(w.activeSceneIndex(), 1);
    EXPECT_FALSE(one);
    EXPECT_NE(w.find("two"), nullptr);
    EXPECT_NE(w.find("keeper"), nullptr);
    EXPECT_EQ(gStaticCounter, 7);
    EXPECT_EQ(prefs().getInt("x"), 3);
    // Reload gives fresh objects.
    Ref<Object> two(w.find("two"));
    w.reloadScene();
    w.step(kDt);
    EXPECT_FALSE(two);
    EXPECT_NE(w.find("two"), nullptr);
    // Unknown names log and change nothing.
    Log::clear();
    w.loadScene("Nowhere");
    w.step(kDt);
    EXPECT_EQ(w.activeSceneName(), "Two");
    EXPECT_TRUE(Log::contains("Nowhere"));
}

// ---------------------------------------------------------------------------------------------------
namespace {
struct Seqs : Behaviour {
    std::vector<long> marks;
    Seq waits(float seconds) {
        marks.push_back(world().time().frameCount);
        co_await waitSeconds(seconds);
        marks.push_back(world().time().frameCount);
    }
    Seq frames(int n) {
        for (int i = 0; i < n; ++i) {
            marks.push_back(world().time().frameCount);
            co_await nextFrame();
        }
    }
};
} // namespace

TEST(Sequences, FirstStepNowWaitsNeverResumeInTheSameFrame) {
    World w;
    w.step(kDt);
    auto* s = w.create("s")->add<Seqs>();
    s->startSequence(s->waits(0.001f));
    ASSERT_EQ(s->marks.size(), 1u);
    EXPECT_EQ(s->marks[0], 1); // the frame of the start call
    w.step(kDt);
    ASSERT_EQ(s->marks.size(), 2u);
    EXPECT_EQ(s->marks[1], 2); // a tiny wait is the next frame
    s->marks.clear();
    s->startSequence(s->waits(0.3f)); // 18 frames of 1/60
    for (int i = 0; i < 18; ++i)
        w.step(kDt);
    EXPECT_EQ(s->marks, (std::vector<long>{2, 20}));
    s->marks.clear();
    s->startSequence(s->frames(3));
    w.step(kDt);
    w.step(kDt);
    EXPECT_EQ(s->marks, (std::vector<long>{20, 21, 22}));
}

TEST(Sequences, StopByNameAndEndWithTheirObject) {
    World w;
    Object* o = w.create("o");
    auto* s = o->add<Seqs>();
    s->startSequence(s->frames(100), "a");
    s->startSequence(s->frames(100), "a");
    s->startSequence(s->frames(100), "b");
    EXPECT_EQ(s->runningSequences("a"), 2);
    s->stopSequence("a");
    w.step(kDt);
    EXPECT_EQ(s->runningSequences(), 1);
    o->setActive(false);
    EXPECT_EQ(s->runningSequences(), 0); // deactivation ends them
    o->setActive(true);
    s->marks.clear();
    w.step(kDt);
    EXPECT_TRUE(s->marks.empty());
    s->startSequence(s->frames(100));
    w.destroy(o);
    w.step(kDt); // removed with its object: nothing dangles (ASan checks this run)
    w.step(kDt);
}

TEST(Calls, RepeatingAndDelayedCallsAndCancel) {
    World w;
    auto* b = w.create("o")->add<Seqs>();
    int rep = 0, once = 0;
    b->invokeRepeating("tick", 0.2f, 0.7f, [&] { ++rep; });
    b->invoke("later", 0.5f, [&] { ++once; });
    for (int i = 0; i < 60; ++i)
        w.step(kDt); // 1 s: ticks at 0.2, 0.9
    EXPECT_EQ(rep, 2);
    EXPECT_EQ(once, 1);
    EXPECT_TRUE(b->isInvoking("tick"));
    b->cancelInvoke("tick");
    for (int i = 0; i < 120; ++i)
        w.step(kDt);
    EXPECT_EQ(rep, 2);
    b->invoke("x", 0.1f, [&] { ++once; });
    b->invoke("y", 0.1f, [&] { ++once; });
    b->cancelInvoke();
    for (int i = 0; i < 30; ++i)
        w.step(kDt);
    EXPECT_EQ(once, 1);
}

// ---------------------------------------------------------------------------------------------------
TEST(Time, FixedStepsCappedFramesAndFloatCounting) {
    struct Steps : Behaviour {
        int n = 0;
        void fixedUpdate() override { ++n; }
    };
    World w;
    auto* s = w.create("o")->add<Steps>();
    for (int i = 0; i < 60; ++i)
        w.step(kDt);
    EXPECT_EQ(s->n, 50); // 1 s of 0.02 s steps
    s->n = 0;
    w.step(5.0f); // a long stall counts as a third of a second
    EXPECT_NEAR(w.time().deltaTime, 1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(s->n, 16);
    // The loading overlay counts 0.05 per frame in 32-bit floats.
    float load = 0.0f;
    for (int i = 0; i < 14; ++i)
        load += 0.05f;
    EXPECT_EQ(load, 0.7000001f);
    EXPECT_TRUE(load > 0.7f && load < 0.76f);
}

// Game code first, then the steps, then what shows their result, so a touch that pushes a body is seen moving
// in the frame of the touch.
TEST(Time, AFrameRunsGameCodeThenThePhysicsStepsThenTheLateUpdates) {
    struct Order : Behaviour {
        std::vector<std::string> log;
        void start() override {
            invokeRepeating("call", 0.0f, kDt, [this] { log.push_back("call"); });
            startSequence(loop(), "seq");
        }
        Seq loop() {
            for (;;) {
                co_await nextFrame();
                log.push_back("sequence");
            }
        }
        void update() override { log.push_back("update"); }
        void fixedUpdate() override { log.push_back("fixedUpdate"); }
        void lateUpdate() override { log.push_back("lateUpdate"); }
    };
    World w;
    auto* o = w.create("o")->add<Order>();
    w.step(kDt);
    w.step(kDt); // 0.033 s: one step due
    o->log.clear();
    w.step(kDt);
    EXPECT_EQ(o->log, (std::vector<std::string>{"update", "sequence", "call", "fixedUpdate", "lateUpdate"}));
}

// A frame with no step due (one in six at 60 frames a second) takes the next step at once when something was
// pushed in it, never more than one ahead of the clock; over a second the count of steps stays the same.
TEST(Time, APushInAFrameWithNoStepDueTakesTheNextStepNow) {
    struct Pusher : Subsystem {
        explicit Pusher(World&) {}
        bool push = false;
        int steps = 0;
        void fixedStep(float) override {
            ++steps;
            push = false;
        }
        bool wantsStep() const override { return push; }
    };
    World w;
    Pusher& p = w.system<Pusher>();
    w.step(kDt); // 0.0167 s: no step due
    EXPECT_EQ(p.steps, 0);
    p.push = true;
    w.step(kDt); // 0.033: one due anyway
    EXPECT_EQ(p.steps, 1);
    for (int i = 2; i < 6; ++i)
        w.step(kDt); // to 0.1 s: five steps
    EXPECT_EQ(p.steps, 5);
    p.push = true;
    w.step(kDt); // 0.1167: none due, pushed: the step of 0.12 comes now
    EXPECT_EQ(p.steps, 6);
    p.push = true;
    w.step(kDt); // 0.133: the 0.14 step comes now too; the clock is not ahead yet
    EXPECT_EQ(p.steps, 7);
    for (int i = 0; i < 6; ++i) {
        p.push = true; // pushed every frame: one step a frame until the physics clock is one step ahead
        w.step(kDt);
    }
    EXPECT_EQ(p.steps, 12); // at 0.233 s: steps to 0.24, and no further
    for (int i = 0; i < 46; ++i)
        w.step(kDt);
    EXPECT_EQ(p.steps, 50); // 1 s of 0.02 s steps, as without pushes
}

TEST(Random, IntRangesExcludeMaxFloatRangesIncludeBoth) {
    Random r(7);
    bool seen[3] = {};
    for (int i = 0; i < 1000; ++i) {
        const int v = r.range(4, 7);
        ASSERT_GE(v, 4);
        ASSERT_LT(v, 7);
        seen[v - 4] = true;
        const float f = r.range(0.1f, 0.3f);
        ASSERT_GE(f, 0.1f);
        ASSERT_LE(f, 0.3f);
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    EXPECT_EQ(r.range(5, 5), 5);
    Random a(3), b(3);
    EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000));
}

TEST(Input, EdgesTouchesAndAxes) {
    World w;
    Input& in = w.input();
    in.setPointer(true, {100, 200});
    w.step(kDt);
    EXPECT_TRUE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    in.movePointer({110, 190});
    w.step(kDt);
    EXPECT_FALSE(in.pointerDown());
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 10 * in.axisScale);
    EXPECT_FLOAT_EQ(in.axis("Mouse Y"), -10 * in.axisScale);
    in.setTouch(1, true, {500, 500});
    w.step(kDt);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Began);
    in.setPointer(false, {110, 190});
    in.setTouch(1, false, {500, 500});
    w.step(kDt);
    EXPECT_TRUE(in.pointerUp());
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    w.step(kDt);
    EXPECT_EQ(in.touchCount(), 0);
    // A press and release between two frames still gives a down frame, then an up frame.
    in.setPointer(true, {1, 1});
    in.setPointer(false, {1, 1});
    w.step(kDt);
    EXPECT_TRUE(in.pointerDown());
    w.step(kDt);
    EXPECT_TRUE(in.pointerUp());
}

TEST(CameraMaths, WorldScreenRoundTripAndRays) {
    World w; // 1080 x 1920
    Object* co = w.create("Main Camera");
    co->tag = "MainCamera";
    co->setPosition({0, 0, -10});
    auto* cam = co->add<Camera>();
    ASSERT_EQ(w.mainCamera(), cam);
    const Vec3 s = cam->worldToScreen({0, 0, 0});
    EXPECT_NEAR(s.x, 540, 1e-3f);
    EXPECT_NEAR(s.y, 960, 1e-3f);
    EXPECT_NEAR(s.z, 10, 1e-4f);
    const Vec3 right = cam->worldToScreen({1, 1, 0}); // right and up on screen
    EXPECT_GT(right.x, 540);
    EXPECT_GT(right.y, 960);
    expectVec(cam->screenToWorld({right.x, right.y, 10}), {1, 1, 0}, 1e-3f);
    const Ray r = cam->screenPointToRay({right.x, right.y});
    expectVec(r.at(glm::length(Vec3(1, 1, 10)) - cam->nearClip * glm::length(Vec3(1, 1, 10)) / 10), {1, 1, 0},
              1e-2f);
    cam->orthographic = true;
    const Vec3 o = cam->worldToScreen({5 * 1080.0f / 1920.0f, 5, 0}); // the top right corner
    EXPECT_NEAR(o.x, 1080, 1e-2f);
    EXPECT_NEAR(o.y, 1920, 1e-2f);
}
