// The button toys' scenes: a board of buttons with lamps, a light switch in a dim room, arcade push buttons,
// a mushroom button, picture tiles, a tilting pad, bump bars and a squashing capsule.
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "platform/tween/animation.h"
#include "scenes/common/palette.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/press/press_parts.h"
#include "toys/press/button_board.h"
#include "toys/press/push_buttons.h"

#include <string>
#include <vector>

namespace fb {

using namespace pressparts;

namespace {

// Adds a box in the object's own space, so it moves, turns and scales with it. A second call on
// one object adds another box and leaves the first in place.
BoxCollider* boxOn(Object* o, Vec3 size, Vec3 center = Vec3(0.0f)) {
    auto* b = o->add<BoxCollider>();
    b->size = size;
    b->center = center;
    return b;
}

// An arcade cap standing out of a panel towards the camera (-z): a cylinder with a rounded top.
void arcadeCap(World& w, Object* o, MaterialRef look, float radius) {
    // The turn lays the cylinder along z, so its 0.34 length reaches from -0.17 to 0.17 around the
    // object's origin.
    meshPart(w, "Cap", o, shapes::cylinder(radius, 0.34f, 36), look, Vec3(0.0f), {-90.0f, 0.0f, 0.0f});
    Object* dome = meshPart(w, "Dome", o, shapes::sphere(radius * 0.98f, 28, 10), look, {0.0f, 0.0f, -0.17f});
    // Flattens the sphere centred on the cylinder's front face into a shallow crown. For a radius
    // of 0.55 it stands out about 0.15, and the 0.98 factor keeps its edge just inside the
    // cylinder's side.
    dome->setLocalScale({1.0f, 1.0f, 0.28f});
}

// The torus lies flat by itself, so it is turned to face the camera. With a null parent, the given
// position is a world position.
void bezel(World& w, Object* parent, Vec3 at, float radius, MaterialRef metal) {
    meshPart(w, "Bezel", parent, shapes::torus(radius, 0.07f, 40, 10), metal, at, {90.0f, 0.0f, 0.0f});
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// the button board

void buildButtonBoard(World& w) {
    stage(w, {.camera = {0.0f, 0.0f, -12.0f}, .fov = 42.0f, .background = palette::skyWash});
    const auto boardLook = gloss("Board plastic", palette::paper);
    const auto metal = chrome("Bezel chrome");
    // Half of the 0.5 depth is the centre's z, so the board's front face lies at z = 0. Anything
    // placed at a negative z stands out towards the player.
    meshPart(w, "Board", nullptr, shapes::roundedBox({5.6f, 8.4f, 0.5f}, 0.4f, 5), boardLook,
             {0.0f, -0.3f, 0.25f});

    Object* game = w.create("ButtonBoard");
    auto* toy = game->add<ButtonsScript>();
    Object* sounds = w.create("Sounds", game);
    toy->s1 = soundChild(w, sounds, "Latch", "click/hard/3");
    toy->s2 = soundChild(w, sounds, "Rocker", "clack/rocker/2");
    toy->s3 = soundChild(w, sounds, "Momentary", "click/hard/4");
    const Color lampColours[] = {palette::red,    palette::yellow,    palette::green, palette::blue,
                                 palette::purple, palette::tangerine, palette::rose};
    // Seven separate lit looks, one per colour. The lamps themselves start with a grey look that
    // is not in this list.
    for (Color c : lampColours)
        toy->obj1Mat.push_back(lamp("Lamp", c));
    for (Color c : {palette::coral, palette::mint, palette::sky, palette::lemon, palette::lilac})
        toy->mat2.push_back(gloss("Rocker", c));

    // Sets a ring slightly behind the globe and returns the globe, so the caller can hand it to
    // the toy. The globe is flattened to 0.6 in depth, which makes its 0.3 radius stand out only
    // 0.18.
    auto lampAt = [&](const std::string& name, Vec3 at) {
        bezel(w, nullptr, at + Vec3(0.0f, 0.0f, 0.02f), 0.33f, metal);
        Object* l = meshPart(w, name, nullptr, shapes::sphere(0.3f, 24, 12),
                             gloss("Lamp off", {0.55f, 0.57f, 0.62f, 1.0f}), at);
        l->setLocalScale({1.0f, 1.0f, 0.6f});
        return l;
    };

    // The latching button, top left, its numbers carried onto the board by its mount: its y is its travel.
    {
        // The two points differ only in y, by about 6.16 units. On the board that becomes a move
        // from z -0.42 to -0.18, so a growing y pushes the button in by 0.24.
        const Vec3 out{122.0991f, 44.09589f, 0.1006317f}, in{122.0991f, 50.26f, 0.1006317f};
        const Mount m = mountFor(w, nullptr, "Latch mount", out, in, {1.0f, 0.0f, 0.0f},
                                 {-1.3f, 2.2f, -0.42f}, {-1.3f, 2.2f, -0.18f}, {1.0f, 0.0f, 0.0f});
        bezel(w, nullptr, {-1.3f, 2.2f, 0.0f}, 0.62f, metal);
        Object* b = mountedPart(w, m, "btn1", nullptr, nullptr, out, Vec3(0.0f));
        // The part serves only as the moving parent. Its own renderer goes, and the cap and dome
        // added next are what the player sees.
        b->remove(b->get<MeshRenderer>());
        arcadeCap(w, b, gloss("Latch red", palette::red), 0.55f);
        boxOn(b, {1.1f, 1.1f, 0.5f});
        toy->btn1 = b;
        toy->obj1 = lampAt("Lamp1", {-1.3f, 3.3f, -0.05f});
    }
    // The two rockers, top right, one leaning each way; each half is a zone.
    auto rocker = [&](const std::string& name, Vec3 at, float lean, const char* topZone,
                      const char* bottomZone, MaterialRef look) {
        // The bed sits 0.12 behind the rocker's centre, so the rocker tilts in front of it. With
        // the rocker at z -0.2 the bed's centre is at -0.08, just clear of the board's face.
        meshPart(w, name + " bed", nullptr, shapes::roundedBox({0.9f, 1.5f, 0.12f}, 0.05f, 2),
                 matte("Rocker bed", palette::charcoal), at + Vec3(0.0f, 0.0f, 0.12f));
        Object* r = meshPart(w, name, nullptr, shapes::roundedBox({0.7f, 1.3f, 0.24f}, 0.1f, 3), look, at,
                             {lean, 0.0f, 0.0f});
        // Both zones are children of the rocker and tilt with it. Their boxes meet near the
        // middle, 0.01 apart, so a press falls on one half, and their 0.3 depth stands just proud
        // of the 0.24 body.
        Object* top = w.create(topZone, r);
        boxOn(top, {0.7f, 0.65f, 0.3f}, {0.0f, 0.33f, 0.0f});
        Object* bottom = w.create(bottomZone, r);
        boxOn(bottom, {0.7f, 0.65f, 0.3f}, {0.0f, -0.33f, 0.0f});
        return r;
    };
    // A lean of -15 degrees brings the top half out towards the player, and +15 does the same for
    // the bottom half. Zone names ending in 2 are the top halves, those ending in 1 the bottom
    // ones.
    toy->btn2 = rocker("btn2", {0.6f, 2.2f, -0.2f}, -15.0f, "btn22", "btn21", toy->mat2[0]);
    toy->btn3 = rocker("btn3", {1.7f, 2.2f, -0.2f}, 15.0f, "btn32", "btn31", toy->mat2[1]);

    // Three momentary buttons in a row, each with its lamp above.
    const Color caps[] = {palette::yellow, palette::green, palette::blue};
    Object* lamps[3] = {};
    for (int i = 0; i < 3; ++i) {
        const float x = (static_cast<float>(i) - 1.0f) * 1.6f;
        // The buttons sit at x -1.6, 0 and 1.6. A press moves one 0.15 towards the board, from z
        // -0.35 to -0.2.
        const Vec3 rest{x, -1.6f, -0.35f}, down{x, -1.6f, -0.2f};
        bezel(w, nullptr, {x, -1.6f, 0.0f}, 0.55f, metal);
        Object* b = w.create("btn" + std::to_string(i + 4));
        // The button has no parent, so its local position is its world position, and the tweens
        // below can use rest and down as they are.
        b->setLocalPosition(rest);
        arcadeCap(w, b, gloss("Momentary", caps[i]), 0.48f);
        boxOn(b, {0.96f, 0.96f, 0.5f});
        // The four tweens are told apart by id and none starts by itself. The pair ending in 1 is
        // the press: a quick move in, with a squash along z and a slight widening.
        b->add<TweenAnimation>(TweenAnimationDef{
            .id = "move_1", .end = down, .duration = 0.05f, .ease = Ease::OutQuad, .autoplay = false});
        b->add<TweenAnimation>(TweenAnimationDef{.id = "scale_1",
                                                 .kind = TweenAnimKind::Scale,
                                                 .end = {1.04f, 1.04f, 0.8f},
                                                 .duration = 0.05f,
                                                 .autoplay = false});
        // The pair ending in 2 is the release, slower and with a small overshoot. It ends at the
        // exact rest position and at scale 1, so repeated presses do not let the button drift.
        b->add<TweenAnimation>(TweenAnimationDef{
            .id = "move_2", .end = rest, .duration = 0.12f, .ease = Ease::OutBack, .autoplay = false});
        b->add<TweenAnimation>(TweenAnimationDef{.id = "scale_2",
                                                 .kind = TweenAnimKind::Scale,
                                                 .end = Vec3(1.0f),
                                                 .duration = 0.12f,
                                                 .ease = Ease::OutBack,
                                                 .autoplay = false});
        (i == 0 ? toy->btn4 : i == 1 ? toy->btn5 : toy->btn6) = b;
        // Lamp1 belongs to the latching button, so these are named Lamp2 to Lamp4 from left to
        // right.
        lamps[i] = lampAt("Lamp" + std::to_string(i + 2), {x, -0.2f, -0.05f});
    }
    // The slots do not follow the row: the left lamp goes to obj4, the middle one to obj2 and the
    // right one to obj3. Take care when reordering either side.
    toy->obj4 = lamps[0];
    toy->obj2 = lamps[1];
    toy->obj3 = lamps[2];
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// the light switch

void buildLightSwitch(World& w) {
    Object* camera =
        stage(w, {.camera = {0.0f, 0.3f, -9.0f}, .fov = 50.0f, .background = {0.1f, 0.1f, 0.13f, 1.0f}});
    (void)camera;
    // The room: a wall, a floor and one lamp; next to no light from anywhere else, so off is dark.
    RenderSettings& rs = w.system<RenderSettings>();
    // The ambient light is set close to black because it stays on when the lamp is off. Raising it
    // would leave the room visible in both states.
    rs.ambientSky = {0.10f, 0.10f, 0.12f, 1.0f};
    rs.ambientGround = {0.05f, 0.05f, 0.06f, 1.0f};
    rs.defaultLight = false;
    rs.backgroundGradient = false;
    // The fill light is optional and is only dimmed if found. The key light below is used without
    // a check, so this scene depends on stage having made it.
    if (Object* fill = w.find("Fill Light")) fill->get<Light>()->intensity = 0.0f;
    Object* lampObj = w.find("Key Light");
    auto* light = lampObj->get<Light>();
    // The key light becomes the room's single lamp. As a point light its place matters: up, to the
    // left and about 3 in front of the wall, with a range of 16 that covers both wall and floor.
    light->type = Light::Type::Point;
    light->range = 16.0f;
    light->shadows = false;
    lampObj->setPosition({-2.2f, 3.6f, -3.0f});

    auto wall = makeMaterial("Wall paint", {0.93f, 0.91f, 0.88f, 1.0f}, 0.1f);
    meshPart(w, "Wall", nullptr, shapes::quad({14.0f, 16.0f}), wall, {0.0f, 1.0f, 0.2f});
    auto floor = makeMaterial("Floor boards", {0.62f, 0.45f, 0.32f, 1.0f}, 0.3f);
    floor->texture = "wood";
    meshPart(w, "Floor", nullptr, shapes::plane({14.0f, 10.0f}), floor, {0.0f, -3.6f, -4.0f});

    Object* game = w.create("LightSwitch");
    auto* toy = game->add<OnoffScript>();
    // Despite the name, this slot gets the lamp object and not the camera, and camClrs holds the
    // colours of its light.
    toy->cam = lampObj;
    toy->camClrs = {{1.0f, 0.93f, 0.82f, 1.0f},
                    {1.0f, 0.70f, 0.80f, 1.0f},
                    {0.66f, 1.0f, 0.80f, 1.0f},
                    {0.66f, 0.82f, 1.0f, 1.0f},
                    {1.0f, 0.80f, 0.50f, 1.0f}};
    // Starts the lamp on the list's first colour, so the list has to be filled before this line.
    light->color = toy->camClrs[0];
    toy->btnS = soundChild(w, game, "Click", "clack/switch/1");

    // The plate and its rocker lever; the lever turns about its z, which lies across the wall.
    Object* plate = meshPart(w, "Plate", nullptr, shapes::roundedBox({1.5f, 2.3f, 0.14f}, 0.08f, 3),
                             gloss("Plate", palette::paper), {0.0f, 0.4f, 0.1f});
    boxOn(plate, {1.5f, 2.3f, 0.14f});
    Object* pivot = w.create("Lever pivot");
    pivot->setLocalPosition({0.0f, 0.4f, -0.02f});
    // The quarter turn lays the lever's own z along the wall, so turning it about z tips its top
    // towards or away from the player. It also means the lever's x is its depth and its z its
    // width.
    pivot->setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    // In the pivot's frame 0.2 is the depth, 1.1 the height and 0.62 the width. The opening turn
    // of -6 degrees tips the top slightly towards the player.
    Object* lever = meshPart(w, "buttonOnOff", pivot, shapes::roundedBox({0.2f, 1.1f, 0.62f}, 0.06f, 3),
                             gloss("Lever", palette::paper), Vec3(0.0f), {0.0f, 0.0f, -6.0f});
    // Deeper than the lever by 0.05 on each side, so the box stands out in front of it and the
    // plate's own box does not cover it.
    boxOn(lever, {0.3f, 1.1f, 0.62f});
    toy->onOff = lever;
    addToyBar(w, {.dark = true});
}

// ---------------------------------------------------------------------------------------------------
// arcade push buttons (momentary) and the mushroom button (latching)

void buildPushButtons(World& w) {
    stage(w, {.camera = {0.0f, 0.0f, -11.0f}, .fov = 42.0f, .background = palette::greyWash});
    const auto metal = chrome("Bezel chrome");
    meshPart(w, "Panel", nullptr, shapes::roundedBox({5.4f, 5.4f, 0.6f}, 0.35f, 5),
             matte("Panel", palette::charcoal), {0.0f, 0.0f, 0.6f});
    Object* game = w.create("PushButtons");
    auto* toy = game->add<hitBtn>();
    toy->btnS = soundChild(w, game, "Click", "click/hard/1");
    // The buttons' frame faces the player: its z comes out of the panel.
    Object* frame = w.create("Buttons");
    // The half turn about y mirrors x and reverses z: a local point (x, y, z) ends up at (-x, y,
    // 3.6 - z). A larger local z therefore brings a button nearer the player.
    frame->setLocalPosition({0.0f, 0.0f, 3.6f});
    frame->setLocalEulerAngles({0.0f, 180.0f, 0.0f});
    const char* names[] = {"RedButton", "YellowButton", "GreenButton", "BlueButton"};
    const Color colours[] = {palette::red, palette::yellow, palette::green, palette::blue};
    for (int i = 0; i < 4; ++i) {
        // Red gets a local x of 1.2, which the frame mirrors to -1.2, the top left. Yellow is top
        // right, green bottom left and blue bottom right.
        const float x = (i % 2 ? -1.0f : 1.0f) * 1.2f, y = (i < 2 ? 1.0f : -1.0f) * 1.2f;
        // The ring hangs in the world and not in the frame, so x is negated by hand to land behind
        // its button. The z of 0.3 is the panel's front face.
        bezel(w, nullptr, {-x, y, 0.3f}, 0.82f, metal);
        Object* b = w.create(names[i], frame);
        b->tag = "btn";
        // The rest depth is the toy's own constant, so the scene and the toy agree on where an
        // idle button stands.
        b->setLocalPosition({x, y, hitBtn::kRestZ});
        b->setLocalEulerAngles({0.0f, 180.0f, 0.0f}); // its own -z towards the player again
        arcadeCap(w, b, gloss(names[i], colours[i]), 0.72f);
        boxOn(b, {1.44f, 1.44f, 0.5f});
    }
    addToyBar(w);
}

// The button has two depths along z, -0.5 and -0.25, both in front of the base's face at z = 0.
// They are set on the toy first, because the mushroom is then placed from pos1 so that it starts
// at one of them.
void buildLatchButton(World& w) {
    stage(w, {.camera = {0.0f, 0.0f, -10.0f}, .fov = 42.0f, .background = palette::peachWash});
    meshPart(w, "Base", nullptr, shapes::roundedBox({4.2f, 4.2f, 0.8f}, 0.4f, 5),
             gloss("Base", palette::lemon), {0.0f, 0.0f, 0.4f});
    bezel(w, nullptr, {0.0f, 0.0f, 0.0f}, 1.35f, chrome("Bezel chrome"));
    Object* game = w.create("LatchButton");
    auto* toy = game->add<btnScript>();
    toy->pos1 = -0.5f;
    toy->pos2 = -0.25f;
    toy->hitS = soundChild(w, game, "Click", "click/hard/2");
    toy->part1 = burst("Puff", {.color = {1.0f, 1.0f, 1.0f, 0.75f},
                                .count = 10,
                                .size = {0.25f, 0.45f},
                                .speed = {1.0f, 2.2f},
                                .lifetime = {0.3f, 0.5f},
                                .sizeAtEnd = 1.8f});
    Object* b = w.create("Mushroom");
    b->tag = "btn";
    b->setLocalPosition({0.0f, 0.0f, toy->pos1});
    // The stem reaches from -0.1 to 0.5 in the button's space. At pos1 its far end just meets the
    // base at z = 0, and at pos2 it sinks 0.25 into it, so no gap shows.
    meshPart(w, "Stem", b, shapes::cylinder(0.7f, 0.6f, 32), chrome("Stem"), {0.0f, 0.0f, 0.2f},
             {-90.0f, 0.0f, 0.0f});
    Object* cap = meshPart(w, "Cap", b, shapes::sphere(1.2f, 36, 16), gloss("Mushroom red", palette::red));
    cap->setLocalScale({1.0f, 1.0f, 0.45f});
    // The box is on the parent, not the cap, so it is not flattened by the cap's 0.45 scale and
    // follows the button as it moves.
    boxOn(b, {2.4f, 2.4f, 1.0f});
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// picture buttons

void buildPictureButtons(World& w) {
    stage(w, {.camera = {0.0f, 0.0f, -10.0f}, .fov = 42.0f, .background = palette::lavenderWash});
    Object* game = w.create("PictureButtons");
    auto* toy = game->add<btnSp>();
    paintPictureTiles();
    toy->mySp = {"b1 lit", "b2 lit"};
    // Builds a plastic tile with a picture in front of it. The tile is only a backing: the name,
    // tag, sprite and collider all belong to the picture object.
    auto tile = [&](const char* name, const char* sprite, Color c, float y, const char* tag) {
        meshPart(w, std::string(name) + " tile", nullptr, shapes::roundedBox({3.0f, 3.0f, 0.4f}, 0.35f, 5),
                 gloss("Tile", palette::paper), {0.0f, y, 0.25f});
        Object* o = w.create(name);
        o->tag = tag;
        // The tile's front face is at z 0.05, so a picture at 0 floats just ahead of it and is not
        // hidden.
        o->setLocalPosition({0.0f, y, -0.0f});
        auto* s = o->add<SpriteRenderer>();
        s->sprite = sprite;
        s->color = c;
        s->size = Vec2(2.8f);
        boxOn(o, {2.6f, 2.6f, 0.1f});
    };
    // Centres 3.5 apart leave a gap of 0.5 between the 3.0 tiles. Only the upper picture carries
    // the "btn" tag; the lower one is "Untagged", and its object name differs from its sprite
    // name.
    tile("b1", "b1", palette::white, 1.45f, "btn");
    tile("Picture2", "b2", palette::white, -2.05f, "Untagged");
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// the tilting pad

void buildTiltPad(World& w) {
    // From 6 up and 8 back, a pitch of 36 degrees aims the camera almost straight at the origin,
    // where the pad lies.
    stage(w, {.camera = {0.0f, 6.0f, -8.0f},
              .cameraEuler = {36.0f, 0.0f, 0.0f},
              .fov = 45.0f,
              .background = palette::mintWash,
              .rig = LightRig::LyingDown});
    meshPart(w, "Table", nullptr, shapes::plane({16.0f, 16.0f}), matte("Table", {0.86f, 0.93f, 0.88f, 1.0f}),
             {0.0f, -0.6f, 0.0f});
    meshPart(w, "Pivot", nullptr, shapes::cone(0.6f, 0.6f, 24), chrome("Pivot"), {0.0f, -0.6f, 0.0f});
    Object* game = w.create("TiltPad");
    auto* toy = game->add<hitRound>();
    // An empty parent at the origin. Disc, rim and press zones all hang from it, so tilting this
    // one object carries them together.
    Object* pad = w.create("Pad");
    toy->base1 = pad;
    const auto rubber = matte("Rubber", palette::coral);
    meshPart(w, "Disc", pad, shapes::cylinder(2.4f, 0.28f, 64), rubber);
    meshPart(w, "Rim", pad, shapes::torus(2.4f, 0.14f, 64, 10), matte("Rubber rim", palette::red));
    // Quarters: the finger pushes its side down.
    struct Quarter {
        const char* name;
        Vec3 at;
    };
    // Positions are in the pad's space: left, right, near the player and far. The y of 0.15 puts
    // each zone at the top of the disc, whose half thickness is 0.14.
    const Quarter quarters[] = {{"btn1", {-1.2f, 0.15f, 0.0f}},
                                {"btn2", {1.2f, 0.15f, 0.0f}},
                                {"btn3", {0.0f, 0.15f, -1.2f}},
                                {"btn4", {0.0f, 0.15f, 1.2f}}};
    for (const Quarter& q : quarters) {
        Object* z = w.create(q.name, pad);
        z->setLocalPosition(q.at);
        // Each box reaches from 0.35 to 2.05 out from the centre, so a small square in the middle
        // belongs to no zone.
        boxOn(z, {1.7f, 0.1f, 1.7f});
        meshPart(w, "Dot", z, shapes::cylinder(0.18f, 0.04f, 20), matte("Dot", palette::cream),
                 {0.0f, 0.0f, 0.0f});
    }
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// bump bars

void buildBumpBars(World& w) {
    stage(w, {.camera = {0.0f, 0.0f, -11.0f}, .fov = 45.0f, .background = palette::sandWash});
    Object* game = w.create("BumpBars");
    game->add<bumpBar>();
    AudioSource* thock = sound(game, Clips::get("pop/soft/6"), 0.9f);
    // A pitch below 1 plays the clip lower and slower, which makes a soft pop sound like a heavier
    // thud.
    thock->setPitch(0.7f);
    const auto wood = makeMaterial("Frame wood", {0.82f, 0.62f, 0.42f, 1.0f}, 0.35f);
    wood->texture = "wood";
    // The posts' inner faces are at 2.15 either side, while the bars reach 2.3, so the bar ends
    // are buried in the wood.
    for (float x : {-2.4f, 2.4f})
        meshPart(w, "Post", nullptr, shapes::roundedBox({0.5f, 6.8f, 0.6f}, 0.2f, 3), wood, {x, -0.2f, 0.3f});
    const Color colours[] = {palette::red, palette::tangerine, palette::yellow, palette::green,
                             palette::blue};
    MeshRef bar = shapes::capsule(0.42f, 4.6f, 28, 8);
    for (int i = 0; i < 5; ++i) {
        // The capsule stands along its own y and the quarter turn about z lays it across the
        // posts. The bars go down in steps of 1.2, from y 2.4 to -2.4.
        Object* b = meshPart(w, "Bar" + std::to_string(i + 1), nullptr, bar, matte("Rubber", colours[i]),
                             {0.0f, 2.4f - 1.2f * static_cast<float>(i), 0.0f}, {0.0f, 0.0f, 90.0f});
        b->tag = "bumpbar";
        auto* cap = b->add<CapsuleCollider>();
        cap->radius = 0.42f;
        cap->height = 4.6f;
        // Adds 6 degrees to the bar's present turn, so the 90 that lays it flat is kept. Yoyo runs
        // out and back, and an even count of 4 loops ends where it began; an odd count would leave
        // the bar tilted.
        b->add<TweenAnimation>(TweenAnimationDef{.id = "rotate1",
                                                 .kind = TweenAnimKind::Rotate,
                                                 .end = {0.0f, 0.0f, 6.0f},
                                                 .duration = 0.07f,
                                                 .loops = 4,
                                                 .loopType = LoopType::Yoyo,
                                                 .rotateMode = RotateMode::LocalAxisAdd,
                                                 .autoplay = false});
        // The axes are the bar's own: after the quarter turn x is vertical, so the bar flattens to
        // 0.78, lengthens a little and bulges towards the player. Two yoyo loops bring it back to
        // its full shape.
        b->add<TweenAnimation>(TweenAnimationDef{.id = "scale1",
                                                 .kind = TweenAnimKind::Scale,
                                                 .end = {0.78f, 1.03f, 1.18f},
                                                 .duration = 0.08f,
                                                 .loops = 2,
                                                 .loopType = LoopType::Yoyo,
                                                 .autoplay = false});
    }
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// the squashing capsule

void buildCapsule(World& w) {
    stage(w, {.camera = {0.0f, 1.8f, -8.0f}, .fov = 45.0f, .background = Color{1.0f, 0.93f, 0.96f, 1.0f}});
    meshPart(w, "Stand", nullptr, shapes::cylinder(1.6f, 0.2f, 48), gloss("Stand", palette::paper),
             {0.0f, -0.1f, 0.0f});
    Object* game = w.create("Capsule");
    auto* toy = game->add<capsuleActivity>();
    toy->hitS = soundChild(w, game, "Squash", "pop/hard/3");
    Object* lower = meshPart(w, "Lower", game, shapes::capsule(1.6f, 3.6f, 40, 12),
                             gloss("Lower half", palette::teal), {0.0f, 0.9f, 0.0f});
    // Half scale turns the 1.6 by 3.6 capsule into one of radius 0.8 and height 1.8. Centred at y
    // 0.9, its bottom rests on the stand's top at y = 0.
    lower->setLocalScale(Vec3(0.5f));
    toy->lowerObj = lower;
    // The shell is see-through, so the lower half stays visible where the two overlap.
    auto shell = gloss("Upper half", {0.85f, 0.95f, 1.0f, 0.55f});
    shell->transparent = true;
    // With a height of 1.8 its bottom is near y 1.62, below the lower half's top at 1.8, so the
    // halves start slightly overlapped. The radius of 0.84 against 0.8 lets the shell slide over
    // without touching.
    Object* upper =
        meshPart(w, "uper", game, shapes::capsule(0.84f, 1.8f, 40, 12), shell, {0.0f, 2.5206f, 0.0f});
    // Only the upper half gets a collider here, with the same radius and height as its mesh. The
    // lower half has none and is instead handed to the toy directly.
    auto* c = upper->add<CapsuleCollider>();
    c->radius = 0.84f;
    c->height = 1.8f;
    addToyBar(w);
}

} // namespace fb
