#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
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

// Each round shape's coarser versions stray from the true surface by no more than they say (facet middles
// and edge midpoints, where a flat triangle sinks deepest), and the pick takes the coarsest one whose stray
// stays under the limit at the size drawn.
TEST(Mesh, LevelsOfDetailKeepTheirPromiseAndFollowTheSizeOnScreen) {
    struct Case {
        const char* name;
        MeshRef mesh;
        std::function<float(Vec3)> inside; // how far a point lies inside the true surface
    };
    const Case cases[] = {
        {"sphere", shapes::sphere(0.5f), [](Vec3 p) { return 0.5f - glm::length(p); }},
        {"capsule", shapes::capsule(0.3f, 1.6f),
         [](Vec3 p) { return 0.3f - glm::length(p - Vec3(0, std::clamp(p.y, -0.5f, 0.5f), 0)); }},
        {"torus", shapes::torus(0.5f, 0.15f),
         [](Vec3 p) { return 0.15f - glm::length(Vec2(glm::length(Vec2(p.x, p.z)) - 0.5f, p.y)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.mesh->lods.size(), 1u);
        const Mesh* finer = c.mesh.get();
        std::vector<const Mesh*> levels{c.mesh.get()};
        for (const MeshRef& l : c.mesh->lods)
            levels.push_back(l.get());
        for (const Mesh* m : levels) {
            if (m != c.mesh.get()) {
                EXPECT_LT(m->triangleCount(), finer->triangleCount());
                EXPECT_GT(m->chordError, finer->chordError);
            }
            float worst = 0.0f;
            for (size_t t = 0; t < m->indices.size(); t += 3) {
                const Vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]],
                           d = m->positions[m->indices[t + 2]];
                for (Vec3 q : {(a + b + d) / 3.0f, (a + b) * 0.5f, (b + d) * 0.5f, (d + a) * 0.5f})
                    worst = std::max(worst, c.inside(q));
            }
            EXPECT_LE(worst, m->chordError * 1.01f + 1e-5f);
            finer = m;
        }
        // Drawn large: the mesh itself; tiny: the coarsest; at each level's own limit: that level.
        EXPECT_EQ(&pickLod(*c.mesh, 1e6f), c.mesh.get());
        EXPECT_EQ(&pickLod(*c.mesh, 0.0f), c.mesh.get()); // no size known (behind the eye)
        EXPECT_EQ(&pickLod(*c.mesh, 1e-3f), c.mesh->lods.back().get());
        for (const MeshRef& l : c.mesh->lods) {
            EXPECT_EQ(&pickLod(*c.mesh, kLodMaxErrorPx / l->chordError * 0.99f), l.get());
            EXPECT_NE(&pickLod(*c.mesh, kLodMaxErrorPx / l->chordError * 1.01f), l.get());
        }
    }

    // Edited or copied, a mesh has no coarser versions (they would show the old shape); a bubble's keep its
    // blend shape, so a pressed bubble can be drawn coarse too.
    Mesh copy = *shapes::sphere(0.5f);
    EXPECT_TRUE(copy.lods.empty());
    MeshRef edited = shapes::sphere(0.5f);
    edited->markVerticesModified();
    EXPECT_TRUE(edited->lods.empty());
    EXPECT_EQ(&pickLod(*edited, 1e-3f), edited.get());
    MeshRef bubble = shapes::bubble(0.5f, 0.3f);
    ASSERT_FALSE(bubble->lods.empty());
    EXPECT_EQ(pickLod(*bubble, 1e-3f).blendShapeIndex("pressed"), 0);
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

    // The bubble: at 100 the dome is pushed into a dimple just above the sheet, past 100 deeper still.
    MeshRef bub = shapes::bubble(0.5f, 0.3f);
    ASSERT_EQ(bub->blendShapeIndex("pressed"), 0);
    auto topAt = [&](float w) {
        const float weights[] = {w};
        evaluateBlendShapes(*bub, weights, p, n);
        return p[0];
    };
    EXPECT_NEAR(topAt(0).y, 0.3f, 1e-5f);
    EXPECT_NEAR(topAt(50).y, 0.168f, 1e-5f);
    EXPECT_NEAR(topAt(100).y, 0.036f, 1e-5f);
    EXPECT_NEAR(topAt(109).y, 0.01224f, 1e-5f);
    EXPECT_GT(n[0].y, 0.99f); // the dimple's middle still faces up
}

