// Plush critters peek out of the holes of a toy box; a soft mallet bonks the one tapped, which squashes,
// ducks into its hole and pops back up, while the mallet bounces off and back to rest.
#include "interaction/lifecycle.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "scenes/common/palette.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "toys/impact/hammers.h"

#include <memory>
#include <string>

namespace fb {

namespace {

// Serves as the mallet's start position and as each critter's oldPos below, so both uses agree. It
// lies under the box, whose sides end at y = -2.0.
constexpr Vec3 kMalletRest{2.1f, -4.3f, -1.6f};

// Squash under the mallet, duck into the hole, wait, pop back up with a wobble; the end event resets it.
AnimClipRef reaction() {
    // One clip is built and shared by the six critters, so an edit here changes each of them.
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "bonked";
    clip->curve("", AnimProperty::ScaleY,
                {{0.0f, 1.0f}, {0.07f, 0.55f}, {0.2f, 0.8f}, {0.95f, 0.8f}, {1.08f, 1.15f}, {1.2f, 1.0f}});
    clip->curve("", AnimProperty::ScaleX,
                {{0.0f, 1.0f}, {0.07f, 1.3f}, {0.2f, 1.0f}, {1.08f, 0.92f}, {1.2f, 1.0f}});
    // The offset is measured from the slot, so 0 is standing in the hole. From 0.3 to 0.9 s the
    // critter sits at -1.5 with ScaleY 0.8: the ear tops, at 1.3, come to 1.3 * 0.8 - 1.5 = -0.46,
    // below the lid top at y = 0.
    clip->curve("", AnimProperty::PositionY,
                {{0.0f, 0.0f}, {0.07f, -0.2f}, {0.3f, -1.5f}, {0.9f, -1.5f}, {1.08f, 0.12f}, {1.2f, 0.0f}});
    // Fires at the last key of the three curves, when scale and offset are back at 1 and 0. The
    // string must match the one given to onEvent below, letter for letter.
    clip->event(1.2f, "reSetPostion");
    return clip;
}

} // namespace

void buildWhackHammer(World& w) {
    stage(w, {.camera = {0.0f, 4.5f, -11.5f},
              .cameraEuler = {22.0f, 0.0f, 0.0f},
              .fov = 55.0f,
              .background = palette::mintWash});

    // The box: a green lid with three rows of holes (dark discs), the critters standing in them.
    MaterialRef lid = makeMaterial("box lid", {0.36f, 0.78f, 0.46f, 1.0f}, 0.45f);
    MaterialRef side = makeMaterial("box side", {0.98f, 0.78f, 0.30f, 1.0f}, 0.4f);
    MaterialRef hole = makeMaterial("hole", {0.12f, 0.10f, 0.16f, 1.0f}, 0.1f);
    Object* box = w.create("Box");
    // The lid top lands at y = 0 (-0.2 + 0.2), the height the holes and slots are placed from.
    meshPart(w, "Lid", box, shapes::roundedBox({6.4f, 0.4f, 7.0f}, 0.18f), lid, {0.0f, -0.2f, 0.5f});
    meshPart(w, "Sides", box, shapes::roundedBox({6.8f, 1.6f, 7.4f}, 0.2f), side, {0.0f, -1.2f, 0.5f});

    const Color furs[] = {palette::pink,   palette::lilac, palette::sky,
                          palette::orange, palette::mint,  palette::lemon};
    MaterialRef eyeWhite = makeMaterial("eye white", palette::white, 0.7f);
    MaterialRef pupil = makeMaterial("pupil", palette::ink, 0.9f);
    MaterialRef nose = makeMaterial("nose", palette::coral, 0.6f);
    MeshRef bodyMesh = shapes::capsule(0.55f, 1.6f, 24, 8);
    MeshRef eyeMesh = shapes::sphere(0.13f, 14, 8);
    MeshRef pupilMesh = shapes::sphere(0.07f, 10, 6);
    MeshRef earMesh = shapes::sphere(0.2f, 12, 8);
    MeshRef holeMesh = shapes::disc(0.72f, 32);
    AnimClipRef bonked = reaction();

    // Created ahead of the critters because the toy needs the pointer; its tag, collider and
    // meshes are added after the loop.
    Object* mallet = w.create("Hammer");
    auto* toy = w.create("WhackHammer")->add<activity6>();
    toy->hammer = mallet;
    AudioSource* bonk = soundChild(w, w.create("Sounds"), "Bonk", "boing", 0.9f);

    // Runs on across both loops, 0 to 5, so names and fur colours don't restart with the second
    // row.
    int n = 0;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c, ++n) {
            // Columns stand at x = -2, 0 and 2, rows at z = 2.2 and -0.4, the second nearer the
            // camera. For r = 1, c = 1, n is 4: Slot5 at (0, 0, -0.4) with mint fur.
            const Vec3 at{(static_cast<float>(c) - 1.0f) * 2.0f, 0.0f, 2.2f - 2.6f * static_cast<float>(r)};
            // Raised 0.02 above the lid top so the disc and the lid don't flicker in the same
            // plane.
            meshPart(w, "Hole" + std::to_string(n + 1), box, holeMesh, hole, at + Vec3(0.0f, 0.02f, 0.0f));
            Object* slot = w.create("Slot" + std::to_string(n + 1));
            slot->setPosition(at);
            // The clip moves this middle object, not the slot: the slot holds the place in the
            // box, so the same curves work at each hole.
            Object* pop = w.create("Critter" + std::to_string(n + 1) + "Pop", slot);
            auto* anim = pop->add<Animator>();
            anim->controller = AnimatorController::single(bonked);
            // Off at build time, so the critter stands still until the Animator is enabled.
            anim->setEnabled(false);
            auto* reset = pop->add<hammeranimComplete>();
            reset->pos = at;
            // The callback holds a Ref and tests it on each event, so an event that comes after
            // the component is gone does nothing.
            Ref<hammeranimComplete> resetRef(reset);
            anim->onEvent("reSetPostion", [resetRef] {
                if (hammeranimComplete* h = resetRef.get()) h->reSetPostion();
            });

            // Being a child of the animated object, the critter takes its trigger and meshes along
            // when it squashes and ducks.
            Object* critter = w.create("Critter" + std::to_string(n + 1), pop);
            auto* trigger = critter->add<BoxCollider>();
            trigger->isTrigger = true;
            trigger->size = {1.2f, 1.7f, 1.2f};
            trigger->center = {0.0f, 0.55f, 0.0f};
            auto* hitter = critter->add<hamerHit>();
            // A point right of, above and in front of the hole; for Slot5 it is (0.9, 2.4, -1.6).
            hitter->objPos = at + Vec3(0.9f, 2.4f, -1.2f);
            hitter->oldPos = kMalletRest;
            hitter->hammerS = bonk;
            MaterialRef fur = makeMaterial("fur " + std::to_string(n), furs[n % 6], 0.25f);
            meshPart(w, "Body", critter, bodyMesh, fur, {0.0f, 0.3f, 0.0f});
            meshPart(w, "EarL", critter, earMesh, fur, {-0.35f, 1.1f, 0.0f});
            meshPart(w, "EarR", critter, earMesh, fur, {0.35f, 1.1f, 0.0f});
            for (int e = 0; e < 2; ++e) {
                const float x = e ? 0.2f : -0.2f;
                meshPart(w, "Eye", critter, eyeMesh, eyeWhite, {x, 0.72f, -0.47f});
                // The pupil's front reaches z = -0.65 and the white's only -0.60, so the pupil
                // shows. Faces look along -z, towards the camera.
                meshPart(w, "Pupil", critter, pupilMesh, pupil, {x, 0.72f, -0.58f});
            }
            meshPart(w, "Nose", critter, eyeMesh, nose, {0.0f, 0.52f, -0.55f});
        }

