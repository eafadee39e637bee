/*
 * Builds shared toy pieces in code: pictures drawn under a name, a counter pill, particle burst
 * prefabs, lists of sound sources, materials and mounts. The mount functions form a chain:
 * frameTurn finds a rotation, mountFor adds a scale and an offset to it and returns the result as
 * a Mount, and onMount and mountedPart work from that Mount. Turn and scale are kept both in the
 * Mount and on its object, so changing only one of the two puts later parts in the wrong place.
 */
#include "scenes/press/press_parts.h"

#include "platform/audio/audio.h"
#include "platform/render/particles.h"
#include "platform/render/pictures.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/ui_kit.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace fb::pressparts {

void paintWrapCells() {
    Pictures::paint("wrap cell", 128, 128, [](Painter& p) {
        // Clear plastic: almost nothing in the middle, the curve of the dome caught at its edge.
        p.fill(Path().circle({64, 64}, 60),
               Paint::radial({58, 56}, 64, {0.92f, 0.97f, 1.0f, 0.35f}, {0.62f, 0.80f, 1.0f, 0.85f})
                   .stop(0.0f, {0.95f, 0.98f, 1.0f, 0.25f})
                   .stop(0.75f, {0.80f, 0.90f, 1.0f, 0.45f})
                   .stop(1.0f, {0.55f, 0.75f, 1.0f, 0.95f}));
        p.stroke(Path().circle({64, 64}, 59), Color{1.0f, 1.0f, 1.0f, 0.7f}, {.width = 3.0f});
        p.fill(Path().ellipse({44, 40}, {20, 12}),
               Paint::radial({44, 40}, 20, {1, 1, 1, 0.95f}, {1, 1, 1, 0}));
        p.fill(Path().circle({84, 88}, 6), Color{1.0f, 1.0f, 1.0f, 0.5f});
    });
    Pictures::paint("wrap popped", 128, 128, [](Painter& p) {
        // The film lies flat: a torn, wrinkled disc with creases where it split.
        Path film;
        // The ragged edge comes from arithmetic, not chance, so it is the same every run. Even
        // points start at radius 58 and odd ones at 50, then lose 0 to 4: the first four radii are
        // 58, 48, 54 and 49.
        for (int i = 0; i < 14; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 14.0f;
            const float r = (i % 2 ? 50.0f : 58.0f) - static_cast<float>((i * 7) % 5);
            const Vec2 q{64.0f + r * std::cos(a), 64.0f + r * std::sin(a)};
            if (i == 0)
                film.moveTo(q);
            else
                film.lineTo(q);
        }
        film.close();
        p.fill(film, Color{0.80f, 0.89f, 1.0f, 0.45f});
        const Stroke crease{.width = 2.5f};
        p.stroke(Path().moveTo({30, 50}).lineTo({62, 62}).lineTo({96, 44}), Color{1, 1, 1, 0.75f}, crease);
        p.stroke(Path().moveTo({62, 62}).lineTo({58, 100}), Color{1, 1, 1, 0.7f}, crease);
        p.stroke(Path().moveTo({62, 62}).lineTo({92, 90}), Color{0.6f, 0.75f, 0.95f, 0.6f}, crease);
        p.stroke(film, Color{0.65f, 0.80f, 1.0f, 0.7f}, {.width = 2.0f});
    });
}

