// "FishTank": a glass tank with sand, swaying weed and rising bubbles; cartoon fish swim across, and a tapped
// fish flicks round and darts back the way it came.
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/tween/animation.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/nature/nature_parts.h"
#include "toys/nature/creatures.h"

#include <cmath>
#include <string>

namespace fb {

namespace {

using namespace nature;

// The shape holds half-sizes because it scales a ball of radius 1: 0.8 gives a body 1.6 units
// long. Fins, eyes, stripes and the tap box are placed from it too.
struct FishKind {
    const char* name;
    Color body, fin;
    Vec3 shape; // body half-sizes: length, height, width
    bool stripes;
};

// The tank offers these in this order and starts with entry 0 already swimming, so moving the rows
// changes which fish is seen first.
const FishKind kKinds[] = {
    {"Clownfish", {1.0f, 0.5f, 0.15f, 1}, {1.0f, 0.95f, 0.9f, 1}, {0.8f, 0.47f, 0.34f}, true},
    {"Bluefish", {0.3f, 0.6f, 1.0f, 1}, {1.0f, 0.85f, 0.25f, 1}, {0.72f, 0.55f, 0.29f}, false},
    {"Puffer", {1.0f, 0.85f, 0.35f, 1}, {0.95f, 0.6f, 0.25f, 1}, {0.65f, 0.6f, 0.55f}, false},
    {"Guppy", {0.85f, 0.45f, 0.95f, 1}, {0.45f, 0.9f, 0.85f, 1}, {0.78f, 0.4f, 0.26f}, true},
};

// The curve finds its target by the child name "Tail", which fishTemplate must keep. It begins and
// ends at 0 degrees so the loop joins without a jump; at 0.24 s a round, the tail beats about four
// times a second.
AnimClipRef flickClip() {
    auto c = std::make_shared<AnimationClip>();
    c->name = "Flick";
    c->loop = true;
    c->curve("Tail", AnimProperty::RotationY, {{0.0f, 0.0f}, {0.06f, 35.0f}, {0.18f, -35.0f}, {0.24f, 0.0f}});
    return c;
}

// A fish facing -x: body, tail, fins and big eyes; a box for taps; a flick of the tail when it darts.
Prefab fishTemplate(const FishKind& k, Prefab splash) {
    // Materials, meshes and the controller are made once per kind and shared by every fish built
    // from the template. The returned function then makes new objects for each fish.
    auto body = glossy(std::string(k.name) + " body", k.body, 0.7f);
    auto fin = glossy(std::string(k.name) + " fin", k.fin, 0.5f);
    auto white = glossy("Fish eye", {1, 1, 1, 1}, 0.9f);
    auto pupil = glossy("Fish pupil", {0.08f, 0.08f, 0.12f, 1}, 0.9f);
    MeshRef ball = shapes::sphere(1.0f, 24, 14);
    MeshRef cone = shapes::cone(1.0f, 1.0f, 20);
    ControllerRef anim = AnimatorController::single(flickClip());
    // Capturing by value copies the kind as well, although k is a reference, so the prefab doesn't
    // depend on the caller's table.
    return [=](Object& root) {
        World& w = root.world();
        root.name = k.name;
        meshPart(w, "Body", &root, ball, body, Vec3(0.0f), Vec3(0.0f), k.shape);
        // The stripes are thin balls of the fin colour set into the body. They are 1.02 times its
        // width, while the body has already narrowed where they sit, so their rims stand out as
        // bands.
        if (k.stripes)
            for (float x : {-0.15f, 0.25f})
                meshPart(w, "Stripe", &root, ball, fin, {x, 0, 0}, Vec3(0.0f),
                         {0.08f, k.shape.y * 0.98f, k.shape.z * 1.02f});
        // The tail is an empty pivot just inside the rear of the body, with the fin hung from it.
        // Turning the pivot swings the fin from its root instead of spinning it about its own
        // middle.
        Object* tail = w.create("Tail", &root);
        tail->setLocalPosition({k.shape.x * 0.85f, 0, 0});
        meshPart(w, "Fin", tail, cone, fin, {0.3f, 0, 0}, {0, 0, 90}, {k.shape.y * 0.9f, 0.45f, 0.08f});
        meshPart(w, "TopFin", &root, cone, fin, {0.05f, k.shape.y * 0.9f, 0}, {0, 0, 20},
                 {0.28f, 0.3f, 0.05f});
        for (float z : {-1.0f, 1.0f}) {
            meshPart(w, "Eye", &root, ball, white,
                     {-k.shape.x * 0.55f, k.shape.y * 0.25f, z * k.shape.z * 0.75f}, Vec3(0.0f), Vec3(0.13f));
            meshPart(w, "Pupil", &root, ball, pupil,
                     {-k.shape.x * 0.6f, k.shape.y * 0.25f, z * k.shape.z * 0.86f}, Vec3(0.0f), Vec3(0.07f));
        }
        // A lazy wag while it swims.
        tail->add<TweenAnimation>(TweenAnimationDef{.id = "wag",
                                                    .kind = TweenAnimKind::Rotate,
                                                    .end = {0, 18, 0},
                                                    .duration = 0.45f,
                                                    .ease = Ease::InOutSine,
                                                    .loops = -1,
                                                    .loopType = LoopType::Yoyo});
        // A factor of 2 would just cover the body; 2.6 and the shift of 0.12 take in part of the
        // tail. The clownfish gets a box 2.08 long, from x -0.92 to 1.16. The depth stays 1.0 for
        // all kinds, so thin fish are no harder to tap.
        box(&root, {k.shape.x * 2.6f, k.shape.y * 2.2f, 1.0f}, {0.12f, 0, 0});
        auto* a = root.add<Animator>();
        a->controller = anim;
        // The flick clip loops, so an enabled animator would thrash the tail at once. It stays off
        // until a dart calls for it, and the wag moves the tail meanwhile.
        a->setEnabled(false);
        root.add<AudioSource>(AudioSourceDef{.clip = Clips::get("fish/flick"), .volume = 0.9f});
        root.add<destroyFish>()->part1 = splash;
        root.add<destroyBalon>();
    };
}

// The splash runs the puff recipe on its root and then adds a sound to the same object. The
// negative gravity makes the fourteen rings drift upwards.
Prefab splashEffect() {
    Prefab bubbles = puff({0.85f, 0.95f, 1.0f, 0.9f}, 14, 1.6f, 0.16f, "ring", -0.25f);
    return [bubbles](Object& root) {
        bubbles(root);
        root.add<AudioSource>(
            AudioSourceDef{.clip = Clips::get("splash/2"), .volume = 0.35f, .playOnAwake = true});
    };
}

// A blade is a tapering tube through 13 points, from radius 0.12 at the root to 0.036 at the tip.
// The position feeds the sine's phase, so blades in different places bend differently from the
// same code.
Object* weed(World& w, const std::string& name, Vec3 at, float height, Color c, float sway) {
    Object* root = w.create(name);
    root->setPosition(at);
    std::vector<Vec3> path;
    std::vector<float> radii;
    for (int i = 0; i <= 12; ++i) {
        const float t = static_cast<float>(i) / 12.0f;
        path.push_back({0.25f * std::sin(t * 6.0f + at.x), height * t, 0.0f});
        radii.push_back(0.12f * (1.0f - 0.7f * t));
    }
    meshPart(w, "Blade", root, shapes::tube(path, radii, 8), leafy(name, c));
    root->add<TweenAnimation>(TweenAnimationDef{.id = "wag",
                                                .kind = TweenAnimKind::Rotate,
                                                .end = {0, 0, sway},
                                                .duration = 2.2f,
                                                .ease = Ease::InOutSine,
                                                .loops = -1,
                                                .loopType = LoopType::Yoyo});
    // The blade rests at -sway and the tween ends at +sway, so the swing is centred on upright: 8
    // gives -8 to 8 degrees. A negative sway starts from the other side, which makes neighbouring
    // blades lean against each other.
    root->setLocalEulerAngles({0, 0, -sway});
    return root;
}

} // namespace

void buildFishTank(World& w) {
    // The fish cross 12 units of tank: the camera stands back far enough to see all of it, the tank on its
    // stand against the wall of a room.
    stage(w, {.camera = {0.0f, 0.2f, -21.5f}, .fov = 52.0f, .background = palette::sandWash});
    sprite(w, "Wall", nullptr, wash("nature/room", {0.98f, 0.93f, 0.86f, 1}, {0.9f, 0.82f, 0.74f, 1}),
           {40.0f, 50.0f}, {0, 0, 8}, -11);
    auto wood = glossy("Stand", {0.55f, 0.38f, 0.26f, 1}, 0.35f);
    // The stand's top is at y -4, just under the tank's foot. Heights from here up are worked out
    // to meet, so moving one piece means moving those above it.
    meshPart(w, "Stand", nullptr, shapes::roundedBox({12.4f, 6.0f, 4.6f}, 0.2f, 3), wood, {0, -7.0f, 0.8f});
    meshPart(w, "Door", nullptr, shapes::roundedBox({5.6f, 4.6f, 0.2f}, 0.1f, 3),
             glossy("Door", {0.62f, 0.44f, 0.3f, 1}, 0.4f), {-2.95f, -7.0f, -1.55f});
    meshPart(w, "Door", nullptr, shapes::roundedBox({5.6f, 4.6f, 0.2f}, 0.1f, 3),
             glossy("Door", {0.62f, 0.44f, 0.3f, 1}, 0.4f), {2.95f, -7.0f, -1.55f});
    // The hood's underside is at 6.2 - 0.4 = 5.8, the same height as the glass top at 1.1 + 4.7.
    meshPart(w, "Hood", nullptr, shapes::roundedBox({12.6f, 0.8f, 4.4f}, 0.2f, 3),
             glossy("Hood", {0.2f, 0.25f, 0.3f, 1}, 0.6f), {0, 6.2f, 0.6f});
    // The painted water hangs at z 2.5, just within the back of the glass at 2.6, so fish and weed
    // show in front of it. Its order of -10 puts it over the room wall at -11.
    sprite(w, "Water", nullptr,
           picture("nature/water", 64, 256,
                   [](Painter& p) {
                       p.fill(
                           Path().rect({0, 0}, {64, 256}),
                           Paint::linear({0, 0}, {0, 256}, {0.55f, 0.88f, 1.0f, 1}, {0.12f, 0.45f, 0.7f, 1}));
                   }),
           {12.2f, 9.2f}, {0, 1.1f, 2.5f}, -10);
    // The tank: a glass box with a rim, sand heaped on its floor, pebbles, weed.
    auto rim = glossy("Tank rim", {0.2f, 0.25f, 0.3f, 1}, 0.6f);
    meshPart(w, "Glass", nullptr, shapes::roundedBox({12.2f, 9.4f, 4.0f}, 0.2f, 3),
             glass("Glass", {0.8f, 0.95f, 1.0f, 0.18f}), {0, 1.1f, 0.6f});
    meshPart(w, "Foot", nullptr, shapes::roundedBox({12.4f, 0.5f, 4.2f}, 0.1f, 3), rim, {0, -3.7f, 0.6f});
    // This is a ball flattened into a mound. Its lower half sinks into the foot and stand, leaving
    // a low heap that rises to y -2.8.
    meshPart(w, "Sand", nullptr, shapes::sphere(1.0f, 48, 16), glossy("Sand", {0.95f, 0.85f, 0.62f, 1}, 0.1f),
             {0, -3.55f, 0.8f}, Vec3(0.0f), {6.0f, 0.75f, 1.9f});
    const Color pebbles[] = {{0.6f, 0.6f, 0.66f, 1}, {0.85f, 0.55f, 0.5f, 1}, {0.5f, 0.65f, 0.6f, 1}};
    // The remainders vary the row without random numbers, so it looks the same on each build.
    // Pebble 4, for example, lies at x 1.2, y -3.0, z -0.3 and takes the second colour.
    for (int i = 0; i < 7; ++i)
        meshPart(w, "Pebble", nullptr, shapes::sphere(0.2f, 14, 8),
                 glossy("Pebble" + std::to_string(i % 3), pebbles[i % 3], 0.5f),
                 {-4.2f + 1.35f * i, -3.0f + 0.05f * (i % 2), -0.6f + 0.3f * (i % 3)}, Vec3(0.0f),
                 {1.3f, 0.7f, 1.0f});
    weed(w, "Weed", {-4.2f, -3.2f, 1.2f}, 4.2f, {0.3f, 0.7f, 0.35f, 1}, 8.0f);
    weed(w, "Weed", {-3.6f, -3.2f, 1.6f}, 3.0f, {0.22f, 0.58f, 0.3f, 1}, -6.0f);
    weed(w, "Weed", {3.9f, -3.2f, 1.3f}, 3.6f, {0.35f, 0.75f, 0.4f, 1}, 7.0f);
    weed(w, "Weed", {4.4f, -3.2f, 1.8f}, 2.6f, {0.25f, 0.6f, 0.32f, 1}, -9.0f);
    // An air stone with its stream of bubbles, and their sound.
    Object* stone = meshPart(w, "AirStone", nullptr, shapes::cylinder(0.25f, 0.2f, 16),
                             glossy("Air stone", {0.5f, 0.5f, 0.55f, 1}, 0.2f), {2.6f, -3.0f, 1.5f});
    auto* stream = stone->add<ParticleSystem>();
    stream->looping = true;
    stream->duration = 2.0f;
    // With no bursts, the bubbles come from the steady rate alone.
    stream->bursts = {};
    stream->rateOverTime = 9.0f;
    stream->startLifetime = {2.4f, 3.2f};
    stream->startSpeed = {2.2f, 3.0f};
    stream->startSize = {0.1f, 0.22f};
    stream->startColor = {0.9f, 0.97f, 1.0f, 0.8f};
    stream->shape = ParticleSystem::Shape::Cone;
    stream->coneAngle = 6.0f;
    stream->sprite = "ring";
    // At 9 a second and at most 3.2 s of life, about 29 bubbles exist at once, so the cap of 60
    // isn't reached. Raise it along with the rate or lifetime.
    stream->maxParticles = 60;
    sound(stone, Clips::get("bubbles"), 0.35f, true)->playOnAwake = true;

    Object* tank = w.create("FishTank");
    auto* toy = tank->add<fishActivity>();
    // One splash prefab is handed to all the kinds.
    const Prefab splash = splashEffect();
    for (const FishKind& k : kKinds)
        toy->fish.push_back(fishTemplate(k, splash));
    // These are x positions 0.5 beyond the glass, whose sides are at 6.1 and -6.1.
    toy->objPos = {6.6f, -6.6f};
    // One fish is already swimming when the tank comes on.
    Object* first =
        w.instantiate(toy->fish[0], {3.2f, 1.0f, fishActivity::kZ}, identityQuat(), nullptr, "Fish");
    // The template writes the kind's name onto the root, so the name is set here, after it has
    // run.
    first->name = "Fish";
    first->tag = "fish2";
    addToyBar(w, {.dark = false});
}

} // namespace fb
