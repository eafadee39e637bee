// Shadows darken only what something hides from the light: a lit ring shows no speckles of its own shadow,
// and a map kept from frame to frame shows what one drawn from nothing would.
#include "platform/core/camera.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "platform/window/window.h"
#include "tests/toy_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtx/quaternion.hpp>

using namespace fb;

namespace {

float luminance(const uint8_t* p) {
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
}

// Pixels of the lower inner rim of a ring facing the camera that are clearly darker than the middle of their
// 5 x 5 neighbourhood: the dashes a caster's own shadow leaves on its lit side. The rim's smooth shading
// and the real shadows of other objects change slowly over five pixels and do not count.
int speckles(const std::vector<uint8_t>& rgb, int width, int height, Vec2 centre, float pxPerUnit,
             float inner, float outer) {
    int count = 0;
    std::array<float, 25> around{};
    const int reach = static_cast<int>(std::ceil(outer * pxPerUnit)) + 1;
    for (int y = static_cast<int>(centre.y); y <= static_cast<int>(centre.y) + reach; ++y)
        for (int x = static_cast<int>(centre.x) - reach; x <= static_cast<int>(centre.x) + reach; ++x) {
            if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) continue;
            const float d = std::hypot(float(x) - centre.x, float(y) - centre.y) / pxPerUnit;
            if (d < inner || d > outer || float(y) < centre.y + 0.2f * pxPerUnit) continue;
            for (int j = -2, k = 0; j <= 2; ++j)
                for (int i = -2; i <= 2; ++i)
                    around[k++] = luminance(&rgb[((y + j) * width + x + i) * 3]);
            std::nth_element(around.begin(), around.begin() + 12, around.end());
            if (luminance(&rgb[(y * width + x) * 3]) < around[12] - 20.0f) ++count;
        }
    return count;
}

} // namespace

TEST(ShadowLook, LitRingsShowNoSpecklesOfTheirOwnShadow) {
    if (!glContextAvailable()) GTEST_SKIP() << "no GL context here";
    fb::testing::ToyHarness h("ColorRings");
    h.frames(44);
    constexpr int kW = 540, kH = 960;
    OffscreenShots shots;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(shots.draw(h.w, kW, kH, rgb));
    const Vec2 screen = h.w.screenSize();
    const float toPicture = float(kW) / screen.x;
    const Vec3 right = h.w.mainCamera()->object()->right();
    for (const char* name : {"ColorRing1", "ColorRing2", "ColorRing3"}) {
        Object* ring = h.get(name);
        ASSERT_NE(ring, nullptr) << name;
        // The rings are tori of radius 1.15 and tube 0.3, facing the camera: the inner rim is 0.85 out.
        const Vec2 at = h.screenOfPoint(ring->position());
        const Vec2 side = h.screenOfPoint(ring->position() + right);
        const float pxPerUnit = glm::length(side - at) * toPicture;
        ASSERT_GT(pxPerUnit, 20.0f) << name;
        const Vec2 centre(at.x * toPicture, (screen.y - at.y) * toPicture);
        EXPECT_LE(speckles(rgb, kW, kH, centre, pxPerUnit, 0.80f, 1.05f), 15) << name;
    }
}

