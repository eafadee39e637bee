#include "scenes/press/press_parts.h"

#include "platform/audio/audio.h"
#include "platform/render/particles.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/ui_kit.h"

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

} // namespace fb::pressparts
