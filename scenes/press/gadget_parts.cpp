/*
 * Makes the looks, box colliders, spark burst and four sounds that gadget scenes are put together
 * from. Materials and colliders are set up at once, while the burst is a recipe that does its work
 * when it is run on an object. The sound functions pass on library clips, and no state is kept
 * here between calls.
 */
#include "scenes/press/gadget_parts.h"
#include "scenes/common/stage.h"

#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "sounds/sounds.h"

namespace fb::gadget {

namespace {} // namespace

// ---------------------------------------------------------------------------------------------------
// looks

MaterialRef plastic(const std::string& name, Color c, float gloss) {
    auto m = makeMaterial(name, c, gloss);
    // The faint glow is a twentieth of the base colour, so a channel of 0.8 emits 0.04; alpha
    // stays 1 whatever the colour's own is.
    m->emission = Color(Vec3(c) * 0.05f, 1.0f);
    return m;
}

MaterialRef rubber(const std::string& name, Color c) {
    return makeMaterial(name, c, 0.28f);
}

MaterialRef metal(const std::string& name, Color c, float gloss) {
    auto m = makeMaterial(name, c, gloss);
    m->metallic = 0.85f;
    return m;
}

BoxCollider* box(Object* o, Vec3 size, Vec3 center) {
    auto* b = o->add<BoxCollider>();
    b->size = size;
    b->center = center;
    return b;
}

// ---------------------------------------------------------------------------------------------------
// effects

Prefab burst(Color color, int count, const char* sprite) {
    // The capture copies the sprite pointer, not its text, so the string must outlive the prefab,
    // as a literal does.
    return [color, count, sprite](Object& root) {
        root.name = "Burst";
        auto* ps = root.add<ParticleSystem>();
        ps->duration = 0.5f;
        ps->bursts = {{0.0f, count}};
        ps->startLifetime = {0.25f, 0.45f};
        ps->startSpeed = {1.2f, 2.6f};
        ps->startSize = {0.08f, 0.16f};
        ps->startColor = color;
        ps->drag = 3.0f;
        ps->sizeAtEnd = 0.3f;
        ps->sprite = sprite;
        ps->additive = true;
        ps->destroyWhenDone = true;
    };
}

// ---------------------------------------------------------------------------------------------------
// sounds: the library's

ClipRef squishSound() {
    return sounds::squish();
}
ClipRef squeezeSound() {
    return sounds::squeeze();
}
ClipRef releaseSound() {
    return sounds::squeezeRelease();
}
ClipRef boingSound() {
    return sounds::boing();
}

} // namespace fb::gadget
