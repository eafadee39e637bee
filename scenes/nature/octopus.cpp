// "Octopus": a plush reversible octopus lying on a rug, a happy pink face up; a squish turns it over to its
// grumpy blue side, and a squish there turns it back.
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/nature/nature_parts.h"
#include "toys/nature/creatures.h"

#include <cmath>
#include <string>

namespace fb {

namespace {

using namespace nature;

constexpr float kRadius = 1.5f, kHeight = 1.05f;

// One side of the plush: a dome with a face painted across its top and eight curling tentacles round its
// rim, in one mesh whose blend shape 0 squishes it flat and wide.
MeshRef side(float phase) {
    auto mesh = std::make_shared<Mesh>(*shapes::sphere(kRadius, 48, 24));
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
        Vec3& p = mesh->positions[i];
        p = {p.x, std::max(0.0f, p.y) * (kHeight / kRadius), p.z};
        mesh->uvs[i] = {0.5f + p.x / (2.0f * kRadius), 0.5f + p.z / (2.0f * kRadius)};
    }
    const int dome = mesh->vertexCount();
    for (int k = 0; k < 8; ++k) {
        const float a = (static_cast<float>(k) + phase) * 0.785398f;
        const Vec3 d{std::cos(a), 0.0f, std::sin(a)};
        std::vector<Vec3> path;
        std::vector<float> radii;
        for (int i = 0; i <= 10; ++i) {
            const float t = static_cast<float>(i) / 10.0f;
            const float out = kRadius * (0.8f + 0.75f * t);
            const float curl = 0.35f * std::sin(t * 3.0f);
            path.push_back(d * out + Vec3(0.0f, 0.08f + curl * t, 0.0f) +
                           Vec3(-d.z, 0.0f, d.x) * (0.25f * t * t));
            radii.push_back(kRadius * (0.2f - 0.14f * t));
        }
        mesh->append(*shapes::tube(path, radii, 12));
    }
    // The tentacles take the plain fabric in the picture's corner.
    for (int i = dome; i < mesh->vertexCount(); ++i)
        mesh->uvs[static_cast<size_t>(i)] = {0.03f, 0.03f};
    mesh->markModified();
    std::vector<Vec3> squished = mesh->positions;
    for (int i = 0; i < mesh->vertexCount(); ++i) {
        Vec3& p = squished[static_cast<size_t>(i)];
        const float widen = i < dome ? 1.16f : 1.1f;
        p = {p.x * widen, p.y * (i < dome ? 0.42f : 0.6f), p.z * widen};
    }
    mesh->addBlendShape("squish", squished);
    return mesh;
}

std::string facePicture(const std::string& name, Color body, Mood mood, Color ink) {
    return picture(name, 512, 512, [=](Painter& p) {
        p.fill(Path().rect({0, 0}, {512, 512}), body);
        p.fill(Path().circle({256, 256}, 250),
               Paint::radial({230, 220}, 260, body * 0.8f + Color(0.2f), body));
        p.save();
        p.translate({96, 60});
        p.scale(320.0f / 512.0f);
        paintFace(p, 512, mood, ink, {1.0f, 0.45f, 0.55f, 1});
        p.restore();
    });
}

Object* face(World& w, const std::string& name, Object* flipper, MeshRef mesh, const std::string& pic,
             Color c, bool armed) {
    Object* o = w.create(name, flipper);
    auto* r = o->add<SkinnedMeshRenderer>();
    r->mesh = std::move(mesh);
    auto look = plush(name + " plush", Color(1.0f));
    look->texture = pic;
    look->smoothness = 0.1f;
    look->emission = Color(Vec3(c) * 0.05f, 1.0f);
    r->material = look;
    box(o, {2.0f * kRadius, kHeight, 2.0f * kRadius}, {0, kHeight * 0.5f, 0})->setEnabled(armed);
    return o;
}

} // namespace

void buildOctopus(World& w) {
    stage(w, {.camera = {0.0f, 9.5f, -4.2f},
              .cameraEuler = {66.0f, 0.0f, 0.0f},
              .fov = 44.0f,
              .background = palette::lavenderWash,
              .rig = LightRig::LyingDown});
    Object* rug = meshPart(w, "Rug", nullptr, shapes::disc(4.5f, 64), plush("Rug", {0.86f, 0.9f, 1.0f, 1}));
    rug->get<MeshRenderer>()->castShadows = false;
    meshPart(w, "Rug rim", nullptr, shapes::torus(4.5f, 0.12f, 64, 10),
             plush("Rug rim", {0.7f, 0.76f, 0.98f, 1}));

    Object* toyObj = w.create("OctopusToy");
    auto* toy = toyObj->add<octopus>();
    toy->squishS = soundChild(w, toyObj, "Squish", "plush/squish", 0.95f);

    // The flipper turns the plush over about z; both sides hang off it, back to back.
    Object* flipper = w.create("Flipper");
    flipper->setPosition({0.0f, kHeight, 0.5f});
    const Color pink{1.0f, 0.58f, 0.74f, 1}, blue{0.45f, 0.64f, 1.0f, 1};
    toy->octopus1 =
        face(w, "octopus", flipper, side(0.0f),
             facePicture("nature/octopus_happy", pink, Mood::Happy, {0.35f, 0.12f, 0.2f, 1}), pink, true);
    Object* under =
        face(w, "octop2", flipper, side(0.5f),
             facePicture("nature/octopus_grumpy", blue, Mood::Grumpy, {0.1f, 0.14f, 0.35f, 1}), blue, false);
    under->setLocalEulerAngles({0.0f, 0.0f, 180.0f});
    toy->octopus2 = under;
    addToyBar(w);
}

} // namespace fb
