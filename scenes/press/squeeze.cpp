// The squeeze toys: "SoftButtons", a panel of silicone squishies for several fingers, and "SqueezeBall", a
// gel stress ball that flattens under a held finger.
#include "toys/press/squeeze.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/press/gadget_parts.h"
#include "scenes/press/silicone.h"

#include <cmath>
#include <string>

namespace fb {

namespace {

// A soft dome standing on y = 0 whose blend shape 0 squeezes it down to `squash` of its height, bulging a
// little at the sides as silicone does.
MeshRef squishyMesh(float radius, float height, float squash, float bulge) {
    MeshRef m = shapes::sphere(radius, 40, 20);
    // Points below the equator are pressed up to y = 0 and form the flat base, while the upper
    // half is scaled to the wanted height. With radius 0.85 and height 0.75 the top point goes
    // from 0.85 to 0.75.
    for (Vec3& p : m->positions)
        p = {p.x, std::max(0.0f, p.y) * (height / radius), p.z};
    // Copied only after the dome has its final form, because the squeezed shape is worked out from
    // it point by point. The target holds full positions, not offsets, in the same order as the
    // mesh's own points.
    std::vector<Vec3> target = m->positions;
    for (Vec3& p : target) {
        const float up = height > 0.0f ? p.y / height : 0.0f; // 0 at the base, 1 on top
        // The sine starts at 0.1 of its half wave, so the base spreads a little too, by about 0.31
        // of the bulge. It peaks at 0.44 of the height and falls to zero at the top. A bulge of
        // 0.16 gives factors of about 1.05 at the base, 1.16 at the peak and 1 on top.
        const float grow = 1.0f + bulge * std::sin(3.14159265f * std::min(1.0f, up * 0.9f + 0.1f));
        p = {p.x * grow, p.y * squash, p.z * grow};
    }
    m->markModified();
    m->addBlendShape("squeezed", target);
    return m;
}

} // namespace

// ---------------------------------------------------------------------------------------------------

void buildSoftButtons(World& w) {
    stage(w, {.camera = {0.0f, 9.0f, -5.6f},
              .cameraEuler = {58.0f, 0.0f, 0.0f},
              .fov = 44.0f,
              .background = palette::pink * 0.1f + palette::peachWash * 0.9f,
              .rig = LightRig::LyingDown});
    Object* panel = w.create("Panel");
    auto* slab = panel->add<MeshRenderer>();
    slab->mesh = silicone::slab(silicone::roundedRect({4.6f, 6.4f}, 0.8f), 0.35f, 0.12f);
    slab->material = silicone::material("Panel", palette::cream);
    panel->setPosition({0.0f, 0.18f, 0.0f});

    Object* controller = w.create("SoftButtons");
    controller->add<softBtnScript>();
    sound(controller, gadget::squishSound(), 0.9f);

    // One mesh serves all six squishies, which differ only in material. Squeezed, its top comes
    // down from 0.75 to 0.225. It widens by at most 16 percent, to a radius under 0.99, so
    // neighbours 2.0 apart still don't touch.
    const MeshRef mesh = squishyMesh(0.85f, 0.75f, 0.3f, 0.16f);
    const Color colours[6] = {palette::red,   palette::tangerine, palette::yellow,
                              palette::green, palette::blue,      palette::purple};
    // Counts across the rows and picks the colour, so rows times columns must not exceed the six
    // entries of the colour list. It also gives the names Squishy1 to Squishy6.
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
            Object* b = w.create("Squishy" + std::to_string(n + 1), controller);
            // Columns land at x = -1.05 and 1.05, rows at z = 2, 0 and -2, which keeps the grid
            // centred on the panel.
            b->setPosition(
                {(static_cast<float>(col) - 0.5f) * 2.1f, 0.35f, (1.0f - static_cast<float>(row)) * 2.0f});
            auto* r = b->add<SkinnedMeshRenderer>();
            r->mesh = mesh;
            r->material = silicone::material("Squishy" + std::to_string(n + 1), colours[n]);
            // Sized to the dome at rest: 1.7 is twice its radius, and the centre at 0.38 is about
            // half the height, so the box starts at the dome's base.
            gadget::box(b, {1.7f, 0.75f, 1.7f}, {0.0f, 0.38f, 0.0f});
            ++n;
        }
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------

void buildSqueezeBall(World& w) {
    stage(w, {.camera = {0.0f, 6.0f, -7.5f},
              .cameraEuler = {36.0f, 0.0f, 0.0f},
              .fov = 42.0f,
              .background = palette::mintWash,
              .rig = LightRig::LyingDown});
    Object* table = meshPart(w, "Table", nullptr, shapes::plane({30.0f, 30.0f}),
                             makeMaterial("Table", {0.86f, 0.95f, 0.9f, 1.0f}, 0.15f));
    table->get<MeshRenderer>()->castShadows = false;

    Object* ball = w.create("ball");
    ball->setPosition({0.0f, 0.0f, 0.0f});
    auto* r = ball->add<SkinnedMeshRenderer>();
    r->mesh = squishyMesh(1.8f, 2.3f, 0.45f, 0.3f);
    auto gel = silicone::material("Gel", palette::teal);
    gel->smoothness = 0.96f;
    r->material = gel;
    auto* collider = ball->add<SphereCollider>();
    collider->radius = 1.8f;
    // The sphere is looser than the gel it stands for: it spans y = -0.7 to 2.9, while the dome
    // runs from 0 to 2.3 at rest and to about 1.04 when flat.
    collider->center = {0.0f, 1.1f, 0.0f};

    // "playIt" squeezes the ball flat; letting go lets it swell back.
    auto squeeze = std::make_shared<AnimationClip>();
    squeeze->name = "Squeeze";
    squeeze->curve("", AnimProperty::BlendShape, {{0.0f, 0.0f}, {0.45f, 100.0f}});
    auto recover = std::make_shared<AnimationClip>();
    recover->name = "Recover";
    // Starts at the weight where Squeeze ends, so a ball let go after a full squeeze swells back
    // without a jump.
    recover->curve("", AnimProperty::BlendShape, {{0.0f, 100.0f}, {0.4f, 0.0f}});
    auto controllerDef = std::make_shared<AnimatorController>();
    // Rest has no clip and no transition leads back to it. After the first squeeze the ball stays
    // in Recover, whose last key, weight 0, is the same resting shape.
    controllerDef->addState("Rest");
    controllerDef->addState("Squeeze", squeeze);
    controllerDef->addState("Recover", recover);
    controllerDef->addParameter("playIt", false);
    controllerDef->addTransition("", "Squeeze").when("playIt", true);
    controllerDef->addTransition("Squeeze", "Recover").when("playIt", false);
    controllerDef->defaultState = "Rest";
    ball->add<Animator>()->controller = controllerDef;

    Object* controller = w.create("SqueezeBall");
    auto* toy = controller->add<ballPress>();
    toy->ball = ball;
    // Each sound gets a child object of its own, so the toy holds two separate sources for
    // pressing and letting go.
    toy->pres_S = soundChild(w, controller, "Squeeze", gadget::squeezeSound(), 0.9f);
    toy->upS = soundChild(w, controller, "Release", gadget::releaseSound(), 0.8f);
    addToyBar(w);
}

} // namespace fb
