// Turned (lathe) and swept (tube) meshes: closed volumes that match the solids they approximate, outward
// normals, and the same mesh for the same input.
#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace fb;

namespace {

constexpr float kPi = 3.14159265358979f;

// Enclosed volume by the divergence theorem; positive when every face winds outward (the engine's outward
// normal of a, b, c is cross(c - a, b - a)).
double volume(const Mesh& m) {
    double v = 0.0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::dvec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                         c = m.positions[m.indices[t + 2]];
        v += glm::dot(a, glm::cross(c, b));
    }
    return v / 6.0;
}

// Every face agrees with its vertex normals, and the faces enclose a positive volume: normals point out.
void expectOutward(const Mesh& m) {
    ASSERT_EQ(m.normals.size(), m.positions.size());
    int disagree = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        const Vec3 fn = glm::normalize(triangleNormal(m.positions[a], m.positions[b], m.positions[c]));
        for (uint32_t v : {a, b, c}) {
            EXPECT_NEAR(glm::length(m.normals[v]), 1.0f, 1e-4f);
            if (glm::dot(fn, m.normals[v]) <= 0.0f) ++disagree;
        }
    }
    EXPECT_EQ(disagree, 0) << m.name;
    EXPECT_GT(volume(m), 0.0) << m.name;
}

void expectSame(const Mesh& a, const Mesh& b) {
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.normals, b.normals);
    EXPECT_EQ(a.uvs, b.uvs);
    EXPECT_EQ(a.indices, b.indices);
}

