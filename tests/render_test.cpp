#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace fb;

namespace {
Vec3 centroid(const Mesh& m, size_t t) {
    return (m.positions[m.indices[t]] + m.positions[m.indices[t + 1]] + m.positions[m.indices[t + 2]]) / 3.0f;
}
} // namespace

// Every shape's triangles face outwards (counter-clockwise on screen seen from outside) and agree with their
// vertex normals; a wrong winding shows as back faces once culling is on.
TEST(Mesh, ShapesFaceOutwards) {
    struct Case {
        const char* name;
        MeshRef mesh;
        // Where "outside" is for a point of the surface.
        std::function<Vec3(Vec3)> outward;
    };
    auto fromCenter = [](Vec3 p) { return p; };
    auto up = [](Vec3) { return kUp; };
    const Case cases[] = {
        {"box", shapes::box({1, 2, 3}), fromCenter},
        {"roundedBox", shapes::roundedBox({1, 0.5f, 2}, 0.15f, 3), fromCenter},
        {"sphere", shapes::sphere(), fromCenter},
        {"capsule", shapes::capsule(0.3f, 2.0f), fromCenter},
        {"cylinder", shapes::cylinder(0.5f, 2.0f), fromCenter},
        {"cone", shapes::cone(0.5f, 1.0f), [](Vec3 p) { return p - Vec3(0, -0.25f, 0); }},
        {"torus", shapes::torus(0.5f, 0.15f),
         [](Vec3 p) { return p - glm::normalize(Vec3(p.x, 0, p.z)) * 0.5f; }},
        {"plane", shapes::plane({4, 4}, 3), up},
        {"disc", shapes::disc(), up},
        {"quad", shapes::quad(), [](Vec3) { return Vec3(0, 0, -1); }},
        {"bubble", shapes::bubble(), up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        ASSERT_GT(m.triangleCount(), 0);
        ASSERT_EQ(m.normals.size(), m.positions.size());
        ASSERT_EQ(m.uvs.size(), m.positions.size());
        int wrong = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const uint32_t a = m.indices[t], b = m.indices[t + 1], d = m.indices[t + 2];
            const Vec3 fn = triangleNormal(m.positions[a], m.positions[b], m.positions[d]);
            const Vec3 vn = m.normals[a] + m.normals[b] + m.normals[d];
            if (glm::dot(fn, vn) <= 0.0f || glm::dot(fn, c.outward(centroid(m, t))) <= 0.0f) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        for (const Vec3& n : m.normals)
            ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    }
    EXPECT_EQ(shapes::sphere(0.5f, 32, 16)->triangleCount(), 960);
    const Bounds b = shapes::box({1, 2, 3})->bounds();
    EXPECT_EQ(b.min, Vec3(-0.5f, -1.0f, -1.5f));
    EXPECT_EQ(b.max, Vec3(0.5f, 1.0f, 1.5f));
}

TEST(Mesh, RecomputedNormalsAreSmoothAcrossSeamsAndHardAtEdges) {
    MeshRef s = shapes::sphere(1.0f, 24, 12);
    s->recalculateNormals();
    float worst = 1.0f;
    for (size_t i = 0; i < s->positions.size(); ++i)
        worst = std::min(worst, glm::dot(s->normals[i], glm::normalize(s->positions[i])));
    EXPECT_GT(worst, 0.99f);

    MeshRef b = shapes::box();
    const auto before = b->normals;
    b->recalculateNormals();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(glm::dot(b->normals[i], before[i]), 1.0f, 1e-5f);

    // A game-side edit: move the top face up; the revision changes and bounds follow.
    const uint32_t rev = b->revision();
    for (Vec3& p : b->positions)
        if (p.y > 0) p.y = 2.0f;
    b->markModified();
    EXPECT_GT(b->revision(), rev);
    EXPECT_FLOAT_EQ(b->bounds().max.y, 2.0f);

    // A copy is a mesh of its own for the renderer.
    Mesh copy = *b;
    EXPECT_NE(copy.id(), b->id());
}

TEST(Mesh, BlendShapesAreLinearInPercentAndUnclamped) {
    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    m.indices = {0, 2, 1};
    m.addBlendShape("lift", {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
    m.addBlendShape("stretch", {{0, 0, 0}, {3, 0, 0}, {0, 1, 0}});
    std::vector<Vec3> p, n;
    struct Case {
        std::vector<float> w;
        Vec3 v1;
    };
    const Case cases[] = {
        {{}, {1, 0, 0}},        {{0, 0}, {1, 0, 0}},    {{50}, {1, 0, 0.5f}},
        {{109}, {1, 0, 1.09f}}, {{-1}, {1, 0, -0.01f}}, {{100, 50}, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        evaluateBlendShapes(m, c.w, p, n);
        ASSERT_EQ(p.size(), 3u);
        EXPECT_NEAR(p[1].x, c.v1.x, 1e-5f);
        EXPECT_NEAR(p[1].z, c.v1.z, 1e-5f);
        EXPECT_NEAR(glm::length(n[1]), 1.0f, 1e-5f);
    }

    // The bubble: at 100 the dome is pushed into a dimple, past 100 deeper still.
    MeshRef bub = shapes::bubble(0.5f, 0.3f);
    ASSERT_EQ(bub->blendShapeIndex("pressed"), 0);
    auto topAt = [&](float w) {
        const float weights[] = {w};
        evaluateBlendShapes(*bub, weights, p, n);
        return p[0];
    };
    EXPECT_NEAR(topAt(0).y, 0.3f, 1e-5f);
    EXPECT_NEAR(topAt(100).y, -0.18f, 1e-5f);
    EXPECT_LT(topAt(109).y, topAt(100).y);
    EXPECT_GT(n[0].y, 0.99f); // the dimple's middle still faces up
}
