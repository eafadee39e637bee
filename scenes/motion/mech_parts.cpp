/*
 * Assembles shared pieces for the toy scenes: a flat stage, a counter badge, a particle burst, and
 * meshed parts with their materials. A part is created, placed in its parent's space and then
 * given its renderer by look; neither step adds a collider, so a caller that wants touch or
 * physics adds its own. burst only returns a recipe, and nothing is built until that recipe runs
 * on an object.
 */
#include "scenes/motion/mech_parts.h"

#include "platform/core/camera.h"
#include "platform/render/particles.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/ui_kit.h"

namespace fb::mech {

Object* flatStage(World& w, Color background, float halfHeight) {
    Object* cam = stage(w, {.camera = {0.0f, 0.0f, -20.0f}, .fov = 40.0f, .background = background});
    // The stage comes with a field of view; switching to orthographic makes halfHeight set the
    // framing instead.
    if (auto* c = cam->get<Camera>()) {
        c->orthographic = true;
        c->orthographicSize = halfHeight;
    }
    return cam;
}

Text* counter(World& w, const std::string& caption, Color badge) {
    Object* root = w.create("CounterCanvas");
    root->add<Canvas>()->sortingOrder = 4;
    Object* panel = shellui::element(w, "CountBadge", root, {0.5f, 1.0f}, {0.0f, -330.0f}, {380.0f, 190.0f});
    shellui::image(panel, badge, "rounded", true)->raycastTarget = false;
    Text* cap = shellui::label(w, panel, "Caption", caption, 40.0f, withAlpha(palette::paper, 0.9f));
    if (Object* o = cap->object()) {
        if (auto* rt = o->get<RectTransform>()) {
            rt->anchorMin = {0.0f, 0.62f};
            rt->anchorMax = {1.0f, 1.0f};
        }
    }
    Text* count = shellui::label(w, panel, "Count", "0", 100.0f, palette::paper);
    count->outline = true;
    if (Object* o = count->object()) {
        if (auto* rt = o->get<RectTransform>()) {
            // The count's area reaches 0.7 of the height and the caption's starts at 0.62, so they
            // overlap by 0.08 of 190, about 15 units.
            rt->anchorMin = {0.0f, 0.0f};
            rt->anchorMax = {1.0f, 0.7f};
        }
    }
    return count;
}

Prefab burst(const char* name, const BurstDef& d) {
    // The definition is copied, since callers pass temporaries, but name and d.sprite stay bare
    // pointers, so their text must outlive the prefab, as string literals do.
    return [name, d](Object& root) {
        root.name = name;
        auto* ps = root.add<ParticleSystem>();
        // Outlasts the longest particle life: 0.35 gives 0.45.
        ps->duration = d.life.y + 0.1f;
        ps->bursts = {{0.0f, d.count}};
        ps->startLifetime = d.life;
        ps->startSpeed = d.speed;
        ps->startSize = d.size;
        ps->startColor = d.color;
        ps->gravityModifier = d.gravity;
        ps->drag = 2.0f;
        ps->sizeAtEnd = d.sizeAtEnd;
        ps->shape = ParticleSystem::Shape::Sphere;
        ps->radius = 0.1f;
        ps->sprite = d.sprite;
        ps->additive = d.additive;
        ps->destroyWhenDone = true;
    };
}

MaterialRef plastic(const std::string& name, Color c) {
    return makeMaterial(name, c, 0.86f);
}

MaterialRef wood(const std::string& name, Color c) {
    return makeMaterial(name, c, 0.35f);
}

MaterialRef metal(const std::string& name, Color c, float smoothness) {
    auto m = makeMaterial(name, c, smoothness);
    m->metallic = 0.9f;
    return m;
}

MeshRenderer* look(Object* o, MeshRef mesh, MaterialRef material) {
    auto* r = o->add<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
    return r;
}

Object* part(World& w, const std::string& name, Object* parent, MeshRef mesh, MaterialRef material, Vec3 pos,
             Vec3 euler, Vec3 scale) {
    Object* o = w.create(name, parent);
    o->setLocalPosition(pos);
    o->setLocalEulerAngles(euler);
    o->setLocalScale(scale);
    look(o, std::move(mesh), std::move(material));
    return o;
}

} // namespace fb::mech
