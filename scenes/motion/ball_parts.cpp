/*
 * Builds the looks, the flat ball and the card panel that ball scenes put together. The material
 * functions take a fresh material from makeMaterial and adjust a few fields, while flatBall only
 * returns a recipe that does nothing until it is run on an object.
 */
#include "scenes/motion/ball_parts.h"
#include "scenes/common/stage.h"

#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "scenes/common/ui_kit.h"

namespace fb::balls {

MaterialRef wood(const std::string& name, Color color, float gloss, Vec2 grain) {
    MaterialRef m = makeMaterial(name, color, gloss);
    m->texture = "wood";
    m->textureScale = grain;
    return m;
}

MaterialRef candy(const std::string& name, Color color) {
    MaterialRef m = makeMaterial(name, color, 0.9f);
    // A faint glow at 8% of each channel, so a red of 0.5 emits 0.04; alpha stays 1.
    m->emission = {color.x * 0.08f, color.y * 0.08f, color.z * 0.08f, 1.0f};
    return m;
}

MaterialRef glass(const std::string& name, float alpha) {
    MaterialRef m = makeMaterial(name, {0.86f, 0.93f, 1.0f, alpha}, 0.97f);
    m->transparent = true;
    return m;
}

Color ballColor(int i) {
    static constexpr Color colours[] = {palette::red,   palette::tangerine, palette::yellow,
                                        palette::green, palette::blue,      palette::purple};
    // The remainder keeps the sign of i, so adding 6 before the second one keeps the index in
    // range: -1 gives 5, purple, and 7 gives 1, tangerine.
    return colours[((i % 6) + 6) % 6];
}

Prefab flatBall(MeshRef mesh, MaterialRef look, float radius, float mass, float bounciness,
                const std::string& name) {
    // Captured by value, since the recipe can run after flatBall has returned, when references to
    // its parameters would dangle.
    return [mesh, look, radius, mass, bounciness, name](Object& root) {
        root.name = name;
        root.tag = "ball";
        auto* r = root.add<MeshRenderer>();
        r->mesh = mesh;
        r->material = look;
        r->castShadows = false;
        auto* body = root.add<Rigidbody2D>();
        body->mass = mass;
        body->angularDrag = 0.4f;
        auto* c = root.add<CircleCollider2D>();
        c->radius = radius;
        c->material = {0.35f, bounciness};
    };
}

Panel panel(World& w, const std::string& name, Vec2 size, Color face, int sortingOrder) {
    Panel p;
    p.root = w.create(name);
    p.root->add<Canvas>()->sortingOrder = sortingOrder;
    // The card hangs under the canvas object, so content goes on card while root stands for the
    // whole panel.
    p.card = shellui::element(w, "Card", p.root, {0.5f, 0.5f}, {0.0f, 80.0f}, size);
    shellui::image(p.card, face, "rounded", true)->cornerRadius = 56.0f;
    return p;
}

} // namespace fb::balls
