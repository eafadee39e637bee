/*
 * Builds the materials, sparkle bursts, note sources and button rows that the music scenes are put
 * together from. The material helpers start from makeMaterial and then change only what sets a
 * look apart, such as texture, metal or glow. Painted meshes work alongside them, carrying the
 * colour in the vertices so that many keys can use one material. The helpers keep no state of
 * their own: objects go into the World passed in, and the caller gets a pointer to wire into its
 * toy.
 */
#include "scenes/music/music_kit.h"

#include "platform/audio/audio.h"
#include "platform/render/particles.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/ui_kit.h"
#include "scenes/press/silicone.h"

namespace fb::music {

MaterialRef lacquer(const std::string& name, Color c) {
    auto m = makeMaterial(name, c, 0.95f);
    return m;
}

MaterialRef ivory() {
    auto m = makeMaterial("Ivory", {0.97f, 0.95f, 0.89f, 1.0f}, 0.7f);
    m->emission = {0.05f, 0.05f, 0.04f, 1.0f};
    return m;
}

MaterialRef ebony() {
    return makeMaterial("Ebony", {0.06f, 0.06f, 0.07f, 1.0f}, 0.85f);
}

MaterialRef wood(const std::string& name, Color c) {
    auto m = makeMaterial(name, c, 0.55f);
    m->texture = "wood";
    return m;
}

MaterialRef felt(const std::string& name, Color c) {
    auto m = makeMaterial(name, c, 0.05f);
    m->texture = "fabric";
    return m;
}

MaterialRef metal(const std::string& name, Color c, float smoothness) {
    auto m = makeMaterial(name, c, smoothness);
    m->metallic = 1.0f;
    m->texture = "brushed";
    return m;
}

MaterialRef plastic(const std::string& name, Color c) {
    auto m = makeMaterial(name, c, 0.78f);
    // The faint glow is 5% of the colour passed in, with alpha set to 1. It doesn't follow paint
    // added to a mesh later, so painted keys on white plastic all get the same neutral glow.
    m->emission = Color(Vec3(c) * 0.05f, 1.0f);
    return m;
}

MaterialRef glass(const std::string& name, Color c) {
    auto m = makeMaterial(name, c, 0.98f);
    m->transparent = true;
    m->emission = Color(Vec3(c) * 0.18f, 1.0f);
    return m;
}

Color rainbow(int i) {
    return silicone::rainbow(i);
}

MeshRef painted(MeshRef mesh, Color c) {
    // Copies the mesh first, because other keys may share the one passed in, which must not be
    // null. Each call therefore makes a new mesh with one colour per vertex.
    auto m = std::make_shared<Mesh>(*mesh);
    m->colors.assign(m->positions.size(), c);
    m->markModified(false);
    return m;
}

ParticleSystem* sparkle(World& w, const std::string& name, Color color, float size) {
    Object* o = w.create(name);
    auto* ps = o->add<ParticleSystem>();
    ps->playOnAwake = false;
    ps->duration = 0.4f;
    ps->bursts = {{0.0f, 9}};
    ps->startLifetime = {0.25f, 0.45f};
    // `size` scales speed and particle size but not count or lifetime: at 0.8 the speeds run from
    // 0.8 to 1.76, still with nine particles.
    ps->startSpeed = {1.0f * size, 2.2f * size};
    ps->startSize = {0.07f * size, 0.15f * size};
    ps->startColor = color;
    ps->drag = 3.0f;
    ps->gravityModifier = 0.15f;
    ps->sizeAtEnd = 0.3f;
    ps->shape = ParticleSystem::Shape::Hemisphere;
    ps->sprite = "sparkle";
    ps->additive = true;
    return ps;
}

AudioSource* noteSource(World& w, Object* parent, ClipRef clip, const std::string& name, float volume) {
    return soundChild(w, parent, name, std::move(clip), volume);
}

Object* choiceBar(World& w, const std::string& name, const std::vector<Color>& faces, const Component& owner,
                  std::function<void(int)> choose) {
    Object* root = w.create(name);
    root->add<Canvas>()->sortingOrder = 5;
    const int n = static_cast<int>(faces.size());
    const float step = 190.0f, size = 150.0f;
    Object* bar = shellui::element(w, "Choices", root, {0.5f, 0.0f}, {0.0f, 150.0f}, {step * n, size});
    for (int i = 0; i < n; ++i) {
        // Centres the row: three faces land at -190, 0 and 190, two at -95 and 95. With no faces
        // the bar stays empty.
        const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(n - 1)) * step;
        Object* b =
            shellui::element(w, "Choice" + std::to_string(i + 1), bar, {0.5f, 0.5f}, {x, 0.0f}, {size, size});
        shellui::image(b, faces[static_cast<size_t>(i)], "circle", true);
        // Each button keeps its own copy of `choose` and its index, since both locals are gone by
        // the time it is pressed.
        shellui::button(b, owner, [choose, i] { choose(i); });
        Object* glyph =
            shellui::element(w, "Icon", b, {0.5f, 0.5f}, {0.0f, 0.0f}, {size * 0.5f, size * 0.5f});
        // The star lies over the middle of the button, so it is kept out of raycasts to let a tap
        // there reach the circle.
        shellui::image(glyph, {1.0f, 1.0f, 1.0f, 0.95f}, "star")->raycastTarget = false;
    }
    return root;
}

} // namespace fb::music