// [SECTION] particles

#include "platform/render/particles.h"

TEST(Particles, BurstsLiveTheirLifetimeAndOneShotsFinish) {
    World w;
    Object* o = w.create("Pop");
    auto* ps = o->add<ParticleSystem>();
    ps->bursts = {{0.0f, 30}, {0.5f, 500}};
    ps->maxParticles = 100;
    ps->startLifetime = {1.0f, 1.0f};
    ps->destroyWhenDone = true;
    w.step(0.1f);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 30);
    for (int i = 0; i < 5; ++i)
        w.step(0.1f);
    EXPECT_EQ(ps->particleCount(), 100); // the second burst is capped
    for (int i = 0; i < 6; ++i)
        w.step(0.1f);
    EXPECT_FALSE(ps->isEmitting()); // past its one-second cycle
    EXPECT_TRUE(ps->isPlaying());   // the first burst is gone, the capped second one lives on
    EXPECT_EQ(ps->particleCount(), 70);
    for (int i = 0; i < 5; ++i)
        w.step(0.1f);
    EXPECT_EQ(w.find("Pop"), nullptr); // finished, and it removed itself
}

TEST(Particles, RateLoopsStopAndSeededRunsRepeat) {
    auto run = [](uint32_t seed, std::vector<Vec3>& out) {
        World w;
        w.random().seed(seed);
        auto* ps = w.create("Stream")->add<ParticleSystem>();
        ps->playOnAwake = false;
        ps->looping = true;
        ps->bursts.clear();
        ps->rateOverTime = 10.0f;
        ps->startLifetime = {5.0f, 5.0f};
        ps->gravityModifier = 1.0f;
        w.step(0.1f);
        EXPECT_FALSE(ps->isPlaying());
        ps->play();
        for (int i = 0; i < 25; ++i)
            w.step(0.1f); // 2.5 s over 3 cycles
        const int n = ps->particleCount();
        ps->play(); // already playing: nothing changes
        ps->stop();
        w.step(0.1f);
        EXPECT_EQ(ps->particleCount(), n); // stopping ends emission, not the particles
        out.clear();
        for (const Particle& p : ps->particles())
            out.push_back(p.position);
        ps->stop(true);
        EXPECT_EQ(ps->particleCount(), 0);
        EXPECT_FALSE(ps->isPlaying());
        return n;
    };
    std::vector<Vec3> a, b, c;
    EXPECT_EQ(run(7, a), 25);
    run(7, b);
    run(8, c);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// [SECTION] text

#include "platform/render/text.h"

TEST(Text, LayoutWrapsAlignsAndUnreadableFontsMeanNoText) {
    const std::string garbage = ::testing::TempDir() + "fb_not_a_font.ttf";
    {
        std::ofstream f(garbage, std::ios::binary);
        f << "definitely not a font";
    }
    Font bad;
    EXPECT_FALSE(bad.load(garbage));
    EXPECT_FALSE(bad.load(garbage + ".missing"));
    std::vector<GlyphQuad> quads{GlyphQuad{}};
    bad.layout("Hello", 48, {{0, 0}, {500, 100}}, TextAlign::Center, true, quads);
    EXPECT_TRUE(quads.empty());
    std::remove(garbage.c_str());

    const std::string path = findFontFile();
    if (path.empty()) GTEST_SKIP() << "no font installed";
    Font font;
    ASSERT_TRUE(font.load(path));
    EXPECT_LT(font.measure("iii", 48), font.measure("WWW", 48));
    EXPECT_NEAR(font.measure("WWW", 96), 2 * font.measure("WWW", 48), 1e-3f);

    // Wrapped into a narrow rect: two lines, the second below the first, all inside the rect's width.
    const UiRect rect{{100, 100}, {100 + font.measure("one two", 40) + 1, 400}};
    font.layout("one two three", 40, rect, TextAlign::TopLeft, true, quads);
    ASSERT_EQ(quads.size(), 11u); // letters only: spaces draw nothing
    float lowest = 1e9f, highest = -1e9f;
    for (const GlyphQuad& q : quads) {
        // Quads reach past the ink by the distance field's padding (6 of 48 px).
        EXPECT_GE(q.min.x, rect.min.x - 8);
        EXPECT_LE(q.max.x, rect.max.x + 8);
        lowest = std::min(lowest, q.min.y);
        highest = std::max(highest, q.max.y);
    }
    EXPECT_GT(highest - lowest, 1.5f * 40); // more than one line tall
    EXPECT_LE(highest, rect.max.y + 8);     // from the top

    // Right alignment ends at the right edge; a newline always breaks; bad UTF-8 still draws something.
    font.layout("ab", 40, rect, TextAlign::Right, false, quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[1].max.x, rect.max.x, 8.0f);
    font.layout("a\nb", 40, rect, TextAlign::Center, false, quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_GT(quads[0].min.y, quads[1].max.y - 4);
    font.layout("a\xff\xfe", 40, rect, TextAlign::Center, false, quads);
    EXPECT_EQ(quads.size(), 3u);
}

// [SECTION] drawing offscreen

#include "platform/core/camera.h"
#include "platform/render/components.h"
#include "platform/render/particles.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"

#include <cstdio>
#include <fstream>
#include <glm/gtx/quaternion.hpp>
#include <iterator>
#include <stb_image.h>

namespace {
struct Png {
    int w = 0, h = 0;
    std::vector<unsigned char> px; // RGB rows from the top
    Vec3 at(int x, int y) const {
        const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 3];
        return Vec3(p[0], p[1], p[2]) / 255.0f;
    }
};
bool readPng(const std::string& path, Png& out) {
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &out.w, &out.h, &n, 3);
    if (!data) return false;
    out.px.assign(data, data + static_cast<size_t>(out.w) * out.h * 3);
    stbi_image_free(data);
    return true;
}
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}
} // namespace

