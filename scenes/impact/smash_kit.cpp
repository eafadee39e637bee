/*
 * Builds the pieces the smash scenes have in common: surface looks, flat sprites, an on-screen
 * count and quick particle bursts. Each look starts from makeMaterial and is handed back for the
 * caller to adjust further. Sprites and counts create their own objects in the world, while a
 * burst is added to an object the caller supplies. No state is kept here between calls.
 */
#include "scenes/impact/smash_kit.h"
#include "scenes/common/stage.h"

#include "platform/ui/ui.h"
#include "scenes/common/ui_kit.h"

namespace fb::smashkit {

MaterialRef gloss(const std::string& name, Color color, float smoothness) {
    return makeMaterial(name, color, smoothness);
}

MaterialRef matte(const std::string& name, Color color) {
    return makeMaterial(name, color, 0.15f);
}

MaterialRef metal(const std::string& name, Color color, float smoothness) {
    auto m = makeMaterial(name, color, smoothness);
    m->metallic = 0.85f;
    return m;
}

MaterialRef glass(const std::string& name, Color tint) {
    auto m = makeMaterial(name, tint, 0.97f);
    // Only a tint with alpha below 1 is drawn as transparent; a fully opaque tint gives a solid,
    // very smooth surface.
    m->transparent = tint.w < 1.0f;
    return m;
}

MaterialRef glow(const std::string& name, Color color, float strength) {
    auto m = makeMaterial(name, color, 0.6f);
    // Strength scales the colour but not the alpha, and is not clamped: 0.5 at strength 3 gives
    // 1.5.
    m->emission = {color.x * strength, color.y * strength, color.z * strength, 1.0f};
    return m;
}

MaterialRef pictureLook(const std::string& name, const std::string& pic, Color tint, float smoothness) {
    auto m = makeMaterial(name, tint, smoothness);
    m->texture = pic;
    return m;
}

Object* picture(World& w, std::string name, Object* parent, const std::string& sprite, Vec3 pos, Vec2 size,
                int order, Color tint) {
    Object* o = w.create(std::move(name), parent);
    o->setLocalPosition(pos);
    auto* s = o->add<SpriteRenderer>();
    s->sprite = sprite;
    s->size = size;
    s->sortingOrder = order;
    s->color = tint;
    return o;
}

Text* counter(World& w, const std::string& name, Color face) {
    using namespace shellui;
    Object* root = w.create(name + "Canvas");
    root->add<Canvas>()->sortingOrder = 4;
    Object* pill = element(w, name + "Pill", root, {0.5f, 1.0f}, {0.0f, -330.0f}, {300.0f, 150.0f});
    // The pill ignores taps, so it does not block what lies behind it.
    image(pill, face, "pill", true)->raycastTarget = false;
    return label(w, pill, name, "0", 96.0f, palette::paper);
}

ParticleSystem* burst(Object& root, int count, Vec2 speed, Vec2 life, Vec2 size, Color color,
                      const char* sprite, bool additive) {
    auto* ps = root.add<ParticleSystem>();
    ps->duration = 0.2f;
    ps->bursts = {{0.0f, count}};
    // The cap equals the count, so the whole burst fits.
    ps->maxParticles = count;
    ps->startSpeed = speed;
    ps->startLifetime = life;
    ps->startSize = size;
    ps->startColor = color;
    ps->sprite = sprite;
    ps->additive = additive;
    ps->destroyWhenDone = true;
    return ps;
}

} // namespace fb::smashkit
