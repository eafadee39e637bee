// "Zipper": an endless zipper on a denim panel; each new one comes in the next colour, and a counter flips.
#include "toys/cutting/zipper.h"

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/cutting/workbench.h"
#include "sounds/sounds.h"

#include <cmath>
#include <string>

namespace fb {

using namespace bench;

namespace {

constexpr float kTapeTop = 7.4f, kTapeBottom = -1.3f; // in a tape's own frame (it rests at y 1.4)

// A tape strip from x0 to x1 (its inner edge on the side nearer 0), facing the zipper frame's +z. Blend shape
// 0 swings the strip outwards, most at the top, as the slider parts the teeth.
MeshRef tapeStrip(float x0, float x1, float side, int cols, int rows) {
    auto m = std::make_shared<Mesh>();
    m->name = "tape";
    std::vector<Vec3> open;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            const float u = static_cast<float>(c) / cols, v = static_cast<float>(r) / rows;
            const float x = side * (x0 + (x1 - x0) * u);
            const float y = kTapeBottom + (kTapeTop - kTapeBottom) * v;
            m->positions.push_back({x, y, 0.0f});
            m->uvs.push_back({u * (x1 - x0) * 0.5f, v * (kTapeTop - kTapeBottom) * 0.5f});
            const float t = std::pow(v, 1.7f);
            open.push_back({x + side * 2.6f * t, y - 0.25f * t, -0.35f * t});
        }
    const auto at = [cols](int r, int c) { return static_cast<uint32_t>(r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            uint32_t a = at(r, c), b = at(r, c + 1), d = at(r + 1, c), e = at(r + 1, c + 1);
            // Facing +z whichever side the strip lies on.
            const Vec3 n = triangleNormal(m->positions[a], m->positions[d], m->positions[b]);
            if (n.z < 0.0f) std::swap(b, d);
            m->indices.insert(m->indices.end(), {a, d, b, b, d, e});
            if (n.z < 0.0f) std::swap(b, d);
        }
    m->markModified(true);
    m->addBlendShape("open", open);
    return m;
}

Object* tape(World& w, Object* frame, const std::string& name, const std::string& teethName, float side,
             const MaterialRef& teeth) {
    Object* t = w.create(name, frame);
    t->setLocalPosition({-1.499939f, 1.4f, 211.51f});
    auto* fabric = t->add<SkinnedMeshRenderer>();
    fabric->mesh = tapeStrip(0.3f, 2.7f, side, 6, 24);
    fabric->material = gloss("Tape", palette::coral, 0.25f);
    Object* row = w.create(teethName, t);
    row->setLocalPosition({0.0f, 0.0f, 0.02f});
    auto* metalTeeth = row->add<SkinnedMeshRenderer>();
    metalTeeth->mesh = tapeStrip(0.0f, 0.36f, side, 1, 24);
    metalTeeth->material = teeth;
    return t;
}

MaterialRef fabricOf(const std::string& name, Color c) {
    auto m = gloss(name, c, 0.2f);
    m->texture = "fabric";
    m->textureScale = {2.0f, 2.0f};
    return m;
}

// One whole zipper. Its parts sit in a frame scaled and turned so the slider's numbers (local y 0.44 to 7.93
// at z 212.44) run down the middle of the screen, from world height 11.
Prefab zipper(std::vector<MaterialRef> colours, MaterialRef teeth, MaterialRef chrome, MaterialRef pull) {
    return [=](Object& root) {
        World& w = root.world();
        root.name = "Zipper";
        auto* script = root.add<sliderScript>();
        script->mymat = colours;
        Object* frame = w.create("Frame", &root);
        constexpr float s = 1.4f;
        frame->setLocalEulerAngles({0.0f, 180.0f, 0.0f});
        frame->setLocalScale(Vec3(s));
        frame->setLocalPosition({-1.499939f * s, 11.0f - 7.930054f * s, -0.5f + 212.44f * s});
        // Tapes: "left" is the one on the frame's +x (the screen's left, as the frame is turned to face the
        // player).
        Object* left = tape(w, frame, "left", "left teeth", 1.0f, teeth);
        Object* right = tape(w, frame, "right", "right teeth", -1.0f, teeth);
        script->zip1 = left;
        script->zip2 = right;
        // A stop at the bottom of the teeth.
        piece(w, "Stop", frame, shapes::roundedBox({0.9f, 0.35f, 0.3f}, 0.1f, 2), chrome,
              {-1.499939f, 0.05f, 211.6f});

        Object* slider = w.create("zip2", frame);
        slider->setLocalPosition({-1.499939f, 7.930054f, 212.44f});
        piece(w, "Body", slider, shapes::roundedBox({1.05f, 1.35f, 0.45f}, 0.2f, 4), chrome,
              {0.0f, 0.0f, -0.7f});
        piece(w, "Bridge", slider, shapes::roundedBox({0.35f, 0.9f, 0.25f}, 0.1f, 3), chrome,
              {0.0f, -0.1f, -0.4f});
        Object* tab = piece(w, "Pull", slider, shapes::roundedBox({0.7f, 1.7f, 0.12f}, 0.3f, 4), pull,
                            {0.0f, -1.2f, -0.35f}, {-12.0f, 0.0f, 0.0f});
        piece(w, "PullRing", tab, shapes::torus(0.22f, 0.06f, 24, 8), chrome, {0.0f, -0.45f, -0.08f},
              {90.0f, 0.0f, 0.0f});
        auto* grip = slider->add<BoxCollider>();
        grip->size = {1.9f, 3.2f, 1.2f};
        grip->center = {0.0f, -0.6f, -0.6f};
        sound(slider, sounds::zipper(), 0.8f, true);
        slider->add<sandKnife>();
        script->zip = slider;
    };
}

} // namespace

void buildZipper(World& w) {
    stage(w, {.camera = {0.0f, 6.0f, -17.0f},
              .fov = 50.0f,
              .background = palette::skyWash,
              .keyEuler = {35.0f, -20.0f, 0.0f}});

    // The denim the zipper is sewn into, seen where the tapes part.
    auto denim = fabricOf("Denim", {0.30f, 0.42f, 0.68f, 1.0f});
    denim->textureScale = {6.0f, 8.0f};
    piece(w, "Denim", nullptr, shapes::roundedBox({13.0f, 17.0f, 0.4f}, 0.4f, 3), denim, {0.0f, 5.0f, 1.4f});

    const std::vector<Color> colours = {palette::coral, palette::sky,   palette::mint,
                                        palette::lemon, palette::lilac, palette::pink};
    std::vector<MaterialRef> mats;
    for (size_t i = 0; i < colours.size(); ++i)
        mats.push_back(fabricOf("Tape " + std::to_string(i + 1), colours[i]));
    auto teeth = gloss("Teeth", {0.95f, 0.93f, 0.86f, 1.0f}, 0.75f);
    teeth->metallic = 0.35f;
    teeth->texture = "zipper";
    teeth->textureScale = {1.0f, 10.0f};
    auto chrome = metal("Chrome", {0.92f, 0.93f, 0.96f, 1.0f}, 0.97f);
    auto pull = metal("Pull", {0.82f, 0.84f, 0.9f, 1.0f}, 0.9f);

    Object* maker = w.create("zipScript");
    auto* script = maker->add<Script2>();
    script->zip = zipper(mats, teeth, chrome, pull);

    Object* ui = canvas(w, "ZipperUi");
    Object* flip = nullptr;
    script->count = counter(w, ui, "count", palette::ink, &flip, {0.5f, 0.0f}, {0.0f, 170.0f});
    flip->setLocalScale({0.0f, 0.1930273f, 0.1930273f});
    script->zipTxt = flip;
    addToyBar(w);
}

} // namespace fb
