// "PeaPods": three glossy pea pods with faces, swelling open under the fingers.
// "MelonSeeds": watermelon wedges whose black seeds a sweeping finger flicks into the air.
#include "toys/cutting/pods.h"

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/cutting/workbench.h"

#include <cmath>
#include <string>

namespace fb {

using namespace bench;

namespace {

constexpr float kPi = 3.14159265f;

// A pod along x, in two shells (upper and lower) that meet along its sides. Blend shape 0 "open" lifts the
// upper shell's front edge and drops the lower one's, most in the middle, so the pod gapes towards the
// player.
MeshRef podMesh(float halfLength, float radius, float depth) {
    auto m = std::make_shared<Mesh>();
    m->name = "pod";
    // The target holds whole positions, not offsets, one for each vertex and in the same order as
    // `positions`, so both lists have to grow together in the inner loop.
    std::vector<Vec3> open;
    constexpr int kAlong = 24, kRound = 12;
    for (int shell = 0; shell < 2; ++shell) {
        const uint32_t base = static_cast<uint32_t>(m->positions.size());
        for (int i = 0; i <= kAlong; ++i) {
            const float u = -1.0f + 2.0f * static_cast<float>(i) / kAlong;
            const float x = u * halfLength;
            // Each cross-section shrinks to a point at the tips, where u is -1 or 1 and r is 0.
            // The clamp matters because `pow` of a negative number with a fractional exponent
            // gives NaN.
            const float r = radius * std::pow(std::max(0.0f, 1.0f - u * u), 0.6f);
            const float f = 1.0f - u * u;
            for (int j = 0; j <= kRound; ++j) {
                // Shell 0 runs from the back edge over the top to the front, shell 1 from the
                // front under the bottom to the back. Both have their own vertices along the front
                // seam, which is what lets it part without tearing triangles.
                const float phi = kPi * (static_cast<float>(j) / kRound + static_cast<float>(shell));
                const float y = r * std::sin(phi), z = depth / radius * r * std::cos(phi);
                m->positions.push_back({x, y, z});
                m->uvs.push_back({(u + 1.0f) * 0.5f, static_cast<float>(j) / kRound});
                const float front = std::max(0.0f, -z / depth); // 1 at the front edge
                // At the middle (u = 0) the front edge has f = 1 and front = 1, so the upper lip
                // rises to y = 0.55 and the lower drops to -0.25, a gap of 0.8. On the back half
                // `front` is 0, so that seam stays shut and the shells only swell by up to a
                // quarter.
                const float lift = (shell == 0 ? 0.55f : -0.25f) * f * front;
                open.push_back({x, y * (1.0f + 0.25f * f) + lift, z - 0.08f * f * front});
            }
        }
        for (int i = 0; i < kAlong; ++i)
            for (int j = 0; j < kRound; ++j) {
                // Each cross-section has kRound + 1 = 13 vertices, so adding 13 reaches the same
                // place on the next one. In shell 1 the base is 25 * 13 = 325; i = 1, j = 2 gives
                // a = 340, b = 341, c = 353, d = 354.
                const uint32_t a = base + i * (kRound + 1) + j, b = a + 1, c = a + (kRound + 1), d = c + 1;
                // Outward, whatever the parameter directions.
                const Vec3 mid = (m->positions[a] + m->positions[d]) * 0.5f;
                const Vec3 n = triangleNormal(m->positions[a], m->positions[b], m->positions[c]);
                if (glm::dot(n, mid - Vec3(mid.x, 0.0f, 0.0f)) >= 0.0f)
                    m->indices.insert(m->indices.end(), {a, b, c, c, b, d});
                else
                    m->indices.insert(m->indices.end(), {a, c, b, c, d, b});
            }
    }
    m->markModified(true);
    m->addBlendShape("open", open);
    return m;
}

struct PodPlace {
    const char* name;
    Vec3 at;
    float tilt;
};
// Places are in the group's units, which are later scaled by 1.5 and raised by 0.2: peas1 at y
// 0.36 ends up at 0.74 in the world, peas3 at -2.14. Tilts are degrees about z.
constexpr PodPlace kPods[] = {
    {"peas1", {0.25f, 0.36f, 0.0f}, -6.0f},
    {"peas2", {0.0f, -0.56f, 0.0f}, 4.0f},
    {"peas3", {-0.35f, -1.56f, 0.0f}, -3.0f},
};
// Entry i lies over pod i, right of its centre and at z -0.26 or a hair nearer the player, just in
// front of the closed shell's -0.22. Reordering the pods means reordering these too.
constexpr Vec3 kFaceRest[] = {{0.66f, 0.28f, -0.26f}, {0.43f, -0.6f, -0.261f}, {-0.13f, -1.56f, -0.261f}};

// The face hangs from `parent` at `kFaceRest[i]`, so i must be 0 to 2. The caller passes the group
// rather than a pod, which keeps faces from taking on a pod's tilt.
Object* face(World& w, Object* parent, int i, const MaterialRef& look, const MaterialRef& ink) {
    Object* f = piece(w, "Face" + std::to_string(i + 1), parent, shapes::sphere(0.2f, 20, 10), look,
                      kFaceRest[i], Vec3(0.0f), {1.0f, 1.0f, 0.3f});
    for (float x : {-0.07f, 0.07f})
        piece(w, "Eye", f, shapes::sphere(0.032f, 10, 6), ink, {x, 0.05f, -0.055f}, Vec3(0.0f),
              {1.0f, 1.3f, 1.0f / 0.3f * 0.3f});
    piece(w, "Smile", f, shapes::torus(0.07f, 0.016f, 16, 6), ink, {0.0f, -0.04f, -0.055f},
          {90.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.5f});
    for (float x : {-0.12f, 0.12f})
        piece(w, "Cheek", f, shapes::sphere(0.035f, 10, 6), gloss("Cheek", {1.0f, 0.55f, 0.6f, 1.0f}, 0.5f),
              {x, -0.03f, -0.05f}, Vec3(0.0f), {1.2f, 0.8f, 1.0f});
    return f;
}

} // namespace

void buildPeaPods(World& w) {
    stage(w, {.camera = {0.0f, -0.6f, -13.0f},
              .fov = 40.0f,
              .background = palette::mintWash,
              .keyEuler = {40.0f, -30.0f, 0.0f}});
    // Turned a quarter about x so the disc faces the camera. Its near side is at z 1.05, well
    // behind the pods, whose backs reach 0.33 after scaling.
    piece(w, "Plate", nullptr, shapes::cylinder(4.2f, 0.3f, 64), gloss("Plate", palette::cream, 0.85f),
          {0.0f, -0.8f, 1.2f}, {90.0f, 0.0f, 0.0f});

    Object* game = w.create("PeaPods");
    auto* toy = game->add<peasScript>();
    Object* group = w.create("Pods");
    group->setPosition({0.0f, 0.2f, 0.0f});
    group->setLocalScale(Vec3(1.5f));

    const MaterialRef pod = gloss("Pod", {0.36f, 0.78f, 0.22f, 1.0f}, 0.88f);
    const MaterialRef inner = gloss("Pod Inside", {0.55f, 0.85f, 0.35f, 1.0f}, 0.4f);
    const MaterialRef pea = gloss("Pea", {0.45f, 0.86f, 0.28f, 1.0f}, 0.8f);
    // One mesh serves all three pods, so an edit to its vertices would show on each of them.
    const MeshRef body = podMesh(1.3f, 0.36f, 0.22f);
    const MeshRef peaMesh = shapes::sphere(0.16f, 16, 8);
    for (const PodPlace& p : kPods) {
        Object* o = w.create(p.name, group);
        o->setLocalPosition(p.at);
        o->setLocalEulerAngles({0.0f, 0.0f, p.tilt});
        auto* skin = o->add<SkinnedMeshRenderer>();
        skin->mesh = body;
        skin->material = pod;
        // Sized for the closed pod, with a little to spare: the shell is 2.6 long, 0.72 high and
        // 0.44 deep.
        auto* box = o->add<BoxCollider>();
        box->size = {2.6f, 0.8f, 0.5f};
        // Scaled to half-sizes 1.1, 0.25 and 0.125, this lining reaches forward only to z -0.065,
        // so the closed shell hides it at the middle and the gape uncovers it.
        piece(w, "Inside", o, shapes::sphere(0.5f, 20, 10), inner, {0.0f, 0.0f, 0.06f}, Vec3(0.0f),
              {2.2f, 0.5f, 0.25f});
        for (int k = 0; k < 5; ++k)
            piece(w, "Pea", o, peaMesh, pea, {(k - 2) * 0.36f, 0.0f, -0.02f});
        piece(w, "Stalk", o, shapes::cylinder(0.04f, 0.35f, 8), pod, {-1.35f, 0.08f, 0.0f},
              {0.0f, 0.0f, 60.0f});
        toy->peas.emplace_back(o);
    }
    const Color moods[] = {{1.0f, 0.88f, 0.35f, 1.0f}, {1.0f, 0.7f, 0.78f, 1.0f}, {0.62f, 0.85f, 1.0f, 1.0f}};
    for (int i = 0; i < 3; ++i)
        toy->emojiMat.push_back(gloss("Face " + std::to_string(i + 1), moods[i], 0.7f));
    const MaterialRef ink = gloss("Ink", palette::ink, 0.6f);
    // Runs after the materials are made because it reads `emojiMat[i]`. The face wears that same
    // material, so a change to it shows on the face.
    for (int i = 0; i < 3; ++i)
        toy->emoji.emplace_back(face(w, group, i, toy->emojiMat[i], ink));
    for (int i = 0; i < 3; ++i)
        toy->peasS.emplace_back(soundChild(w, game, "Squeak" + std::to_string(i + 1),
                                           ("squeak/pod/" + std::to_string(i + 1)).c_str()));
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------

namespace {

// A flat sector of a disc lying in XZ (fan from its tip at the origin), `thickness` tall on y = 0.
MeshRef sector(float radius, float halfAngle, float thickness) {
    // The tip comes first, then 25 arc points with both ends included, so the closing edges form
    // the two straight sides of the wedge.
    std::vector<Vec2> outline{{0.0f, 0.0f}};
    constexpr int kSteps = 24;
    for (int k = 0; k <= kSteps; ++k) {
        const float a = -halfAngle + 2.0f * halfAngle * static_cast<float>(k) / kSteps;
        outline.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    MeshRef m = extrude(outline, thickness);
    // Lay it down: the outline's y becomes z, its depth becomes height.
    for (Vec3& p : m->positions)
        p = {p.x, -p.z + thickness * 0.5f, p.y};
    // Normals get the same quarter turn as the positions, without the shift. The minus sign keeps
    // it a turn and not a mirror image, so the triangles still face outward.
    for (Vec3& n : m->normals)
        n = {n.x, -n.z, n.y};
    m->markModified(false);
    return m;
}

// The materials are captured by value, so the prefab can be run long after the builder has
// returned. Slices share those materials, but each run builds its own meshes.
Prefab melonSlice(MaterialRef rind, MaterialRef white, MaterialRef flesh, MaterialRef seed) {
    return [=](Object& root) {
        World& w = root.world();
        root.name = "Slice";
        Object* wedge = w.create("Wedge", &root);
        const float half = 0.62f;
        // The three layers stand on the same base, and each inner one is 0.05 taller, with tops at
        // 0.45, 0.5 and 0.55. That lets the smaller ones show on top without surfaces coinciding.
        piece(w, "Rind", wedge, sector(4.0f, half, 0.45f), rind, Vec3(0.0f));
        piece(w, "White", wedge, sector(3.78f, half - 0.01f, 0.5f), white, Vec3(0.0f));
        piece(w, "Flesh", wedge, sector(3.6f, half - 0.02f, 0.55f), flesh, Vec3(0.0f));
        const MeshRef seedMesh = shapes::sphere(0.1f, 12, 6);
        // Three curved rows of seeds, as in a real slice.
        constexpr int kRows[] = {5, 8, 9};
        // Pairs with `kRows` by index, and every radius must stay inside the flesh's 3.6. The rows
        // hold 22 seeds in all.
        constexpr float kRadii[] = {1.3f, 2.1f, 2.9f};
        int n = 0;
        for (int row = 0; row < 3; ++row) {
            const int count = kRows[row];
            const float r = kRadii[row];
            for (int k = 0; k < count; ++k, ++n) {
                // Seeds sit at the centres of equal shares of the arc, and the 0.1 margin keeps
                // them off the cut sides. With five in a row the factors are -0.8, -0.4, 0, 0.4
                // and 0.8, so the first angle is -0.416 radians.
                const float a = (-1.0f + 2.0f * (k + 0.5f) / count) * (half - 0.1f);
                // The yaw of -a points the seed's long x axis along the radius, towards the tip.
                // Its half-height is 0.07, so at y 0.6 its underside sinks 0.02 into the flesh.
                Object* s = piece(w, "Seed" + std::to_string(n + 1), wedge, seedMesh, seed,
                                  {r * std::cos(a), 0.6f, r * std::sin(a)}, {0.0f, -glm::degrees(a), 0.0f},
                                  {1.6f, 0.7f, 1.0f});
                s->tag = "Beej";
                s->add<SphereCollider>()->radius = 0.16f;
                auto* rb = s->add<Rigidbody>();
                // Kinematic and without gravity, a seed stays put on the slice; to fly and fall it
                // needs both settings reversed.
                rb->isKinematic = true;
                rb->useGravity = false;
                rb->mass = 0.25f;
            }
        }
    };
}

} // namespace

// No slice is placed here: the script receives the prefab and the parent object for slices.
void buildMelonSeeds(World& w) {
    stage(w, {.camera = {0.0f, 13.0f, -7.5f},
              .cameraEuler = {60.0f, 0.0f, 0.0f},
              .fov = 45.0f,
              .background = palette::peachWash,
              .keyEuler = {60.0f, -30.0f, 0.0f}});
    w.system<Physics>().killFloorY = -15.0f; // flicked seeds that miss the table fall out of the scene
    auto wood = matte("Table", {0.93f, 0.8f, 0.62f, 1.0f});
    wood->texture = "wood";
    // Half its 0.6 height below the origin, so the table's top is at y 0, and the collider added
    // next has the same size.
    Object* table = piece(w, "Table", nullptr, shapes::roundedBox({14.0f, 0.6f, 16.0f}, 0.2f, 3), wood,
                          {0.0f, -0.3f, 0.0f});
    table->add<BoxCollider>()->size = {14.0f, 0.6f, 16.0f};
    piece(w, "Plate", nullptr, shapes::cylinder(5.0f, 0.12f, 64), gloss("Plate", palette::white, 0.9f),
          {0.0f, 0.02f, 0.0f});

    Object* slices = w.create("Slices");
    // Just above the plate, whose top is at 0.08, so the undersides of slices do not coincide with
    // it.
    slices->setPosition({0.0f, 0.1f, 0.0f});
    Object* manager = w.create("melonManager");
    sound(manager, Clips::get("pop/hard/3"));
    auto* toy = manager->add<melonScript>();
    toy->objP = slices;
    toy->seeds = melonSlice(
        gloss("Rind", {0.16f, 0.52f, 0.22f, 1.0f}, 0.8f), gloss("Pith", {0.9f, 0.97f, 0.8f, 1.0f}, 0.5f),
        [] {
            return gloss("Flesh", {0.96f, 0.2f, 0.3f, 1.0f}, 0.75f);
        }(),
        gloss("Seed", {0.07f, 0.05f, 0.05f, 1.0f}, 0.95f));
    addToyBar(w);
}

} // namespace fb
