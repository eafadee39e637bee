// "BladeMachine": a row of brushed-steel blades that swing through a block of bright foam cubes at a button.
// "PipeCrushing": chalk pipes glide down and shatter at a tap, counted. "PipeBending": three copper pipes,
// each bent by its own slider.
#include "toys/cutting/workshop_pipes.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/text.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/cutting/slicing_parts.h"
#include "sounds/sounds.h"

#include <string>

namespace fb {

using namespace slicing;

namespace {

// ---------------------------------------------------------------------------------------------------
// blade machine: six blades one behind the other, each swinging down through a slab of six cubes.

constexpr int kBlades = 6;
// Smaller than kBladeGap, so neighbouring slabs stay apart: cubes drawn 0.76 wide at a spacing of
// 0.9 leave 0.14 between them.
constexpr float kCube = 0.8f;
constexpr float kBladeGap = 0.9f;
constexpr Vec2 kPivot{1.55f,
                      1.95f}; // above the block's right edge, in the machine's x-y: the half turn swings left
// Long enough for the whole block: its far lower corner at (-1.2, 0) is about 3.37 from the pivot.
constexpr float kArm = 3.6f;

constexpr Color kFoam[] = {palette::red,   palette::tangerine, palette::yellow,
                           palette::green, palette::blue,      palette::purple};

// Spreads the blades evenly around z -4.91. Blade 0 is at -7.16 and blade 5 at -2.66. The foam
// block uses the same spacing around its own centre, which puts each blade in the middle of its
// slab.
float slabZ(int k) {
    return -4.91f + (static_cast<float>(k) - 0.5f * (kBlades - 1)) * kBladeGap;
}

// Makes a block of 36 cubes, six slabs of three by two. The block's root stays where it is put and
// only the group inside it slides, so the caller can position the root without disturbing the
// tween.
Prefab foamBlock() {
    return [](Object& root) {
        World& w = root.world();
        root.name = "Block";
        // The pieces ride in on a group that slides from the right.
        Object* group = w.create("Pieces", &root);
        group->setLocalPosition({7.0f, 0.0f, 0.0f});
        // OutBack runs slightly past the target before settling, so the block arrives with a small
        // bounce.
        tweens(w).moveLocal(group, Vec3(0.0f), 0.7f).ease(Ease::OutBack);
        const MeshRef cube = shapes::roundedBox(Vec3(kCube - 0.04f), 0.12f, 3);
        int n = 0;
        for (int k = 0; k < kBlades; ++k)
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) {
                    const Vec3 at{(static_cast<float>(x) - 1.0f) * kCube,
                                  (static_cast<float>(y) + 0.5f) * kCube,
                                  (static_cast<float>(k) - 0.5f * (kBlades - 1)) * kBladeGap};
                    Object* p = piece(w, "Piece" + std::to_string(++n), group, cube,
                                      glossy("Foam", kFoam[(k + x + y) % 6], 0.35f), at);
                    p->tag = "piece";
                    p->add<BoxCollider>()->size = Vec3(kCube - 0.04f);
                    auto* rb = p->add<Rigidbody>();
                    // Kinematic pieces follow the sliding group; with free bodies the block would
                    // fall apart on its way in.
                    rb->isKinematic = true;
                    rb->useGravity = false;
                    rb->mass = 0.3f;
                }
    };
}

} // namespace