TEST(RenderOffscreen, LitSceneAndUiLandWhereTheyShould) {
    if (!glContextAvailable()) GTEST_SKIP() << "no GL context here";
    World w;
    Object* cam = w.create("Camera");
    cam->add<Camera>()->background = Color(0.3f, 0.4f, 0.9f, 1.0f);
    cam->setPosition({0, 2, -4});
    cam->setRotation(glm::quatLookAtLH(glm::normalize(-cam->position()), kUp));
    w.create("Sun")->add<Light>();
    w.find("Sun")->setRotation(quatFromEuler({50, 30, 0}));
    auto* floor = w.create("Floor")->add<MeshRenderer>();
    floor->mesh = shapes::plane({8, 8});
    floor->material = makeMaterial("Floor", {0.9f, 0.9f, 0.9f, 1});
    Object* ball = w.create("Ball");
    ball->setPosition({0, 0.6f, 0});
    auto* br = ball->add<SkinnedMeshRenderer>();
    br->mesh = shapes::sphere(0.6f);
    br->material = makeMaterial("Ball", {1.0f, 0.15f, 0.1f, 1}, 0.9f);
    auto* fx = w.create("Fx")->add<ParticleSystem>();
    fx->startColor = {1, 1, 0, 1};
    // A green square at the top-left corner of the screen, with a label.
    Object* canvas = w.create("Canvas");
    canvas->add<Canvas>();
    Object* badge = w.create("Badge", canvas);
    auto& r = rectOf(*badge);
    r.setAnchor({0, 1});
    r.pivot = {0, 1};
    r.size = {300, 300};
    badge->add<Image>()->color = {0.1f, 0.9f, 0.2f, 1};
    Object* label = w.create("Label", badge);
    rectOf(*label).stretch();
    label->add<Text>()->text = "Hi";
    w.step(1.0f / 60.0f);

    const std::string a = ::testing::TempDir() + "fb_render_a.png",
                      b = ::testing::TempDir() + "fb_render_b.png";
    ASSERT_TRUE(renderScreenshot(w, a, 180, 320));
    EXPECT_EQ(w.screenSize(), Vec2(1080, 1920)); // restored after drawing
    Png img;
    ASSERT_TRUE(readPng(a, img));
    ASSERT_EQ(img.w, 180);
    ASSERT_EQ(img.h, 320);
    // The ball in the middle is lit red, the background above the floor blue, the badge green at the top
    // left.
    const Vec3 mid = img.at(90, 160), sky = img.at(170, 40), badgePx = img.at(10, 10);
    EXPECT_GT(mid.x, 0.5f);
    EXPECT_LT(mid.y, 0.35f);
    EXPECT_GT(sky.z, sky.x + 0.2f);
    EXPECT_GT(badgePx.y, 0.8f);
    EXPECT_LT(badgePx.x, 0.3f);

    // The same state draws the same bytes.
    ASSERT_TRUE(renderScreenshot(w, b, 180, 320));
    EXPECT_EQ(slurp(a), slurp(b));
    std::remove(a.c_str());
    std::remove(b.c_str());
}

