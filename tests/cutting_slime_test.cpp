// The squishy mesh and the slime toys: springs at rest, the press force, dents of one world size at any
// scale, long frames, and each slime's squelch and colour buttons.
#include "platform/audio/audio.h"
#include "platform/render/components.h"
#include "tests/toy_harness.h"
#include "toys/cutting/slime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fb;
using fb::testing::ToyHarness;

namespace {

// A deformer on a mesh of the given vertices, started.
struct Fixture {
    // Declared first and so destroyed last; o and d point into it and are good only while it
    // lives.
    World w;
    Object* o = nullptr;
    MeshDeformer* d = nullptr;
    MeshRef shared;

    // Every three vertices in a row form a triangle; one or two left over belong to none. The mesh
    // is set before the deformer is added, and the step at the end starts the deformer, so tests
    // may use its mesh and vertex lists at once.
    Fixture(std::vector<Vec3> vertices, float scale = 1.0f) {
        w.setFixedFrameTime(1.0f / 60.0f);
        shared = std::make_shared<Mesh>();
        shared->positions = std::move(vertices);
        shared->normals.assign(shared->positions.size(), kUp);
        // Written as i + 2 < size, because size - 2 is unsigned and would wrap to a huge number
        // for an empty list.
        for (uint32_t i = 0; i + 2 < shared->positions.size(); i += 3)
            shared->indices.insert(shared->indices.end(), {i, i + 1, i + 2});
        o = w.create("soft");
        o->setLocalScale(Vec3(scale));
        o->add<MeshRenderer>()->mesh = shared;
        d = o->add<MeshDeformer>();
        w.step();
    }
};

TEST(MeshDeformer, AMeshAtRestStaysExactlyAtRest) {
    Fixture f({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const uint32_t rev = f.d->mesh()->revision();
    for (int i = 0; i < 120; ++i)
        f.w.step();
    EXPECT_EQ(f.d->displaced(), f.d->original());
    for (const Vec3& v : f.d->velocities())
        EXPECT_EQ(v, Vec3(0.0f));
    EXPECT_EQ(f.d->mesh()->revision(), rev); // nothing was written either
}

TEST(MeshDeformer, ThePushFadesWithTheSquaredScaledDistance) {
    // Vertex 0 at the point, 1 a scaled unit away, 2 very close; at scale 2 one scaled unit is half a local
    // one.
    Fixture f({{0, 0, 0}, {0.5f, 0, 0}, {0.0005f, 0, 0}}, 2.0f);
    for (int i = 0; i < 3; ++i)
        f.d->AddForceToVertex(i, Vec3(0.0f), 10.0f);
    const auto& v = f.d->velocities();
    // At the point itself there is no direction to push in: normalizing a zero vector would give
    // NaN, so the velocity must stay zero.
    EXPECT_EQ(v[0], Vec3(0.0f));
    // With a fall-off of 1 / (1 + d * d), vertex 1 at 0.5 x 2 = 1 gets 1/2 and vertex 2 at 0.001
    // gets almost 1, hence the ratio 0.5.
    EXPECT_NEAR(glm::length(v[1]) / glm::length(v[2]), 0.5f, 1e-4f);
    EXPECT_GT(v[1].x, 0.0f); // away from the point
    // Out of the list: nothing.
    f.d->AddForceToVertex(7, Vec3(0.0f), 10.0f);
    f.d->AddForceToVertex(-1, Vec3(0.0f), 10.0f);
}

TEST(MeshDeformer, DentsAreOneWorldSizeAtAnyUniformScale) {
    // Both meshes have the same size in the world: 0.5 x 2 = 1 and 2.5 x 2 = 5. So equal pushes
    // must give equal dents once the local offsets are multiplied by the scale.
    Fixture a({{1, 0, 0}, {0, 0, 5}, {0, 5, 0}}, 1.0f);
    Fixture b({{0.5f, 0, 0}, {0, 0, 2.5f}, {0, 2.5f, 0}}, 2.0f);
    for (int i = 0; i < 20; ++i) {
        a.d->AddDeformingForce(Vec3(0.0f), 10.0f);
        b.d->AddDeformingForce(Vec3(0.0f), 10.0f);
        a.w.step();
        b.w.step();
    }
    const float da = (a.d->displaced()[0].x - a.d->original()[0].x) * 1.0f;
    const float db = (b.d->displaced()[0].x - b.d->original()[0].x) * 2.0f;
    // Without this, two meshes that did not move at all would pass the comparison.
    EXPECT_GT(da, 0.01f);
    EXPECT_NEAR(da, db, 1e-4f);
}

TEST(MeshDeformer, AnotherObjectSharingTheMeshKeepsItsShape) {
    Fixture f({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    Object* other = f.w.create("other");
    other->add<MeshRenderer>()->mesh = f.shared;
    f.d->AddDeformingForce(Vec3(0.0f), 50.0f);
    f.w.step();
    EXPECT_NE(f.d->mesh(), f.shared);
    EXPECT_NE(f.d->mesh()->positions, f.shared->positions);
    // The expected positions are written out again, since f.shared is itself the mesh that must
    // not have changed.
    EXPECT_EQ(f.shared->positions, (std::vector<Vec3>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
}

TEST(MeshDeformer, SlowFramesSettleInsteadOfBlowingUp) {
    Fixture f({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    f.d->AddDeformingForce(Vec3(0.0f), 200.0f);
    f.w.setFixedFrameTime(1.0f / 3.0f); // the longest frame the engine allows
    float first = 0.0f;
    for (int i = 0; i < 40; ++i) {
        f.w.step();
        const float off = glm::length(f.d->displaced()[0] - f.d->original()[0]);
        // Checked at each step, because an infinite first offset would make the final limit
        // infinite too and let a bad run pass.
        ASSERT_TRUE(std::isfinite(off));
        if (i == 0) first = off;
    }
    EXPECT_LT(glm::length(f.d->displaced()[0] - f.d->original()[0]), first * 0.01f);
}

TEST(Slime, APressDentsTheSlimeAndItSpringsBack) {
    ToyHarness h("Slime");
    auto* d = h.get("slime")->get<MeshDeformer>();
    h.press("slime");
    h.frames(10);
    float most = 0.0f;
    for (size_t i = 0; i < d->displaced().size(); ++i)
        most = std::max(most, glm::length(d->displaced()[i] - d->original()[i]));
    EXPECT_GT(most, 0.05f);
    h.release();
    h.seconds(8.0f);
    for (size_t i = 0; i < d->displaced().size(); ++i)
        ASSERT_LT(glm::length(d->displaced()[i] - d->original()[i]), 1e-3f);
}

TEST(Slime, EachSlimeSquelchesByItsOwnRule) {
    struct Case {
        const char* scene;
        bool anywhere; // a press off the slime squelches too
    } cases[] = {{"Slime", true}, {"SlimeColors", false}, {"SlimeBall", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ToyHarness h(c.scene);
        h.press(Vec2(540.0f, 1500.0f)); // above the slime, below the bar
        EXPECT_EQ(!h.soundsStarted().empty(), c.anywhere);
        h.release();
        // Needed because in the first scene the press off the slime has already squelched, and
        // that sound would be counted with the next.
        h.clearRecords();
        h.press("slime");
        h.frames(3);
        EXPECT_EQ(h.soundsStarted(), std::vector<std::string>{"squelch"});
        h.release();
        EXPECT_EQ(h.soundEvents().back().kind, "stop");
    }
}

TEST(Slime, TheColourButtonsCountFromOne) {
    ToyHarness h("SlimeColors");
    auto* toy = h.get("SlimeToy")->get<slimeSelection>();
    auto* look = h.get("slime")->get<MeshRenderer>();
    h.click("Colour1");
    EXPECT_EQ(look->material, toy->slimeMat[0]);
    h.click("Colour4");
    EXPECT_EQ(look->material, toy->slimeMat[3]);
    // Number n picks entry n - 1, so 0 and -1 would land before the list; such numbers leave the
    // last colour, set by Colour4, in place.
    for (int outside : {0, 7, -1}) {
        toy->selectSlime(outside);
        EXPECT_EQ(look->material, toy->slimeMat[3]) << outside;
    }
}

} // namespace