// Builds the frame, the blades and the button around an activity4, then puts the first block in
// place. The script is created first because the later parts are handed to it.
void buildBladeMachine(World& w) {
    const Vec3 focus{0.0f, 1.2f, -4.91f};
    const Vec3 eye{6.5f, 7.5f, -13.5f};
    stage(
        w,
        {.camera = eye, .cameraEuler = lookEuler(eye, focus), .fov = 50.0f, .background = palette::greyWash});
    w.system<Physics>().killFloorY = -8.0f;

    Object* machine = w.create("Machine");
    auto* toy = machine->add<activity4>();
    // The frame: a beam the blades hang from on two posts; a chute below takes the cut pieces.
    const MaterialRef frameLook = glossy("Machine frame", palette::ink, 0.6f);
    // Both posts stand outside the blades, which span z -7.16 to -2.66. Their tops end at the
    // pivot height, inside the beam.
    for (float z : {-8.3f, -1.5f})
        piece(w, "Post", machine, shapes::roundedBox({0.4f, 4.6f, 0.4f}, 0.12f, 2), frameLook,
              {kPivot.x, kPivot.y - 2.3f, z});
    piece(w, "Beam", machine, shapes::roundedBox({0.5f, 0.5f, 7.2f}, 0.15f, 2), frameLook,
          {kPivot.x, kPivot.y, -4.91f});
    piece(w, "Chute", machine, shapes::roundedBox({4.4f, 0.2f, 6.4f}, 0.08f, 2),
          glossy("Chute", palette::steel, 0.7f), {0.0f, -2.6f, -4.91f}, {0.0f, 0.0f, -12.0f});

    Object* blades = w.create("Blades", machine);
    const MeshRef armMesh = shapes::roundedBox({0.5f, kArm, 0.05f}, 0.02f, 2);
    for (int k = 0; k < kBlades; ++k) {
        Object* b = w.create("Blade" + std::to_string(k + 1), blades);
        // The blade's origin is the pivot itself, while arm and collider hang half a length below
        // it. Turning this object therefore swings both together around the beam.
        b->setLocalPosition({kPivot.x, kPivot.y, slabZ(k)});
        // The arm points down in its own frame, so half a turn stands it up, with the tip at 1.95
        // + 3.6 = 5.55, clear of the block.
        b->setLocalEulerAngles({0.0f, 0.0f, 180.0f}); // resting upright
        piece(w, "Arm", b, armMesh, steel("Blade steel"), {0.0f, -kArm * 0.5f, 0.0f});
        auto* edge = b->add<BoxCollider>();
        // A trigger reports contact without pushing the cubes aside.
        edge->isTrigger = true;
        // Thicker than the 0.05 arm so that a fast swing is less likely to miss, yet reaching only
        // 0.15 to each side, well short of the neighbouring slab.
        edge->size = {0.3f, kArm, 0.3f};
        edge->center = {0.0f, -kArm * 0.5f, 0.0f};
        b->add<hitBlade>();
    }
    toy->bladeP = blades;
    toy->pieceP = foamBlock();
    toy->machineS = soundChild(w, machine, "Motor", sounds::motorLoop(), 0.8f);
    toy->moveS = soundChild(w, machine, "SlideIn", sounds::slide(2), 0.8f);
    // Uses the recipe stored just above, so pieceP has to be set first.
    Object* first = w.instantiate(toy->pieceP, Vec3(0.0f), identityQuat(), machine);
    // This z matches the centre used in slabZ; moving the block alone would take the slabs out of
    // line with the blades.
    first->setLocalPosition({0.0f, 0.0f, -4.91f});

    // The machine's button.
    using namespace shellui;
    Object* ui = w.create("MachineUi");
    ui->add<Canvas>()->sortingOrder = 5;
    Object* go = element(w, "CutButton", ui, {0.5f, 0.0f}, {0.0f, 200.0f}, {420.0f, 180.0f});
    image(go, palette::coral, "pill", true);
    // The member function is bound to this script, so the CUT button leads straight to moveBlade.
    button(go, *toy, &activity4::moveBlade);
    label(w, go, "Label", "CUT", 80.0f, palette::white);

    addToyBar(w);
}

namespace {

// ---------------------------------------------------------------------------------------------------
// pipe crushing: a chalk pipe of eight rings that glides down; a tap shatters it.

constexpr Vec3 kPipeStart{0.53f, 19.5f, 26.38f};

// Glides a pipe down the screen until it is tapped, and takes it away when it is out of sight.
class pipeGlide : public Behaviour {
  public:
    float speed = 2.6f;