// A picture registered by name is what a UI image, a sprite and a material of that name show, in its own
// colours; clipped by an image's rounding; and once it is gone the name draws as before.
#include "platform/render/pictures.h"

TEST(RenderOffscreen, PicturesDrawByNameInImagesSpritesAndMaterials) {
    if (!glContextAvailable()) GTEST_SKIP() << "no GL context here";
    Pictures::clear();
    // Magenta on the left half, cyan on the right.
    Pictures::paint("halves", 64, 64, [](Painter& p) {
        p.fill(Path().rect({0, 0}, {32, 64}), Color(1, 0, 1, 1));
        p.fill(Path().rect({32, 0}, {32, 64}), Color(0, 1, 1, 1));
    });
    Pictures::paint("green", 16, 16, [](Painter& p) { p.clear(Color(0, 1, 0, 1)); });
    World w;
    Object* cam = w.create("Camera");
    cam->add<Camera>()->background = Color(0.5f, 0.5f, 0.5f, 1.0f);
    cam->setPosition({0, 0, -5});
    auto* sprite = w.create("Sprite")->add<SpriteRenderer>();
    sprite->sprite = "halves";
    sprite->size = {2, 2};
    Object* panel = w.create("Panel");
    panel->setPosition({0, -2.4f, 0});
    auto* mr = panel->add<MeshRenderer>();
    mr->mesh = shapes::quad();
    mr->material = makeMaterial("Panel", Color(1));
    mr->material->texture = "green";
    panel->setLocalScale({2, 1, 1});
    Object* canvas = w.create("Canvas");
    canvas->add<Canvas>();
    auto image = [&](const char* name, Vec2 anchor, float corner) {
        Object* o = w.create(name, canvas);
        auto& r = rectOf(*o);
        r.setAnchor(anchor);
        r.pivot = anchor;
        r.size = {300, 300};
        auto* img = o->add<Image>();
        img->sprite = "halves";
        img->cornerRadius = corner;
        return img;
    };
    image("Square", {0, 1}, 0);
    image("Rounded", {1, 1}, 150);
    w.step(1.0f / 60.0f);

    const std::string path = ::testing::TempDir() + "fb_pictures.png";
    ASSERT_TRUE(renderScreenshot(w, path, 180, 320));
    Png img;
    ASSERT_TRUE(readPng(path, img));
    auto isMagenta = [](Vec3 c) { return c.x > 0.85f && c.y < 0.15f && c.z > 0.85f; };
    auto isCyan = [](Vec3 c) { return c.x < 0.15f && c.y > 0.85f && c.z > 0.85f; };
    // The UI images are 50 px squares at the top corners.
    EXPECT_TRUE(isMagenta(img.at(10, 25)));
    EXPECT_TRUE(isCyan(img.at(40, 25)));
    EXPECT_TRUE(isMagenta(img.at(140, 25)));
    EXPECT_FALSE(isMagenta(img.at(131, 1))); // cut off by the rounding
    EXPECT_TRUE(isMagenta(img.at(1, 1)));
    // The sprite in the middle, the same way round.
    EXPECT_TRUE(isMagenta(img.at(80, 160)));
    EXPECT_TRUE(isCyan(img.at(100, 160)));
    // The textured panel below it, lit.
    const Vec3 panelPx = img.at(90, 290);
    EXPECT_GT(panelPx.y, panelPx.x + 0.3f);
    EXPECT_GT(panelPx.y, panelPx.z + 0.3f);

    // Unregistered, the names draw as any unknown name does: a plain shape in the tint.
    Pictures::clear();
    ASSERT_TRUE(renderScreenshot(w, path, 180, 320));
    ASSERT_TRUE(readPng(path, img));
    EXPECT_GT(img.at(10, 25).y, 0.9f);
    EXPECT_GT(img.at(80, 160).y, 0.9f);
    std::remove(path.c_str());
}

