// "PlantBed": a wooden planter of nine little plants (six succulents, a tulip, a fern and a tiny cactus)
// that fall apart under the finger; the bed starts afresh 3 s after the last one.
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/nature/nature_parts.h"
#include "toys/nature/plants.h"

#include <cmath>
#include <string>

namespace fb {

namespace {

using namespace nature;

// Height of the soil's top face, and the origin from which each plant is built upwards. The soil
// slab is centred 0.1 below it and is 0.2 thick, so its top lands on 1.3, which is 0.2 under the
// walls' rim at 1.5.
constexpr float kSoilY = 1.3f;

// One Builder serves one plant: the part counter starts at 0 each time, so names run Part1, Part2
// and so on within that plant. The leaf mesh is a sphere of diameter 1, so a part's scale is also
// its size.
struct Builder {
    World& w;
    Object* plant;
    int parts = 0;
    MeshRef leaf = shapes::sphere(0.5f, 18, 10);

    // A part that drops when its plant is picked: a kinematic body until then.
    Object* add(MeshRef mesh, MaterialRef look, Vec3 pos, Vec3 euler, Vec3 scale, Vec3 boxSize = Vec3(1.0f),
                Vec3 boxCenter = Vec3(0.0f)) {
        Object* o = meshPart(w, "Part" + std::to_string(++parts), plant, std::move(mesh), std::move(look),
                             pos, euler, scale);
        // Size and centre are in the part's own units, before its scale. A stretched leaf
        // therefore keeps the default unit box, while tubes and capsules placed at scale 1 pass
        // their real measurements.
        box(o, boxSize, boxCenter)->material = PhysicsMaterial{0.8f, 0.15f};
        auto* body = o->add<Rigidbody>();
        body->mass = 0.2f;
        // Both this flag and gravity are off the normal setting, so a part only falls once both
        // have been switched over.
        body->isKinematic = true;
        body->useGravity = false;
        body->angularDrag = 0.4f;
        return o;
    }
};

// A rosette of fat leaves in rings, each leaf tilting out more the further out it sits.
void succulent(Builder& b, Color inner, Color tip, int rings, float size) {
    int n = 0;
    // Rings are laid from the outside in. Three rings give 9, 7 and 5 leaves, 21 parts in all; two
    // rings give 7 and 5.
    for (int r = rings - 1; r >= 0; --r) {
        const int count = 5 + r * 2;
        // The heart leans 18 degrees, the next rings 40 and 62. For size 1 the leaves sit 0.12,
        // 0.32 and 0.52 from the middle.
        const float tilt = 18.0f + 22.0f * static_cast<float>(r);
        const float reach = size * (0.12f + 0.2f * static_cast<float>(r));
        // Runs from 0 at the heart to 1 at the rim, to blend the two colours. With a single ring
        // the division would be 0 / 0, so it stays at 0.
        const float u = rings > 1 ? static_cast<float>(r) / static_cast<float>(rings - 1) : 0.0f;
        const Color c = inner * (1.0f - u) + tip * u;
        auto look =
            leafy("Succulent leaf " + std::to_string(r) + std::to_string(static_cast<int>(tip.x * 100)), c);
        for (int i = 0; i < count; ++i) {
            // Odd rings are turned by half a step so their leaves fall between those of their
            // neighbours: ring 1 has 7 leaves about 51.4 degrees apart and starts at 25.7.
            const float a = (static_cast<float>(i) + 0.5f * static_cast<float>(r % 2)) * 360.0f / count;
            const float rad = a * 0.017453293f;
            // Inner rings are lifted by 0.05 each. With three rings and size 1, the heart sits at
            // 0.33 and the outermost ring at 0.23.
            const Vec3 at{std::sin(rad) * reach, 0.18f * size + 0.05f * static_cast<float>(rings - r),
                          std::cos(rad) * reach};
            // The yaw is the same angle that placed the leaf, so its long z side points away from
            // the middle. The box is 0.8 of the leaf, which lessens the overlap between
            // neighbours.
            b.add(b.leaf, look, at, {tilt, a, 0.0f}, {0.34f * size, 0.16f * size, 0.62f * size}, Vec3(0.8f),
                  Vec3(0.0f));
            ++n;
        }
    }
}

void tulip(Builder& b) {
    const Vec3 path[] = {{0, 0, 0}, {0.05f, 0.5f, 0}, {0.02f, 1.0f, 0.03f}, {0, 1.35f, 0}};
    const float radii[] = {0.05f, 0.045f, 0.04f, 0.04f};
    // The tube's origin is at the stem's foot, so its box has to be raised by about half the
    // stem's height to cover it.
    b.add(shapes::tube(path, radii, 10), leafy("Tulip stem", {0.35f, 0.7f, 0.3f, 1}), Vec3(0.0f), Vec3(0.0f),
          Vec3(1.0f), {0.12f, 1.35f, 0.12f}, {0, 0.68f, 0});
    auto leafLook = leafy("Tulip leaf", {0.38f, 0.72f, 0.36f, 1});
    b.add(b.leaf, leafLook, {0.16f, 0.35f, 0}, {0, 0, -22}, {0.18f, 0.8f, 0.07f});
    b.add(b.leaf, leafLook, {-0.15f, 0.3f, 0.02f}, {0, 20, 25}, {0.16f, 0.7f, 0.07f});
    auto petal = leafy("Tulip petal", {0.95f, 0.2f, 0.3f, 1});
    // Petals stand at 45, 135, 225 and 315 degrees. Each is 0.42 tall and centred at 1.45, so its
    // lower end, at 1.24, hides the stem's top at 1.35.
    for (int i = 0; i < 4; ++i) {
        const float a = 90.0f * static_cast<float>(i) + 45.0f;
        const float rad = a * 0.017453293f;
        b.add(b.leaf, petal, {std::sin(rad) * 0.1f, 1.45f, std::cos(rad) * 0.1f}, {0, a, 0},
              {0.22f, 0.42f, 0.14f}, Vec3(0.9f));
    }
}

void fern(Builder& b) {
    auto look = leafy("Fern", {0.24f, 0.62f, 0.28f, 1});
    for (int f = 0; f < 7; ++f) {
        const float a = static_cast<float>(f) * 360.0f / 7.0f;
        // A frond: an arching midrib with leaflets down both sides, made into one mesh.
        std::vector<Vec3> rib;
        for (int i = 0; i <= 8; ++i) {
            const float t = static_cast<float>(i) / 8.0f;
            // The sine passes its peak at about t = 0.71, so the rib climbs to 0.9 and then droops
            // to about 0.73 at the tip.
            rib.push_back({0.0f, 0.9f * std::sin(t * 2.2f), 0.85f * t});
        }
        const float r[] = {0.025f, 0.012f};
        std::vector<float> radii(rib.size());
        for (size_t i = 0; i < rib.size(); ++i)
            radii[i] = r[0] + (r[1] - r[0]) * static_cast<float>(i) / 8.0f;
        // The tube is copied into a mesh of this frond's own, because the leaflets are appended to
        // it below. One mesh means one part, so a frond drops whole.
        auto mesh = std::make_shared<Mesh>(*shapes::tube(rib, radii, 6));
        const MeshRef leaflet = shapes::sphere(0.5f, 8, 5);
        // Both ends of the rib stay bare. Leaflets shorten towards the tip, from 0.185 at i = 1 to
        // 0.095 at i = 7.
        for (int i = 1; i < 8; ++i) {
            const float t = static_cast<float>(i) / 8.0f;
            const float len = 0.2f * (1.0f - 0.6f * t);
            for (float side : {-1.0f, 1.0f}) {
                // The move is half a leaflet's length sideways, so its inner end meets the rib.
                // Scaling after translating in glm stretches the leaflet about its own centre and
                // leaves that offset alone.
                Mat4 m =
                    glm::translate(Mat4(1.0f), rib[static_cast<size_t>(i)] + Vec3(side * len * 0.5f, 0, 0));
                m = glm::scale(m, {len, 0.03f, 0.07f});
                mesh->append(*leaflet, m);
            }
        }
        mesh->markModified();
        b.add(mesh, look, {0, 0.05f, 0}, {0, a, 0}, Vec3(1.0f), {0.3f, 0.7f, 0.55f}, {0, 0.45f, 0.35f});
    }
}

void cactus(Builder& b) {
    // Pairs of radius and height: up the flaring side, out over the rim at 0.4, then back in and
    // down to 0.34 for a shallow hollow.
    const Vec2 pot[] = {{0.26f, 0},    {0.3f, 0.3f},  {0.34f, 0.32f},
                        {0.34f, 0.4f}, {0.28f, 0.4f}, {0.26f, 0.34f}};
    b.add(shapes::lathe(pot, 24, false), glossy("Terracotta", {0.86f, 0.45f, 0.3f, 1}, 0.2f), Vec3(0.0f),
          Vec3(0.0f), Vec3(1.0f), {0.66f, 0.4f, 0.66f}, {0, 0.2f, 0});
    auto green = leafy("Cactus", {0.3f, 0.66f, 0.42f, 1});
    // The body spans 0.32 to 1.12, so its foot is sunk below the pot's rim and the flower at 1.17
    // just touches its top.
    b.add(shapes::capsule(0.18f, 0.8f, 16, 6), green, {0, 0.72f, 0}, Vec3(0.0f), Vec3(1.0f),
          {0.36f, 0.8f, 0.36f});
    b.add(shapes::capsule(0.08f, 0.36f, 12, 4), green, {0.24f, 0.8f, 0}, {0, 0, -30}, Vec3(1.0f),
          {0.16f, 0.36f, 0.16f});
    b.add(shapes::capsule(0.07f, 0.3f, 12, 4), green, {-0.22f, 0.9f, 0}, {0, 0, 35}, Vec3(1.0f),
          {0.14f, 0.3f, 0.14f});
    b.add(shapes::sphere(0.1f, 12, 8), glossy("Cactus flower", {1.0f, 0.45f, 0.7f, 1}, 0.4f), {0, 1.17f, 0},
          Vec3(0.0f), {1.0f, 0.6f, 1.0f}, Vec3(0.2f));
}

} // namespace

void buildPlantBed(World& w) {
    stage(w, {.camera = {0.0f, 12.0f, -7.6f},
              .cameraEuler = {57.0f, 0.0f, 0.0f},
              .fov = 50.0f,
              .background = palette::mintWash,
              .rig = LightRig::LyingDown});

    Object* table = meshPart(w, "Table", nullptr, shapes::plane({40.0f, 40.0f}),
                             glossy("Table", {0.93f, 0.88f, 0.8f, 1}, 0.15f));
    // The plane has no thickness, so the collider is a slab hung beneath it with its top at y = 0.
    box(table, {40.0f, 0.2f, 40.0f}, {0, -0.1f, 0});
    // The planter: four wooden walls round a bed of soil, the wood's planks in two tones.
    Object* planter = w.create("Planter");
    auto wood = glossy("Planter wood", {0.72f, 0.5f, 0.32f, 1}, 0.25f);
    auto woodDark = glossy("Planter wood dark", {0.62f, 0.42f, 0.26f, 1}, 0.25f);
    const MeshRef plank = shapes::roundedBox({1.0f, 1.0f, 1.0f}, 0.04f, 3);
    meshPart(w, "Front", planter, plank, wood, {0, 0.75f, -2.55f}, Vec3(0.0f), {6.0f, 1.5f, 0.3f});
    meshPart(w, "Back", planter, plank, woodDark, {0, 0.75f, 2.55f}, Vec3(0.0f), {6.0f, 1.5f, 0.3f});
    meshPart(w, "Left", planter, plank, woodDark, {-2.85f, 0.75f, 0}, Vec3(0.0f), {0.3f, 1.5f, 4.8f});
    meshPart(w, "Right", planter, plank, wood, {2.85f, 0.75f, 0}, Vec3(0.0f), {0.3f, 1.5f, 4.8f});
    // The front wall's face is at z = -2.7 and these strips reach -2.72, so they stand just proud
    // of the wood.
    for (int i = 0; i < 3; ++i)
        meshPart(w, "Plank line", planter, shapes::box(), woodDark, {0, 0.35f + 0.45f * i, -2.71f},
                 Vec3(0.0f), {5.8f, 0.03f, 0.02f});
    Object* soil =
        meshPart(w, "Soil", planter, shapes::box(), glossy("Soil", {0.33f, 0.22f, 0.16f, 1}, 0.05f),
                 {0, kSoilY - 0.1f, 0}, Vec3(0.0f), {5.4f, 0.2f, 4.8f});
    box(soil, Vec3(1.0f));
    // Runs after all the planter's pieces exist. The soil already has its box and would otherwise
    // get a second one; the plank lines are decoration and go without.
    for (Object* wall : planter->children())
        if (!wall->get<BoxCollider>() && wall->name != "Plank line") box(wall, Vec3(1.0f));

    Object* bed = w.create("PlantBed");
    bed->add<plantScripts>();
    // Counts only the 's' succulents, which differ by it: the four take greens 0, 1, 2, 0 and 2,
    // 3, 2, 3 rings, so the two sharing a green still differ in size.
    int kind = 0;
    // One letter per plant, read row by row from the back left, so it must hold at least nine. A
    // letter without a case below becomes a green succulent.
    const char* kinds = "stcsfbsps"; // succulents, tulip, cactus, fern...
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const int i = row * 3 + col;
            Object* plant = w.create("Plant" + std::to_string(i + 1), bed);
            plant->tag = "plants";
            // Row 0 is farthest from the camera, at z = 1.55, and row 2 nearest, at -1.55. Columns
            // are 1.75 apart, which leaves 0.15 between the 1.6 wide pick boxes.
            plant->setPosition(
                {(static_cast<float>(col) - 1.0f) * 1.75f, kSoilY, (1.0f - static_cast<float>(row)) * 1.55f});
            // Its own box takes the pick: shallow enough that the row behind stays in reach of the finger.
            box(plant, {1.6f, 1.75f, 1.3f}, {0, 0.85f, 0});
            sound(plant, Clips::get("leaf/rustle"), 0.8f);
            Builder b{w, plant};
            switch (kinds[i]) {
            case 't':
                tulip(b);
                break;
            case 'f':
                fern(b);
                break;
            case 'c':
                cactus(b);
                break;
            case 'b':
                succulent(b, {0.55f, 0.72f, 0.78f, 1}, {0.62f, 0.78f, 0.88f, 1}, 3, 1.0f);
                break;
            case 'p':
                succulent(b, {0.7f, 0.62f, 0.78f, 1}, {0.86f, 0.5f, 0.7f, 1}, 3, 0.95f);
                break;
            default: {
                const Color greens[] = {
                    {0.45f, 0.7f, 0.45f, 1}, {0.6f, 0.78f, 0.5f, 1}, {0.4f, 0.62f, 0.5f, 1}};
                // Mixes 40% pink into the green for the outer leaves; the weights add up to 1, so
                // alpha stays at 1.
                succulent(b, greens[kind % 3], Color(0.95f, 0.55f, 0.5f, 1) * 0.4f + greens[kind % 3] * 0.6f,
                          2 + kind % 2, 1.05f);
                ++kind;
            }
            }
        }
    addToyBar(w);
}

} // namespace fb