std::vector<Vec2> halfCircle(float r, int points) {
    std::vector<Vec2> p;
    for (int i = 0; i <= points; ++i) {
        const float a = -0.5f * kPi + kPi * float(i) / points; // bottom pole to top pole
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

} // namespace

TEST(Lathe, AHalfCircleProfileMakesASphereOfItsVolume) {
    const float r = 0.4f;
    const auto profile = halfCircle(r, 24);
    MeshRef m = shapes::lathe(profile, 48);
    const double sphere = 4.0 / 3.0 * kPi * r * r * r;
    EXPECT_NEAR(volume(*m), sphere, 0.01 * sphere);
    expectOutward(*m);
    // Round all over: every normal points away from the centre.
    for (size_t i = 0; i < m->positions.size(); ++i)
        EXPECT_GT(glm::dot(m->normals[i], glm::normalize(m->positions[i])), 0.98f);
    EXPECT_NEAR(m->bounds().max.y, r, 1e-5f);
    EXPECT_NEAR(m->bounds().min.y, -r, 1e-5f);
}

TEST(Lathe, OpenEndsAreCappedAndARepeatedPointIsASharpEdge) {
    // A cylinder with a rounded shoulder (a bottle's body): base and top closed by discs.
    const std::vector<Vec2> bottle{{0.3f, 0.0f},  {0.3f, 0.0f}, {0.3f, 0.6f},
                                   {0.2f, 0.75f}, {0.1f, 0.8f}, {0.1f, 1.0f}};
    MeshRef m = shapes::lathe(bottle, 40);
    expectOutward(*m);
    // At the base the side stays horizontal (sharp), the disc faces down.
    int down = 0;
    for (size_t i = 0; i < m->positions.size(); ++i)
        if (m->positions[i].y == 0.0f) {
            const Vec3 n = m->normals[i];
            EXPECT_TRUE(std::fabs(n.y) < 1e-5f || n.y < -0.999f) << n.x << " " << n.y << " " << n.z;
            down += n.y < -0.999f ? 1 : 0;
        }
    EXPECT_GT(down, 40);
    // Open at the top when asked: a glass. Its volume is then not enclosed; its walls still face out.
    MeshRef glass = shapes::lathe(bottle, 40, false);
    EXPECT_LT(glass->triangleCount(), m->triangleCount());
}

TEST(Lathe, AWalledProfileFacesOutOnBothSides) {
    // Up the outside of a cup, over the rim and down the inside to the middle of its floor.
    const std::vector<Vec2> cup{{0.5f, 0.0f},  {0.5f, 0.0f},  {0.5f, 1.0f},
                                {0.45f, 1.0f}, {0.45f, 0.1f}, {0.0f, 0.1f}};
    MeshRef m = shapes::lathe(cup, 32);
    expectOutward(*m);
    const double solid = kPi * (0.25 * 1.0 - 0.45 * 0.45 * 0.9);
    const double ngon = 32.0 / (2.0 * kPi) * std::sin(2.0 * kPi / 32.0); // a 32-gon's share of its circle
    EXPECT_NEAR(volume(*m), solid * ngon, 0.01 * solid);
}

TEST(Tube, AStraightTubeMatchesACylinder) {
    const float r = 0.25f, len = 2.0f;
    std::vector<Vec3> path;
    for (int i = 0; i <= 8; ++i)
        path.push_back({0.3f, -1.0f + len * float(i) / 8, 0.1f});
    const float radius[] = {r};
    MeshRef m = shapes::tube(path, radius, 48);
    const double cyl = kPi * r * r * len;
    EXPECT_NEAR(volume(*m), cyl, 0.01 * cyl);
    expectOutward(*m);
    // The same along any direction.
    std::vector<Vec3> slanted;
    for (const Vec3& p : path)
        slanted.push_back(glm::normalize(Vec3(1, 2, -3)) * p.y);
    EXPECT_NEAR(volume(*shapes::tube(slanted, radius, 48)), cyl, 0.01 * cyl);
}

TEST(Tube, ABentTaperedTubeStaysClosedAndFacesOut) {
    // A tentacle: a quarter circle, thinning to the tip.
    std::vector<Vec3> path;
    std::vector<float> radii;
    for (int i = 0; i <= 20; ++i) {
        const float a = 0.5f * kPi * float(i) / 20;
        path.push_back({std::sin(a), 1.0f - std::cos(a), 0.0f});
        radii.push_back(0.15f * (1.0f - 0.8f * float(i) / 20));
    }
    MeshRef m = shapes::tube(path, radii, 24);
    expectOutward(*m);
    // A cone frustum of the same radii and centre-line length, bent: Pappus keeps the volume close.
    const double h = 0.5 * kPi, r0 = 0.15, r1 = 0.03;
    const double frustum = kPi * h / 3.0 * (r0 * r0 + r0 * r1 + r1 * r1);
    EXPECT_NEAR(volume(*m), frustum, 0.03 * frustum);
    // Rings do not twist: each ring's first vertex stays on the side it started (+z here, or -z).
    const int ring = 24 + 1;
    for (int i = 0; i <= 20; ++i)
        EXPECT_GT(std::fabs(m->positions[i * ring].z - path[i].z), 0.9f * radii[i]) << i;
}

TEST(SweptShapes, TheSameInputGivesTheSameMesh) {
    const auto profile = halfCircle(0.3f, 12);
    expectSame(*shapes::lathe(profile, 20), *shapes::lathe(profile, 20));
    const std::vector<Vec3> path{{0, 0, 0}, {0.1f, 0.5f, 0}, {0.3f, 0.9f, 0.2f}, {0.2f, 1.4f, 0.5f}};
    const std::vector<float> radii{0.1f, 0.08f, 0.07f, 0.02f};
    expectSame(*shapes::tube(path, radii, 12), *shapes::tube(path, radii, 12));
    // Degenerate input gives an empty mesh, not a crash.
    EXPECT_EQ(shapes::lathe(std::vector<Vec2>{{0.2f, 0}}, 8)->triangleCount(), 0);
    EXPECT_EQ(shapes::tube(std::vector<Vec3>{{0, 0, 0}, {0, 0, 0}}, radii, 8)->triangleCount(), 0);
}