    // The soft mallet: a fat red head with yellow rubber ends on a wooden handle; its head is the trigger.
    mallet->tag = "hamer";
    mallet->setPosition(kMalletRest);
    auto* head = mallet->add<SphereCollider>();
    head->isTrigger = true;
    head->radius = 0.45f;
    MaterialRef red = makeMaterial("mallet head", palette::red, 0.6f);
    MaterialRef rubber = makeMaterial("mallet ends", palette::yellow, 0.5f);
    MaterialRef handleWood = makeMaterial("mallet handle", {0.85f, 0.62f, 0.38f, 1.0f}, 0.4f);
    // The roll of 90 degrees lays the cylinder along x. The ends are its children, so their
    // offsets of 0.6 along local y come out at its two sides.
    Object* headMesh = meshPart(w, "Head", mallet, shapes::cylinder(0.42f, 1.1f, 28), red, {0.0f, 0.0f, 0.0f},
                                {0.0f, 0.0f, 90.0f});
    meshPart(w, "EndL", headMesh, shapes::cylinder(0.46f, 0.18f, 28), rubber, {0.0f, 0.6f, 0.0f});
    meshPart(w, "EndR", headMesh, shapes::cylinder(0.46f, 0.18f, 28), rubber, {0.0f, -0.6f, 0.0f});
    // Tilted by 40 degrees about its centre, the handle's upper end, 1.3 along its axis, lands
    // near (0.06, -0.10), inside the head.
    meshPart(w, "Handle", mallet, shapes::capsule(0.1f, 2.6f, 12, 4), handleWood, {0.9f, -1.1f, 0.0f},
             {0.0f, 0.0f, 40.0f});

    addToyBar(w);
}

} // namespace fb