  protected:
    // The countdown starts with the pipe and is not tied to its tag, so a shattered pipe's object
    // goes at the same time as an untouched one. In 11 seconds at speed 2.6 a pipe covers 28.6
    // units.
    void start() override { world().destroy(object(), 11.0f); }
    void update() override {
        Object& o = *object();
        // The tag works as the switch for gliding: as soon as it is something other than "pipe",
        // the object stops moving. Scaling by deltaTime keeps the speed independent of the frame
        // rate.
        if (o.tag == "pipe")
            o.setPosition(o.position() + Vec3(0.0f, -speed * world().time().deltaTime, 0.0f));
    }
};

// The recipe for one whole pipe. Colour and variant are captured by value because it runs long
// after this call, each time a pipe is created.
Prefab chalkPipe(Color colour, int variant) {
    return [colour, variant](Object& root) {
        World& w = root.world();
        root.name = "Pipe";
        root.tag = "pipe";
        const int rings = 8;
        const float ring = 0.62f;
        auto* c = root.add<BoxCollider>();
        // One box spans all eight rings, 8 * 0.62 = 4.96 long, so the intact pipe is hit as a
        // single thing.
        c->size = {rings * ring, 1.3f, 1.3f};
        root.add<pipeGlide>();
        const MaterialRef look = matte("Chalk " + std::to_string(variant), colour, "speckle", 2.0f);
        // Each ring is 0.02 shorter than its spacing, leaving thin joints between the shards. They
        // are centred on the root, from x -2.17 to 2.17.
        const MeshRef ringMesh = tube(0.62f, 0.36f, ring - 0.02f, 24);
        for (int i = 0; i < rings; ++i) {
            Object* p = piece(w, "Shard" + std::to_string(i + 1), &root, ringMesh, look,
                              {(static_cast<float>(i) - 0.5f * (rings - 1)) * ring, 0.0f, 0.0f},
                              {0.0f, 0.0f, variant * 7.0f * static_cast<float>(i % 3)});
            auto* sc = p->add<SphereCollider>();
            sc->radius = 0.3f;
            // Off while the pipe is whole, since these spheres lie inside the root's box and would
            // compete with it for hits.
            sc->setEnabled(false);
            auto* rb = p->add<Rigidbody>();
            // Keeps the shards fixed to the gliding root; a shard starts to move on its own only
            // when its body is released.
            rb->isKinematic = true;
            rb->useGravity = false;
            rb->mass = 0.2f;
        }
    };
}

} // namespace

// Fills a pipeCrushing with five pipe recipes, the crack sounds and the counter's text. The
// recipes come before the first pipe is created, because that pipe is made from pipes[0].
void buildPipeCrushing(World& w) {
    const Vec3 focus{0.53f, 13.0f, 26.38f};
    const Vec3 eye{0.53f, 15.0f, 12.5f};
    stage(w, {.camera = eye,
              .cameraEuler = lookEuler(eye, focus),
              .fov = 50.0f,
              .background = palette::peachWash});
    // Above zero because this scene sits high, with the camera aimed at y 13.
    w.system<Physics>().killFloorY = 2.0f;

    Object* game = w.create("PipeCrushing");
    auto* toy = game->add<pipeCrushing>();
    const Color chalk[] = {palette::pink, palette::sky, palette::mint, palette::lemon, palette::lilac};
    for (int i = 0; i < 5; ++i)
        toy->pipes.push_back(chalkPipe(glm::mix(chalk[i], palette::white, 0.2f), i));
    toy->objP = w.create("Crushed");
    // Variants are numbered from 1, so the upper bound is included.
    for (int i = 1; i <= sounds::kPipeCrackVariants; ++i)
        toy->hitSound.emplace_back(
            soundChild(w, game, "Crack" + std::to_string(i), sounds::pipeCrack(i), 0.9f));
    // One pipe is already on its way when the toy opens.
    w.instantiate(toy->pipes[0], kPipeStart + Vec3(0.0f, -4.0f, 0.0f));

    using namespace shellui;
    Object* ui = w.create("CountUi");
    ui->add<Canvas>()->sortingOrder = 5;
    Object* badge = element(w, "Counter", ui, {0.5f, 1.0f}, {0.0f, -300.0f}, {300.0f, 150.0f});
    image(badge, withAlpha(palette::white, 0.85f), "pill", true);
    toy->countText = label(w, badge, "Count", "0", 96.0f, palette::ink);

    addToyBar(w);
}

