#include "scenes/press/press_parts.h"

#include "platform/audio/audio.h"
#include "platform/render/particles.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/ui_kit.h"

#include <glm/gtc/quaternion.hpp>

namespace fb::pressparts {

Text* counterPill(World& w, const std::string& labelName, Color pill, Color ink) {
    Object* root = w.create("Counter");
    root->add<Canvas>()->sortingOrder = 4;
    Object* p = shellui::element(w, "Pill", root, {0.5f, 1.0f}, {0.0f, -250.0f}, {300.0f, 120.0f});
    shellui::image(p, pill, "rounded", true)->cornerRadius = 60.0f;
    return shellui::label(w, p, labelName, "0", 76.0f, ink);
}

Prefab burst(const std::string& name, const BurstDef& def) {
    return [name, def](Object& root) {
        root.name = name;
        auto* ps = root.add<ParticleSystem>();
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
        ps->maxParticles = def.count;
        ps->destroyWhenDone = true;
    };
}

std::vector<Ref<AudioSource>> soundList(World& w, Object* parent, const std::string& prefix,
                                        const std::vector<std::string>& clips, float volume) {
    Object* sounds = w.create("Sounds", parent);
    std::vector<Ref<AudioSource>> out;
    for (size_t i = 0; i < clips.size(); ++i)
        out.emplace_back(soundChild(w, sounds, prefix + std::to_string(i + 1), clips[i].c_str(), volume));
    return out;
}

MaterialRef gloss(const std::string& name, Color c) {
    auto m = makeMaterial(name, c, 0.88f);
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
    m->emission = Color(Vec3(c) * 0.85f, 1.0f);
    return m;
}

Object* part(World& w, const std::string& name, Object* parent, MeshRef mesh, MaterialRef mat, Vec3 at,
             Vec3 euler) {
    Object* o = w.create(name, parent);
    o->setLocalPosition(at);
    o->setLocalEulerAngles(euler);
    auto* r = o->add<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(mat);
    return o;
}

// The turn that carries the frame of (a, b) onto that of (a2, b2): a onto a2, b (made square to a) onto
// the matching direction square to a2.
Quat frameTurn(Vec3 a, Vec3 b, Vec3 a2, Vec3 b2) {
    auto basis = [](Vec3 x, Vec3 y) {
        x = glm::normalize(x);
        y = glm::normalize(y - x * glm::dot(x, y));
        return glm::mat3(x, y, glm::cross(x, y));
    };
    return glm::quat_cast(basis(a2, b2) * glm::transpose(basis(a, b)));
}

// A mount under `cube` that carries the mechanism's points `from` and `to` (its own numbers) onto the cube
// points `from2` and `to2`; `side` and `side2` fix the turn about that line.
Mount mountFor(World& w, Object* cube, const std::string& name, Vec3 from, Vec3 to, Vec3 side, Vec3 from2,
               Vec3 to2, Vec3 side2) {
    Mount m;
    m.obj = w.create(name, cube);
    m.turn = frameTurn(to - from, side, to2 - from2, side2);
    m.scale = glm::length(to2 - from2) / glm::length(to - from);
    m.obj->setLocalRotation(m.turn);
    m.obj->setLocalScale(Vec3(m.scale));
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
    Object* o = part(w, name, m.obj, std::move(mesh), std::move(mat), at);
    o->setLocalRotation(glm::inverse(m.turn) * quatFromEuler(euler));
    o->setLocalScale(Vec3(1.0f / m.scale));
    return o;
}

} // namespace fb::pressparts
