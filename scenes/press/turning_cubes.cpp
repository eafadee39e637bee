// The turning cubes: "ArrowCube", turned a quarter at a time by four arrows, with face buttons that flip, and
// "DragCube", turned by dragging, with a turning ring and push keys that hold the cube still while touched.
#include "toys/press/turning_cubes.h"
#include "interaction/rotation.h"
#include "platform/audio/audio.h"
#include "platform/gesture/gesture.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/press/gadget_parts.h"
#include "sounds/sounds.h"

#include <functional>
#include <string>

namespace fb {

using namespace gadget;

namespace {

constexpr float kHalf = 1.25f; // half the cube's side

// The six faces: a pivot on each whose local +y points out of the face.
const Vec3 kFaces[6] = {{0, 0, 0}, {180, 0, 0}, {90, 0, 0}, {-90, 0, 0}, {0, 0, 90}, {0, 0, -90}};

Object* cubeBody(World& w, const char* name, Color colour) {
    Object* cube = w.create(name);
    cube->setPosition({0.0f, 0.4f, 0.0f});
    // The tilt leans the top face towards the camera and turns one side into view, so three faces
    // show at the start.
    cube->setEulerAngles({-20.0f, 30.0f, 0.0f});
    auto* r = cube->add<MeshRenderer>();
    r->mesh = shapes::roundedBox(Vec3(2.0f * kHalf), 0.35f, 5);
    r->material = plastic(std::string(name) + "Body", colour, 0.75f);
    return cube;
}

// The pivot stays at the cube's centre and only turns, so one local offset of (0, kHalf, 0)
// reaches the middle of whichever face is chosen. Face 3, for example, is turned -90 degrees about
// X, which carries local +y to -z, towards the camera. As a child of the cube it follows every
// turn. `face` must be 0 to 5.
Object* facePivot(World& w, Object* cube, int face) {
    Object* pivot = w.create("Face" + std::to_string(face + 1), cube);
    pivot->setLocalEulerAngles(kFaces[face]);
    return pivot;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// "ArrowCube"

void buildArrowCube(World& w) {
    stage(w, {.camera = {0.0f, 0.0f, -12.0f}, .fov = 40.0f, .background = palette::peachWash});
    Object* cube = cubeBody(w, "Cube", palette::sky);
    const Color faces[6] = {palette::coral, palette::lemon, palette::mint,
                            palette::lilac, palette::pink,  palette::orange};
    const MeshRef tab = shapes::roundedBox({1.3f, 0.3f, 0.9f}, 0.12f, 4);
    for (int f = 0; f < 6; ++f) {
        Object* pivot = facePivot(w, cube, f);
        // Centred on the cube's surface, so half of the seat's 0.08 thickness is sunk and no gap
        // shows under it.
        meshPart(w, "Seat", pivot, shapes::roundedBox({1.6f, 0.08f, 1.2f}, 0.06f, 3),
                 plastic("Seat", palette::ink, 0.4f), {0.0f, kHalf, 0.0f});
        // The tab runs from 1.22 to 1.52 along the pivot's y: its underside is buried below the
        // surface at 1.25 and 0.27 stands out to be pressed.
        Object* btn = meshPart(w, "Btn", pivot, tab, plastic("Btn" + std::to_string(f + 1), faces[f], 0.95f),
                               {0.0f, kHalf + 0.12f, 0.0f});
        box(btn, {1.3f, 0.4f, 0.9f});
    }

    Object* controller = w.create("ArrowCube");
    auto* toy = controller->add<cubScript>();
    toy->cube = cube;
    toy->btnS = sound(controller, Clips::get("click/soft/2"));

    // Four arrows under the cube.
    using namespace shellui;
    Object* root = w.create("Arrows");
    root->add<Canvas>()->sortingOrder = 5;
    Object* pad = element(w, "ArrowPad", root, {0.5f, 0.0f}, {0.0f, 330.0f}, {560.0f, 560.0f});
    // One row per arrow pairs its looks and place with the method it calls on the toy, so the loop
    // below needs no case for each direction.
    struct Arrow {
        const char* name;
        const char* icon;
        Vec2 at;
        Color face;
        void (cubScript::*fn)();
    };
    // Neighbours such as Up and Left are about 255 apart from centre to centre, and the circles
    // are 170 wide, so they don't overlap.
    for (const Arrow& a :
         {Arrow{"Up", "arrow_up", {0.0f, 170.0f}, palette::coral, &cubScript::clickUp},
          Arrow{"Down", "arrow_down", {0.0f, -170.0f}, palette::mint, &cubScript::clickDown},
          Arrow{"Left", "arrow_left", {-190.0f, 0.0f}, palette::lilac, &cubScript::clickLeft},
          Arrow{"Right", "arrow_right", {190.0f, 0.0f}, palette::sky, &cubScript::clickRight}}) {
        Object* b = element(w, a.name, pad, {0.5f, 0.5f}, a.at, {170.0f, 170.0f});
        image(b, a.face, "circle", true);
        button(b, *toy, a.fn);
        Object* glyph = element(w, "Icon", b, {0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 100.0f});
        // The icon lies over the circle and would take the touch meant for the button, so it is
        // left out of picking.
        image(glyph, palette::white, a.icon)->raycastTarget = false;
    }
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// "DragCube"

void buildDragCube(World& w) {
    stage(w, {.camera = {0.0f, 0.0f, -12.0f}, .fov = 40.0f, .background = palette::mintWash});
    Object* cube = cubeBody(w, "Cube", palette::lilac);
    cube->tag = "cube";
    // This collider fills the whole cube, so whatever is to be touched on a face needs a box that
    // reaches past kHalf, or the ray meets the cube first.
    box(cube, Vec3(2.0f * kHalf));
    cube->add<cubeScript>();
    cube->add<DragToTurn>()->spinKeptPerSecond = 0.15f;

    // A ring on the front face, turned by dragging on it.
    Object* front = facePivot(w, cube, 3);
    // An empty parent for the ring's body and nubs, so turning this one object about its local y
    // turns them all together.
    Object* ring = w.create("Ring", front);
    ring->tag = "btn";
    ring->setLocalPosition({0.0f, kHalf + 0.1f, 0.0f});
    meshPart(w, "RingBody", ring, shapes::torus(0.75f, 0.18f, 48, 14),
             plastic("Ring", palette::yellow, 0.9f));
    // Each spoke sits at the ring's centre, turned 60 degrees further than the last. The same
    // offset of 0.75 along its z then puts every bump on the tube, at 0, 60, up to 300 degrees.
    for (int i = 0; i < 6; ++i) {
        Object* spoke = w.create("Nub", ring);
        spoke->setLocalEulerAngles({0.0f, 60.0f * static_cast<float>(i), 0.0f});
        meshPart(w, "Bump", spoke, shapes::sphere(0.09f, 12, 6), plastic("Nub", palette::white, 0.9f),
                 {0.0f, 0.16f, 0.75f});
    }
    // The torus reaches 0.75 + 0.18 = 0.93 from its centre, so a box 1.9 wide just covers it, hole
    // included.
    auto* ringBox = box(ring, {1.9f, 0.5f, 1.9f});
    (void)ringBox;
    auto* turn = ring->add<cubeRing1>();
    // Created without a parent, unlike the ring, so the cube's turning does not carry it along.
    turn->moveObj = w.create("RingMotion");
    turn->rotateS = sound(ring, sounds::humLoop(sounds::HumKind::Ring), 1.0f, true);

    // Push keys on the other faces.
    const Color keys[5] = {palette::coral, palette::mint, palette::sky, palette::pink, palette::orange};
    const MeshRef keyMesh = shapes::roundedBox({0.62f, 0.26f, 0.62f}, 0.14f, 4);
    const ClipRef click = Clips::get("click/soft/1"), clack = Clips::get("click/soft/4");
    int k = 0;
    // Face 3 is left out because the ring is on it. `k` counts the faces used, since `f` goes up
    // to 5 and would run past the five key colours.
    for (int f : {0, 1, 2, 4, 5}) {
        Object* pivot = facePivot(w, cube, f);
        for (int i = 0; i < 4; ++i) {
            // The remainder picks the side in x and the quotient the side in z: i = 1 gives (0.45,
            // -0.45) and i = 2 gives (-0.45, 0.45). Keys 0.62 wide leave a gap of 0.28 between
            // them.
            const Vec3 at{(i % 2 ? 0.45f : -0.45f), kHalf + 0.08f, (i / 2 ? 0.45f : -0.45f)};
            Object* key = meshPart(w, "Key", pivot, keyMesh,
                                   plastic("Key" + std::to_string(k + 1), keys[k], 0.95f), at);
            key->tag = "btn";
            // Deeper than the key's 0.26, it reaches 1.51 from the cube's centre, well outside the
            // cube's own box at 1.25, so a ray from outside meets the key first.
            box(key, {0.62f, 0.36f, 0.62f});
            auto* push = key->add<PushButton>();
            push->downS = sound(key, click, 0.9f);
            push->upS = soundChild(w, key, "Up", clack, 0.5f);
        }
        ++k;
    }
    addToyBar(w);
}

} // namespace fb