// A UI that paints the whole screen opaque hides the scene, which is then not drawn at all; what the UI
// puts over it still shows, and a see-through cover leaves the scene drawn.
TEST(RenderOffscreen, AnOpaqueScreenOfUiHidesTheSceneUnderIt) {
    if (!glContextAvailable()) GTEST_SKIP() << "no GL context here";
    World w;
    Object* cam = w.create("Camera");
    cam->add<Camera>()->background = Color(0.0f, 0.0f, 0.0f, 1.0f);
    cam->setPosition({0, 0, -3});
    w.create("Sun")->add<Light>();
    auto* ball = w.create("Ball")->add<MeshRenderer>();
    ball->mesh = shapes::sphere(1.0f);
    ball->material = makeMaterial("Ball", {1.0f, 0.1f, 0.1f, 1});
    Object* canvas = w.create("Canvas");
    canvas->add<Canvas>();
    Object* cover = w.create("Cover", canvas);
    rectOf(*cover).stretch();
    Image* coverImage = cover->add<Image>();
    coverImage->color = {0.2f, 0.3f, 0.9f, 1.0f};
    Object* badge = w.create("Badge", canvas);
    auto& r = rectOf(*badge);
    r.setAnchor({0, 1});
    r.pivot = {0, 1};
    r.size = {300, 300};
    badge->add<Image>()->color = {0.1f, 0.9f, 0.2f, 1};
    w.step(1.0f / 60.0f);

    OffscreenShots shots;
    std::vector<uint8_t> rgb;
    auto px = [&](int x, int y) { return &rgb[(static_cast<size_t>(y) * 90 + x) * 3]; }; // from the top
    ASSERT_TRUE(shots.draw(w, 90, 160, rgb));
    EXPECT_EQ(shots.lastFrame()->triangles, 0);
    EXPECT_NEAR(px(45, 80)[2], 230, 3); // the cover's blue where the ball is
    EXPECT_LT(px(45, 80)[0], 60);
    EXPECT_GT(px(5, 5)[1], 200); // the badge over it

    coverImage->color.w = 0.9f;
    ASSERT_TRUE(shots.draw(w, 90, 160, rgb));
    EXPECT_GT(shots.lastFrame()->triangles, 0);
    EXPECT_GT(px(45, 80)[0], 60); // the red ball shows through
}

// The renderer draws a round shape coarser the smaller it shows: the full sphere near, its coarsest version
// as a speck far off.
TEST(RenderOffscreen, FarRoundShapesDrawFewerTriangles) {
    if (!glContextAvailable()) GTEST_SKIP() << "no GL context here";
    World w;
    Object* cam = w.create("Camera");
    cam->add<Camera>()->fieldOfView = 60.0f;
    w.create("Sun")->add<Light>();
    auto ball = shapes::sphere(0.5f);
    Object* blob = w.create("Blob");
    auto* mr = blob->add<MeshRenderer>();
    mr->mesh = ball;
    mr->material = makeMaterial("Blob", {1, 0.5f, 0.5f, 1});
    mr->castShadows = false;

    OffscreenShots shots;
    std::vector<uint8_t> rgb;
    blob->setPosition({0, 0, 1.5f}); // filling most of a 256-pixel-high view
    w.step(1.0f / 60.0f);
    ASSERT_TRUE(shots.draw(w, 256, 256, rgb));
    EXPECT_EQ(shots.lastFrame()->triangles, ball->triangleCount());
    blob->setPosition({0, 0, 400.0f}); // under a pixel across
    w.step(1.0f / 60.0f);
    ASSERT_TRUE(shots.draw(w, 256, 256, rgb));
    EXPECT_EQ(shots.lastFrame()->triangles, ball->lods.back()->triangleCount());
}