// The shadow map is kept between frames and only the texels under casters that changed are drawn again: after
// each change the picture is the one a renderer drawing the map from nothing makes, byte for byte.
TEST(ShadowLook, KeptShadowMapRedrawsWhatChangedAndNothingElse) {
    if (!glContextAvailable()) GTEST_SKIP() << "no GL context here";
    World w;
    Object* cam = w.create("Camera");
    cam->add<Camera>();
    cam->setPosition({0, 6, -6});
    cam->setRotation(glm::quatLookAtLH(glm::normalize(-cam->position()), kUp));
    w.create("Sun")->add<Light>();
    w.find("Sun")->setRotation(quatFromEuler({50, 30, 0}));
    auto place = [&](const char* name, MeshRef mesh, Vec3 at) {
        Object* o = w.create(name);
        o->setPosition(at);
        auto* r = o->add<MeshRenderer>();
        r->mesh = std::move(mesh);
        r->material = makeMaterial(name, {0.9f, 0.9f, 0.9f, 1});
        return o;
    };
    place("Floor", shapes::plane({8, 8}), {0, 0, 0});
    Object* post = place("Post", shapes::box({0.6f, 1.4f, 0.6f}), {-1, 0.7f, 0});
    Object* mover = place("Mover", shapes::sphere(0.4f), {3, 0.8f, 1});
    Object* crate = place("Crate", shapes::box({0.8f, 0.8f, 0.8f}), {1.5f, 0.4f, -1.5f});
    auto blob = std::make_shared<Mesh>(*shapes::sphere(0.35f));
    Object* blobObj = place("Blob", blob, {-2.5f, 0.5f, -2});
    w.step(1.0f / 60.0f);

    constexpr int kSize = 160;
    OffscreenShots kept;
    std::vector<uint8_t> drawn, fresh;
    ASSERT_TRUE(kept.draw(w, kSize, kSize, drawn));
    const int wholeMap = kept.lastFrame()->shadowTexels;
    ASSERT_GT(wholeMap, 0);
    // `patch`: only part of the map is drawn again; else all of it.
    auto check = [&](const char* what, bool patch = true) {
        ASSERT_TRUE(kept.draw(w, kSize, kSize, drawn)) << what;
        const int redrawn = kept.lastFrame()->shadowTexels;
        EXPECT_GT(redrawn, 0) << what;
        if (patch)
            EXPECT_LT(redrawn, wholeMap / 2) << what;
        else
            EXPECT_EQ(redrawn, wholeMap) << what;
        OffscreenShots fromNothing;
        ASSERT_TRUE(fromNothing.draw(w, kSize, kSize, fresh)) << what;
        EXPECT_EQ(drawn, fresh) << what;
    };

    // Without the post the floor behind it is lit: its shadow is in the picture to be kept.
    post->setActive(false);
    w.step(1.0f / 60.0f);
    std::vector<uint8_t> noPost;
    ASSERT_TRUE(OffscreenShots().draw(w, kSize, kSize, noPost));
    post->setActive(true);
    w.step(1.0f / 60.0f);
    ASSERT_TRUE(kept.draw(w, kSize, kSize, drawn));
    int darker = 0;
    for (size_t i = 0; i < drawn.size(); i += 3)
        darker += drawn[i + 1] + 20 < noPost[i + 1];
    EXPECT_GT(darker, 100);

    // The sphere passes over the post's shadow, a frame at a time, and goes on.
    for (float x = 3.0f; x > -3.5f; x -= 0.5f) {
        mover->setPosition({x, 0.8f, 1 - 0.3f * x});
        w.step(1.0f / 60.0f);
        ASSERT_TRUE(kept.draw(w, kSize, kSize, drawn));
        EXPECT_LT(kept.lastFrame()->shadowTexels, wholeMap / 2) << x;
    }
    mover->setPosition({-3, 0.8f, 2.5f});
    w.step(1.0f / 60.0f);
    check("after the sphere passed over");
    ASSERT_TRUE(kept.draw(w, kSize, kSize, drawn));
    EXPECT_EQ(kept.lastFrame()->shadowTexels, 0) << "nothing moved";

    post->setPosition({-0.4f, 0.7f, 0.3f});
    w.step(1.0f / 60.0f);
    check("after the post moved once");

    w.destroy(crate);
    w.step(1.0f / 60.0f);
    check("after a caster went");

    blobObj->get<MeshRenderer>()->castShadows = false;
    check("after one stopped casting");
    blobObj->get<MeshRenderer>()->castShadows = true;
    check("after it cast again");

    for (Vec3& p : blob->positions)
        p.x *= 2.0f;
    blob->markVerticesModified();
    check("after its vertices moved");

    mover->setActive(false);
    w.step(1.0f / 60.0f);
    check("after one was hidden");

    w.find("Sun")->setRotation(quatFromEuler({55, 30, 0}));
    check("after the light moved", false);
}
