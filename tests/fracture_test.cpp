// Pre-broken slabs: their fragments fill the outline exactly, are convex, do not overlap, repeat by seed.
#include "platform/core/random.h"
#include "platform/physics/fracture.h"
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fb {
namespace {

// Closed-mesh volume by the divergence theorem (independent of how the fragment was cut).
float meshVolume(const Mesh& m) {
    // Each triangle spans a signed tetrahedron with the origin, and over a closed mesh the parts
    // outside cancel. For the corners (1,0,0), (0,1,0), (0,0,1) and the origin, the slanted face
    // gives 1/6 and the three faces through the origin give 0. The sum is kept in double to limit
    // rounding.
    double v = 0.0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                   c = m.positions[m.indices[t + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(std::fabs(v));
}

// Inside (or on) every face plane of the fragment, in the slab's frame.
bool contains(const fracture::Fragment& f, Vec3 p, float eps) {
    const Mesh& m = *f.mesh;
    // Mesh positions are relative to the fragment's centre, so the point is moved there first.
    const Vec3 local = p - f.center;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                   c = m.positions[m.indices[t + 2]];
        // The normal has unit length, which makes eps a distance. A positive eps forgives points
        // slightly outside; a negative one asks for depth, so with -1e-4 a point lying on a face
        // (distance 0) is refused.
        const Vec3 n = glm::normalize(triangleNormal(a, b, c));
        if (glm::dot(local - a, n) > eps) return false;
    }
    // Being behind every face plane means being inside only for a convex shape, which is why this
    // also serves as the convexity check.
    return true;
}

TEST(Fracture, FragmentsFillTheSlabAreConvexDoNotOverlapAndRepeatBySeed) {
    const std::vector<Vec2> outline = fracture::circleOutline(0.85f, 40);
    float area = 0.0f;
    // Shoelace formula for the area of the polygon itself, not of an ideal circle. The modulo
    // joins the last corner back to the first.
    for (size_t i = 0; i < outline.size(); ++i)
        area += 0.5f * (outline[i].x * outline[(i + 1) % outline.size()].y -
                        outline[(i + 1) % outline.size()].x * outline[i].y);
    const float thickness = 0.09f;
    // One piece is the edge case where the slab stays whole.
    for (int pieces : {1, 8, 24, 40}) {
        SCOPED_TRACE(pieces);
        const auto frags = fracture::shatterSlab(outline, thickness, pieces, 11);
        ASSERT_EQ(static_cast<int>(frags.size()), pieces);
        float total = 0.0f;
        for (const auto& f : frags) {
            total += meshVolume(*f.mesh);
            EXPECT_NEAR(meshVolume(*f.mesh), f.volume, f.volume * 1e-3f) << "closed and wound outwards";
            // Hull corners are also relative to the centre. It is added here because contains()
            // takes slab coordinates and subtracts it again.
            for (const Vec3& corner : f.hull)
                EXPECT_TRUE(contains(f, f.center + corner, 1e-4f)) << "convex";
        }
        // The volumes adding up to the slab, together with the overlap check below, leaves no room
        // for gaps beyond the 1% tolerance.
        EXPECT_NEAR(total, area * thickness, area * thickness * 0.01f);
        // Sample points of the slab: each inside exactly one fragment (a hair in from the faces).
        Random r(5);
        for (int k = 0; k < 400; ++k) {
            const Vec3 p(r.range(-0.85f, 0.85f), r.range(-0.85f, 0.85f), r.range(-0.04f, 0.04f));
            // The square of random points is cut down to radius 0.8, clear of the rim at 0.85,
            // just as the z range of 0.04 stays under half the thickness, 0.045.
            if (glm::length(Vec2(p)) > 0.8f) continue;
            int in = 0;
            for (const auto& f : frags)
                in += contains(f, p, -1e-4f) ? 1 : 0;
            // At most one rather than exactly one: a point closer than 1e-4 to a shared face
            // counts for neither neighbour.
            EXPECT_LE(in, 1) << "overlap";
        }
    }
    const auto a = fracture::shatterSlab(outline, thickness, 24, 7),
               b = fracture::shatterSlab(outline, thickness, 24, 7),
               c = fracture::shatterSlab(outline, thickness, 24, 8);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Bit-for-bit equality, since the same seed must repeat the same cuts and not merely
        // similar ones.
        EXPECT_EQ(a[i].center, b[i].center);
        EXPECT_EQ(a[i].mesh->positions, b[i].mesh->positions);
    }
    EXPECT_NE(a[0].center, c[0].center) << "another seed, other pieces";
}

TEST(Fracture, FragmentsWaitAsStillChildrenWithTheirCollidersOff) {
    World w;
    Object* plate = w.create("Plate");
    const auto frags = fracture::shatterSlab(fracture::circleOutline(1.0f, 24), 0.1f, 6, 3);
    const auto kids = fracture::addFragments(w, *plate, frags, makeMaterial("China", Color(1.0f)));
    ASSERT_EQ(kids.size(), 6u);
    // With its collider off and a kinematic body without gravity, a fragment neither collides nor
    // falls while it waits under the plate.
    for (Object* k : kids) {
        EXPECT_EQ(k->parent(), plate);
        EXPECT_FALSE(k->get<MeshCollider>()->enabled());
        EXPECT_TRUE(k->get<Rigidbody>()->isKinematic);
        EXPECT_FALSE(k->get<Rigidbody>()->useGravity);
    }
    // Shard names count from 1, while the list counts from 0.
    EXPECT_EQ(kids[0]->name, "Shard1");
    // Bad input makes nothing.
    EXPECT_TRUE(fracture::shatterSlab(std::vector<Vec2>{{0, 0}, {1, 0}}, 0.1f, 4, 1).empty());
    EXPECT_TRUE(fracture::shatterSlab(fracture::circleOutline(1.0f), 0.0f, 4, 1).empty());
}

} // namespace
} // namespace fb