void paintPictureTiles() {
    auto tile = [](Painter& p, Color top, Color bottom) {
        p.fill(Path().roundedRect({6, 6}, {244, 244}, 40), Paint::linear({0, 0}, {0, 256}, top, bottom));
        // The gloss: a soft band of light over the upper half.
        p.fill(Path().roundedRect({20, 14}, {216, 96}, 34),
               Paint::linear({0, 14}, {0, 110}, {1, 1, 1, 0.55f}, {1, 1, 1, 0.0f}));
    };
    // With glow at 0 the halo is fully transparent, so one painter serves both the plain and the
    // lit picture.
    auto sun = [](Painter& p, float glow) {
        p.fill(Path().circle({128, 132}, 86),
               Paint::radial({128, 132}, 86, {1.0f, 0.95f, 0.5f, glow}, {1.0f, 0.8f, 0.2f, 0}));
        for (int i = 0; i < 12; ++i) {
            // Save and restore keep the turns from adding up: each ray starts from the unturned
            // picture and is placed by its own multiple of 30 degrees, twelve of them closing the
            // circle.
            p.save();
            p.translate({128, 132});
            p.rotate(30.0f * static_cast<float>(i));
            p.fill(Path().roundedRect({-7, -86}, {14, 26}, 7), Color{1.0f, 0.78f, 0.18f, 1.0f});
            p.restore();
        }
        p.fill(Path().circle({128, 132}, 46),
               Paint::radial({116, 118}, 56, {1.0f, 0.93f, 0.45f, 1}, {1.0f, 0.66f, 0.1f, 1}));
    };
    auto moon = [](Painter& p, float glow) {
        p.fill(Path().circle({128, 128}, 92),
               Paint::radial({128, 128}, 92, {0.85f, 0.9f, 1.0f, glow}, {0.6f, 0.7f, 1.0f, 0}));
        Path crescent = Path().circle({128, 128}, 60);
        p.fill(crescent, Color{1.0f, 0.95f, 0.7f, 1.0f});
        // The crescent is made by covering the moon with a dark disc, not by cutting a path, so
        // this fill has to follow the moon's.
        p.fill(Path().circle({152, 112}, 52), Color{0.20f, 0.22f, 0.45f, 1.0f});
        p.fill(Path().circle({70, 72}, 5), Color{1, 1, 1, 0.9f});
        p.fill(Path().circle({190, 190}, 4), Color{1, 1, 1, 0.9f});
        p.fill(Path().circle({196, 70}, 3), Color{1, 1, 1, 0.8f});
    };
    // These painters hold tile, sun and moon by reference, so they may run only while this
    // function has not returned.
    Pictures::paint("b1", 256, 256, [&](Painter& p) {
        tile(p, {0.55f, 0.80f, 1.0f, 1}, {0.30f, 0.55f, 0.95f, 1});
        sun(p, 0.0f);
    });
    Pictures::paint("b1 lit", 256, 256, [&](Painter& p) {
        tile(p, {1.0f, 0.85f, 0.55f, 1}, {1.0f, 0.55f, 0.35f, 1});
        sun(p, 0.9f);
    });
    Pictures::paint("b2", 256, 256, [&](Painter& p) {
        tile(p, {0.30f, 0.32f, 0.60f, 1}, {0.18f, 0.20f, 0.42f, 1});
        moon(p, 0.0f);
    });
    Pictures::paint("b2 lit", 256, 256, [&](Painter& p) {
        tile(p, {0.42f, 0.36f, 0.75f, 1}, {0.25f, 0.2f, 0.55f, 1});
        moon(p, 0.8f);
    });
}

Text* counterPill(World& w, const std::string& labelName, Color pill, Color ink) {
    Object* root = w.create("Counter");
    root->add<Canvas>()->sortingOrder = 4;
    Object* p = shellui::element(w, "Pill", root, {0.5f, 1.0f}, {0.0f, -250.0f}, {300.0f, 120.0f});
    // A corner radius of 60 is half the height of 120, which makes the ends full half circles;
    // change both together.
    shellui::image(p, pill, "rounded", true)->cornerRadius = 60.0f;
    return shellui::label(w, p, labelName, "0", 76.0f, ink);
}

Prefab burst(const std::string& name, const BurstDef& def) {
    // The closure takes copies of name and def, so the caller's BurstDef may go away. Its sprite
    // is only a pointer, though, and that text must outlive the prefab.
    return [name, def](Object& root) {
        root.name = name;
        auto* ps = root.add<ParticleSystem>();
        // The upper lifetime plus a small margin, so the system outlasts its particles: the
        // default 0.45 gives 0.50.
        ps->duration = def.lifetime.y + 0.05f;
        ps->bursts = {{0.0f, def.count}};
        ps->startLifetime = def.lifetime;
        ps->startSpeed = def.speed;
        ps->startSize = def.size;
        ps->startColor = def.color;
        ps->gravityModifier = def.gravity;
        ps->drag = def.drag;
        ps->sizeAtEnd = def.sizeAtEnd;
        ps->shape = ParticleSystem::Shape::Sphere;
        ps->sprite = def.sprite;
        ps->additive = def.additive;
        // All particles come in the one burst at time zero, so the burst's count is also the cap.
        ps->maxParticles = def.count;
        ps->destroyWhenDone = true;
    };
}