namespace {

// ---------------------------------------------------------------------------------------------------
// pipe bending: three copper pipes standing side by side, bent by blend shape 0.

constexpr float kPipeLength = 5.0f;

} // namespace

// Pairs each of three pipes with its own slider. The pipeScript gets the renderers, the sliders
// and the creak sound, and the listeners are attached once these are set.
void buildPipeBending(World& w) {
    const Vec3 focus{0.0f, 2.0f, 0.0f};
    const Vec3 eye{0.0f, 4.5f, -12.0f};
    stage(
        w,
        {.camera = eye, .cameraEuler = lookEuler(eye, focus), .fov = 50.0f, .background = palette::skyWash});

    Object* game = w.create("PipeBending");
    auto* toy = game->add<pipeScript>();
    auto copper = makeMaterial("Copper", {0.86f, 0.50f, 0.30f, 1.0f}, 0.85f);
    copper->metallic = 0.55f;
    SkinnedMeshRenderer* pipes[3] = {};
    for (int i = 0; i < 3; ++i) {
        MeshRef m = tube(0.32f, 0.24f, kPipeLength, 28, 40);
        // The length must be the one the tube was made with, hence the shared constant. The bend
        // is written into the mesh, which is why each pipe has a mesh of its own while the copper
        // is shared.
        addBend(*m, kPipeLength, 120.0f);
        Object* p = w.create("Pipe" + std::to_string(i + 1));
        // Stacked from the top at y 5.2, 2.9 and 0.6.
        p->setPosition({0.0f, 5.2f - 2.3f * static_cast<float>(i), 0.0f});
        auto* r = p->add<SkinnedMeshRenderer>();
        r->mesh = m;
        r->material = copper;
        pipes[i] = r;
    }
    toy->pipe1 = pipes[0];
    toy->pipe2 = pipes[1];
    toy->pipe3 = pipes[2];
    AudioSource* creak = soundChild(w, game, "Creak", sounds::creakLoop());
    // A sustained sound has to repeat for as long as it is playing, however long a slider is
    // dragged.
    creak->setLoop(true);
    toy->pipeS = creak;

    using namespace shellui;
    Object* ui = w.create("Sliders");
    ui->add<Canvas>()->sortingOrder = 5;
    Slider* sliders[3] = {};
    for (int i = 0; i < 3; ++i) {
        Object* o = element(w, "Slider" + std::to_string(i + 1), ui, {0.5f, 0.0f},
                            {0.0f, 520.0f - 150.0f * static_cast<float>(i)}, {800.0f, 90.0f});
        auto* s = o->add<Slider>();
        s->minValue = 0.0f;
        // Runs to 100 because blend shapes are weighted from 0 to 100, not 0 to 1.
        s->maxValue = 100.0f;
        // The pipes' copper colour, written out again here, so a new pipe colour has to be changed
        // in both places.
        s->fillColor = {0.86f, 0.50f, 0.30f, 1.0f};
        sliders[i] = s;
    }
    toy->s1 = sliders[0];
    toy->s2 = sliders[1];
    toy->s3 = sliders[2];
    // Each slider has its own handler, so the order here must match pipe1 to pipe3 and s1 to s3.
    sliders[0]->addListener(*toy, &pipeScript::changeVal1);
    sliders[1]->addListener(*toy, &pipeScript::changeVal2);
    sliders[2]->addListener(*toy, &pipeScript::changeVal3);

    addToyBar(w);
}

} // namespace fb