// A mesh whose vertices move every frame rewrites its vertex buffer in place; anything more is a whole
// upload.
TEST(RenderOffscreen, MovedVerticesRewriteOnlyTheVertexBuffer) {
    if (!glContextAvailable()) GTEST_SKIP() << "no GL context here";
    World w;
    Object* cam = w.create("Camera");
    cam->add<Camera>()->background = Color(0.0f, 0.0f, 0.0f, 1.0f);
    cam->setPosition({0, 0, -4});
    w.create("Sun")->add<Light>();
    auto mesh = std::make_shared<Mesh>(*shapes::sphere(0.5f));
    Object* blob = w.create("Blob");
    auto* mr = blob->add<MeshRenderer>();
    mr->mesh = mesh;
    mr->material = makeMaterial("Blob", {1, 1, 1, 1});
    w.step(1.0f / 60.0f);

    OffscreenShots shots;
    std::vector<uint8_t> before, after;
    ASSERT_TRUE(shots.draw(w, 64, 64, before));
    EXPECT_GE(shots.lastFrame()->meshUploads, 1);

    // Stretched sideways past the left edge of the old outline: the picture must follow.
    for (Vec3& p : mesh->positions)
        p.x *= 3.0f;
    mesh->markVerticesModified();
    ASSERT_TRUE(shots.draw(w, 64, 64, after));
    EXPECT_EQ(shots.lastFrame()->meshUploads, 0);
    EXPECT_EQ(shots.lastFrame()->vertexUploads, 1);
    const size_t row = 32 * 64 * 3;
    // Left of the ball: background before, lit surface after.
    EXPECT_GT(after[row + 16 * 3], before[row + 16 * 3] + 40);

    ASSERT_TRUE(shots.draw(w, 64, 64, after));
    EXPECT_EQ(shots.lastFrame()->vertexUploads, 0); // nothing moved: nothing sent

    mesh->indices.resize(mesh->indices.size() / 2);
    mesh->markModified(false);
    ASSERT_TRUE(shots.draw(w, 64, 64, after));
    EXPECT_EQ(shots.lastFrame()->meshUploads, 1);
}

#include "platform/render/textures.h"

// Mip levels made on the CPU: pairs averaged with rounding along x, then along y (so a quarter rounds up
// where a plain mean would round down); a side of 3 keeps its middle, a side of 1 stays; an odd side longer
// than 3 is left to the GPU.
TEST(MipLevels, HalvingAveragesRoundedPairsAndRefusesOddSides) {
    auto gray = [](int w, int h, std::vector<uint8_t> v) {
        Image2D img;
        img.width = w;
        img.height = h;
        img.channels = 1;
        img.data = std::move(v);
        return img;
    };
    struct Case {
        const char* what;
        Image2D src;
        bool ok;
        int w, h;
        std::vector<uint8_t> want;
    };
    const Case cases[] = {
        {"a quarter rounds up", gray(2, 2, {0, 0, 0, 1}), true, 1, 1, {1}},
        {"pairs first", gray(2, 2, {0, 1, 0, 1}), true, 1, 1, {1}},
        {"two columns", gray(4, 2, {10, 20, 200, 100, 30, 40, 0, 0}), true, 2, 1, {25, 75}},
        {"a side of 3 keeps its middle", gray(3, 1, {9, 50, 200}), true, 1, 1, {50}},
        {"a side of 1 stays", gray(1, 2, {3, 8}), true, 1, 1, {6}},
        {"an odd side longer than 3", gray(5, 2, std::vector<uint8_t>(10, 7)), false, 0, 0, {}},
        {"data that does not fit the size", gray(2, 2, {1, 2, 3}), false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image2D out;
        ASSERT_EQ(halveImage(c.src, out), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(out.width, c.w);
        EXPECT_EQ(out.height, c.h);
        EXPECT_EQ(out.data, c.want);
    }
    Image2D rgba;
    rgba.width = 1024;
    rgba.height = 384;
    EXPECT_TRUE(halvesExactly(rgba)); // ... 8 x 3, 4 x 1, 2 x 1, 1 x 1
    rgba.height = 37;
    EXPECT_FALSE(halvesExactly(rgba));
    EXPECT_TRUE(halvesExactly(spriteAtlasImage())); // the atlas never costs a GPU blit
}