std::vector<Ref<AudioSource>> soundList(World& w, Object* parent, const std::string& prefix,
                                        const std::vector<std::string>& clips, float volume) {
    Object* sounds = w.create("Sounds", parent);
    std::vector<Ref<AudioSource>> out;
    // Names count from 1 but the list from 0: with the prefix "pop", out[0] is the source named
    // "pop1". The order follows clips.
    for (size_t i = 0; i < clips.size(); ++i)
        out.emplace_back(soundChild(w, sounds, prefix + std::to_string(i + 1), clips[i].c_str(), volume));
    return out;
}

MaterialRef gloss(const std::string& name, Color c) {
    auto m = makeMaterial(name, c, 0.88f);
    // A faint glow of the material's own colour: a channel of 0.8 emits 0.04. The emission's alpha
    // is set to 1 whatever c carries.
    m->emission = Color(Vec3(c) * 0.05f, 1.0f);
    return m;
}

MaterialRef matte(const std::string& name, Color c) {
    return makeMaterial(name, c, 0.22f);
}

MaterialRef chrome(const std::string& name) {
    auto m = makeMaterial(name, {0.86f, 0.88f, 0.92f, 1.0f}, 0.93f);
    m->metallic = 1.0f;
    return m;
}

MaterialRef lamp(const std::string& name, Color c) {
    auto m = makeMaterial(name, c, 0.9f);
    // The same scheme as gloss but far stronger: a channel of 0.8 emits 0.68 here.
    m->emission = Color(Vec3(c) * 0.85f, 1.0f);
    return m;
}

// The turn that carries the frame of (a, b) onto that of (a2, b2): a onto a2, b (made square to a) onto
// the matching direction square to a2.
Quat frameTurn(Vec3 a, Vec3 b, Vec3 a2, Vec3 b2) {
    auto basis = [](Vec3 x, Vec3 y) {
        x = glm::normalize(x);
        // Takes out the part of y that lies along x. The inputs must not be zero or parallel, or
        // normalize divides by zero and the turn fills with NaN.
        y = glm::normalize(y - x * glm::dot(x, y));
        return glm::mat3(x, y, glm::cross(x, y));
    };
    // The columns are square to each other and of unit length, so the transpose is the inverse: it
    // undoes the first frame, then the second is applied. The cross product makes both frames
    // right-handed, so the product is a pure rotation, as quat_cast needs.
    return glm::quat_cast(basis(a2, b2) * glm::transpose(basis(a, b)));
}

// A mount under `cube` that carries the mechanism's points `from` and `to` (its own numbers) onto the cube
// points `from2` and `to2`; `side` and `side2` fix the turn about that line.
Mount mountFor(World& w, Object* cube, const std::string& name, Vec3 from, Vec3 to, Vec3 side, Vec3 from2,
               Vec3 to2, Vec3 side2) {
    Mount m;
    m.obj = w.create(name, cube);
    m.turn = frameTurn(to - from, side, to2 - from2, side2);
    // One uniform factor: points 2 apart that must land 0.5 apart give 0.25. `from` and `to` must
    // differ, or this divides by zero.
    m.scale = glm::length(to2 - from2) / glm::length(to - from);
    m.obj->setLocalRotation(m.turn);
    m.obj->setLocalScale(Vec3(m.scale));
    // Solves position + turn * (from * scale) = from2. With the turn and scale above, `to` then
    // lands on to2 as well.
    m.obj->setLocalPosition(from2 - m.turn * (from * m.scale));
    return m;
}

// Where a point of the mount's own numbers lands on the cube.
Vec3 onMount(const Mount& m, Vec3 p) {
    return m.obj->localPosition() + m.turn * (p * m.scale);
}

// A part hanging from a mount at its own numbers `at`, shaped and turned as `euler` says in the cube's frame.
Object* mountedPart(World& w, const Mount& m, const std::string& name, MeshRef mesh, MaterialRef mat, Vec3 at,
                    Vec3 euler) {
    Object* o = meshPart(w, name, m.obj, std::move(mesh), std::move(mat), at);
    // The mount's own turn is applied on top of this one and cancels the inverse, leaving just
    // euler in the frame of the mount's parent. Only the place `at` still follows the mount.
    o->setLocalRotation(glm::inverse(m.turn) * quatFromEuler(euler));
    // Cancels the mount's scale: under a mount of 0.25 the part is scaled by 4 and shows at its
    // modelled size.
    o->setLocalScale(Vec3(1.0f / m.scale));
    return o;
}

} // namespace fb::pressparts
