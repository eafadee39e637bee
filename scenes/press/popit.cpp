/*
 * Builds eight silicone popping toys, one scene per build function. Most scenes gather an outline,
 * bubble centres and looks into a BoardDef, let board() make the objects, and hand the resulting
 * front and back to a controller component; the spinner instead assembles its bubbles and slab
 * itself, on a physics body. Bubble centres and look indices are parallel lists, so the order in
 * which bubbles are generated decides their colours. Scenes with a choice bar build every variant
 * at the start, show one, and pass the pressed button's index to the controller.
 */
#include "platform/audio/clip.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/press/silicone.h"
#include "toys/press/popit.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace fb {

using namespace silicone;

namespace {

// kBackdrop is the background of the scenes where the toy stands up, kTableTop of the two seen
// from above through tableView.
constexpr Color kBackdrop{0.95f, 0.93f, 1.0f, 1.0f};
constexpr Color kTableTop{0.93f, 0.97f, 1.0f, 1.0f};

// A row of round buttons over the bottom of the screen, one per choice, answered while `owner` lives.
Object* choiceBar(World& w, const std::string& name, const std::vector<const char*>& icons,
                  const std::vector<Color>& faces, const Component& owner, std::function<void(int)> choose) {
    Object* root = w.create(name);
    root->add<Canvas>()->sortingOrder = 5;
    // The number of faces decides the number of buttons; the icons merely decorate them.
    const int n = static_cast<int>(faces.size());
    // More than five buttons are packed closer. Six take 6 * 150 = 900 units, where the wide step
    // would need 1140.
    const float step = n > 5 ? 150.0f : 190.0f;
    const float size = n > 5 ? 128.0f : 150.0f;
    Object* bar = shellui::element(w, "Choices", root, {0.5f, 0.0f}, {0.0f, 150.0f}, {step * n, size});
    for (int i = 0; i < n; ++i) {
        // Centres the row on the bar: four buttons with a step of 190 land at -285, -95, 95 and
        // 285.
        const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(n - 1)) * step;
        Object* b =
            shellui::element(w, "Choice" + std::to_string(i + 1), bar, {0.5f, 0.5f}, {x, 0.0f}, {size, size});
        shellui::image(b, faces[i], "circle", true);
        // The lambda keeps its own copies of choose and i, because the parameter is gone and the
        // loop long over when a button is pressed. The index counts from 0; callers whose
        // controller counts from 1 add the one themselves.
        shellui::button(b, owner, [choose, i] { choose(i); });
        // An empty icon list leaves plain coloured circles, and the remainder makes a list shorter
        // than the faces start over instead of reading past its end.
        const char* icon = icons.empty() ? nullptr : icons[static_cast<size_t>(i) % icons.size()];
        if (icon) {
            Object* glyph =
                shellui::element(w, "Icon", b, {0.5f, 0.5f}, {0.0f, 0.0f}, {size * 0.56f, size * 0.56f});
            // The glyph lies over the button, so it must not catch touches itself or the middle of
            // the button would stop answering.
            shellui::image(glyph, {1.0f, 1.0f, 1.0f, 0.95f}, icon)->raycastTarget = false;
        }
    }
    return root;
}

// One look for every bubble of a colour, with its pressed shade.
BubbleLook lookOf(const std::string& name, Color c, float radius, float height, bool pressedLook) {
    BubbleLook l;
    l.radius = radius;
    l.height = height;
    l.look = material(name, c);
    // Without pressedLook the pressed field keeps its default. The BoardDef member that is also
    // called lookOf is something else: a list giving each bubble an index into the looks.
    if (pressedLook) l.pressed = pressedMaterial(name + " pressed", c);
    return l;
}

// Row index of each point, rows counted from the top by their z.
std::vector<int> rowsOf(const std::vector<Vec2>& pts, float rowStep) {
    // Starting from minus infinity lets the first point win whatever its sign; with no points the
    // result is simply an empty list. The y of a Vec2 here is the board's z.
    float top = -INFINITY;
    for (Vec2 p : pts)
        top = std::max(top, p.y);
    // Rounding absorbs float error: a point 1.2818 below the top with a step of 0.6409 may divide
    // to 1.9999, which truncation would put in row 1 instead of 2. The step must match the spacing
    // the points were laid out with.
    std::vector<int> rows;
    for (Vec2 p : pts)
        rows.push_back(static_cast<int>(std::lround((top - p.y) / rowStep)));
    return rows;
}

// ---------------------------------------------------------------------------------------------------
// The designs board: a rainbow square, a round, a heart and a star, each with two sides.

struct Design {
    // Besides naming objects and materials, this is compared with "Rainbow" in buildPopIt to pick
    // the cream slab, so renaming that design changes its colour.
    const char* name;
    const char* icon;
    // Colours the choice button and, except for the rainbow, the slab; the bubbles take theirs
    // from the palette.
    Color color;
    Outline outline;
    std::vector<Vec2> bubbles;
    std::vector<int> looks; // per bubble, an index into its palette
    std::vector<Color> palette;
    const char* pop;
};

// Returns the four designs in the order of their buttons. Each block must add one look index for
// every bubble, and each index must exist in that design's palette.
std::vector<Design> designs() {
    std::vector<Design> out;
    {
        Design d{"Rainbow", "square", palette::red, roundedRect({4.7f, 4.7f}, 0.55f),
                 {},        {},       {},           "pop/soft/1"};
        // A six by six grid with centres from -2.5 * 0.74 = -1.85 to 1.85, inside the square's
        // half width of 2.35. Row 0 is at the top, and the row number is the look, so each row has
        // a colour of its own.
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) {
                d.bubbles.push_back(
                    {(static_cast<float>(c) - 2.5f) * 0.74f, (2.5f - static_cast<float>(r)) * 0.74f});
                d.looks.push_back(r);
            }
        for (int i = 0; i < 6; ++i)
            d.palette.push_back(rainbow(i));
        out.push_back(std::move(d));
    }
    {
        Design d{"Round", "circle", palette::teal, circle(2.45f), {}, {}, {palette::teal}, "pop/soft/2"};
        d.bubbles = hexFill(d.outline, 0.74f, 0.42f);
        // hexFill decides how many bubbles fit, so the look list takes its length from the result.
        d.looks.assign(d.bubbles.size(), 0);
        out.push_back(std::move(d));
    }
    {
        Design d{"Heart",     "heart", palette::rose, heart(5.2f, 64), {}, {}, {palette::rose, palette::red},
                 "pop/soft/3"};
        d.bubbles = hexFill(d.outline, 0.74f, 0.40f);
        // Rows in a hexagonal packing are spacing * sqrt(3) / 2 apart, here 0.74 * 0.866 = 0.641.
        // The 0.74 must stay equal to the one given to hexFill, or the rows are counted wrongly
        // and the two-colour stripes break up.
        const std::vector<int> rows = rowsOf(d.bubbles, 0.74f * 0.8660254f);
        for (int r : rows)
            d.looks.push_back(r % 2);
        out.push_back(std::move(d));
    }
    {
        Design d{"Star",
                 "star",
                 palette::yellow,
                 star(2.75f, 1.3f),
                 {},
                 {},
                 {palette::yellow, palette::tangerine},
                 "pop/soft/4"};
        d.bubbles.push_back({0.0f, 0.0f});
        d.looks.push_back(1);
        for (int k = 0; k < 5; ++k) {
            // Starts straight up at 90 degrees and steps by 72. Each direction gets a tangerine
            // bubble at 0.78 and a yellow one at 1.58, which with the centre makes 11.
            const float a = 1.5707964f + 1.2566371f * static_cast<float>(k);
            d.bubbles.push_back(0.78f * Vec2(std::cos(a), std::sin(a)));
            d.looks.push_back(1);
            d.bubbles.push_back(1.58f * Vec2(std::cos(a), std::sin(a)));
            d.looks.push_back(0);
        }
        out.push_back(std::move(d));
    }
    return out;
}

} // namespace

void buildPopIt(World& w) {
    // From a height of 1.2, tilted down 6.5 degrees, the view centres on about y = 0 at the
    // board's depth. The boards are raised to 0.5, which leaves more room below them for the
    // buttons.
    stage(w, {.camera = {0.0f, 1.2f, -10.5f},
              .cameraEuler = {6.5f, 0.0f, 0.0f},
              .fov = 50.0f,
              .background = kBackdrop,
              .rig = LightRig::Standing});

    Object* game = w.create("PopIt");
    auto* toy = game->add<popIt>();
    toy->part1 = popBurst();
    Object* sounds = w.create("Sounds", game);

    Object* boards = w.create("Designs");
    boards->setPosition({0.0f, 0.5f, 0.0f});
    const std::vector<Design> list = designs();
    std::vector<Color> faces;
    std::vector<const char*> icons;
    for (size_t i = 0; i < list.size(); ++i) {
        const Design& d = list[i];
        Object* root = w.create(d.name, boards);
        BoardDef def;
        def.name = "Board";
        def.outline = d.outline;
        def.slabLook = material(std::string(d.name) + " slab",
                                d.name == std::string("Rainbow") ? palette::cream : d.color);
        def.bubbles = d.bubbles;
        // One look is made per palette entry, in palette order, so the design's indices can be
        // passed on to def.lookOf unchanged.
        for (size_t k = 0; k < d.palette.size(); ++k)
            def.looks.push_back(lookOf(std::string(d.name) + " bubble " + std::to_string(k), d.palette[k],
                                       0.29f, 0.2f, true));
        def.lookOf = d.looks;
        Board b = board(w, root, def);
        // The board stands facing the player; the design root turns it over about the vertical.
        b.root->setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        // These four lists are filled once per design and share one index, so entry i of each
        // belongs to design i. The sounds hang under the game object, not the design's root, so
        // hiding a design does not switch off its sound.
        toy->pop.emplace_back(root);
        toy->front.emplace_back(b.front);
        toy->back.emplace_back(b.back);
        toy->pops.emplace_back(soundChild(w, sounds, std::string("Pop ") + d.name, d.pop));
        root->setActive(i == 0);
        faces.push_back(d.color);
        icons.push_back(d.icon);
    }
    // The buttons count from 0 and selectVal is given 1 to 4.
    choiceBar(w, "DesignButtons", icons, faces, *toy, [toy](int i) { toy->selectVal(i + 1); });
    addToyBar(w);
}

namespace {

// ---------------------------------------------------------------------------------------------------
// The colours board: one 14-bubble board per colour, lying on the table.

std::vector<Vec2> fourteen(float spacing) {
    // Rows of 4, 3, 4 and 3 give the 14. Centring each row shifts the short ones by half a
    // spacing: at 0.9 the long rows start at -1.35 and the short ones at -0.9, so neighbours in
    // different rows are also 0.9 apart.
    std::vector<Vec2> pts;
    const float rowStep = spacing * 0.8660254f;
    for (int r = 0; r < 4; ++r) {
        const int n = r % 2 == 0 ? 4 : 3;
        const float z = (1.5f - static_cast<float>(r)) * rowStep;
        for (int c = 0; c < n; ++c)
            pts.push_back({(static_cast<float>(c) - 0.5f * static_cast<float>(n - 1)) * spacing, z});
    }
    return pts;
}

// Looking down at a board on the table, a little from the player's side.
void tableView(World& w) {
    // Looking down 71 degrees from 9.6 up, the centre line travels 9.6 / tan 71 = 3.3 forward and
    // meets the table at the origin, where the boards lie.
    stage(w, {.camera = {0.0f, 9.6f, -3.3f},
              .cameraEuler = {71.0f, 0.0f, 0.0f},
              .fov = 50.0f,
              .background = kTableTop,
              .rig = LightRig::LyingDown});
}

} // namespace

void buildPopItColors(World& w) {
    tableView(w);
    // The detector updates before the controller, so a 14th press turns the board in its own frame.
    Object* touches = w.create("Touches");
    auto* hits = touches->add<hitPop>();
    hits->pops = soundChild(w, touches, "Pop", "pop/soft/3");
    hits->part1 = popBurst();

    Object* game = w.create("PopScene");
    auto* toy = game->add<popScene>();
    toy->moveS = soundChild(w, game, "Turn", flipSound(), 0.8f);

    // The names below follow this order, and the same list colours the buttons, so a new colour
    // needs a name in the same place.
    const std::vector<Color> palette{palette::red,   palette::tangerine, palette::yellow,
                                     palette::green, palette::blue,      palette::purple};
    const char* names[] = {"Red", "Orange", "Yellow", "Green", "Blue", "Purple"};
    const Outline outline = roundedRect({4.0f, 3.5f}, 0.9f);
    // The six boards share one outline, so the slab mesh is built once. Its 0.3 must agree with
    // def.thickness further down, since the mesh is already cut to that depth.
    const MeshRef slabMesh = slab(outline, 0.3f);
    for (size_t i = 0; i < palette.size(); ++i) {
        BoardDef def;
        def.name = std::string(names[i]) + " Board";
        def.outline = outline;
        def.slabMesh = slabMesh;
        def.thickness = 0.3f;
        def.slabLook = material(def.name, palette[i]);
        def.bubbles = fourteen(0.9f);
        def.looks.push_back(lookOf(def.name + " bubble", palette[i], 0.36f, 0.24f, false));
        Board b = board(w, nullptr, def);
        toy->Parents.emplace_back(b.root);
        toy->popFront.emplace_back(b.front);
        toy->popBack.emplace_back(b.back);
        b.root->setActive(i == 0);
    }
    // Here the index goes on unshifted, from 0 to 5, unlike in the designs scene.
    choiceBar(w, "ColorButtons", {}, palette, *toy, [toy](int i) { toy->select_color(i); });
    addToyBar(w);
}

namespace {

// ---------------------------------------------------------------------------------------------------
// The butterfly board: five bubbles a side, each wing pair and the body with a voice of its own.

} // namespace

void buildPopItButterfly(World& w) {
    tableView(w);
    Object* touches = w.create("Touches");
    auto* hits = touches->add<hitButterfly>();
    // The fields s1, s2 and s3 match the tags put on the wing, tail and body bubbles below, so
    // sounds and tags must be kept in step.
    hits->s1 = soundChild(w, touches, "Wing", "pop/soft/2");
    hits->s2 = soundChild(w, touches, "Tail", "pop/hard/1");
    hits->s3 = soundChild(w, touches, "Body", "pop/bubble/1");
    hits->part1 = popBurst();

    Object* game = w.create("ButterflyScene");
    auto* toy = game->add<butterFlyScene>();
    toy->moveS = soundChild(w, game, "Turn", flipSound(), 0.8f);

    // The board rests half a turn about the vertical; the butterfly inside is turned back so it reads
    // upright.
    Object* parent = w.create("Butterfly");
    parent->setEulerAngles({0.0f, 180.0f, 0.0f});
    const float width = 4.6f;
    BoardDef def;
    def.name = "Board";
    def.outline = butterfly(width, 96);
    def.thickness = 0.3f;
    def.slabLook = material("Butterfly slab", palette::purple);
    // Centres are fractions of the width, so they move with it: the first is at 1.29, 0.83. The
    // bubble radii further down are fixed numbers and would have to be scaled by hand.
    def.bubbles = {{0.28f * width, 0.18f * width},
                   {-0.28f * width, 0.18f * width},
                   {0.2f * width, -0.26f * width},
                   {-0.2f * width, -0.26f * width},
                   {0.0f, -0.02f * width}};
    BubbleLook wing = lookOf("Wing bubble", palette::rose, 0.62f, 0.36f, false);
    wing.tag = "s1";
    BubbleLook tail = lookOf("Tail bubble", palette::teal, 0.54f, 0.32f, false);
    tail.tag = "s2";
    BubbleLook body = lookOf("Body bubble", palette::yellow, 0.4f, 0.26f, false);
    body.tag = "s3";
    def.looks = {wing, tail, body};
    // Follows the order of def.bubbles: two upper wings, two lower ones, then the body.
    def.lookOf = {0, 0, 1, 1, 2};
    Board b = board(w, parent, def);
    b.root->setLocalEulerAngles({0.0f, 180.0f, 0.0f});
    // A paler inner wing standing a little proud of both faces, so either side up shows two tones.
    meshPart(
        w, "Inner wings", b.root, slab(butterfly(width * 0.8f, 96), def.thickness + 0.03f, 0.06f),
        material("Butterfly inner", Color(glm::mix(Vec3(palette::purple), Vec3(palette::rose), 0.5f), 1)));
    // Antennae from the head, in the board's middle plane so they read from either face.
    const MaterialRef feelers = material("Butterfly antennae", palette::purple);
    // The side factor mirrors the path, so the tips end at x = -0.74 and 0.74, z = 2.07. Being
    // children of the board's root, the antennae turn over together with it.
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 path[] = {{0.03f * side * width, 0.0f, 0.1f * width},
                             {0.07f * side * width, 0.0f, 0.3f * width},
                             {0.16f * side * width, 0.0f, 0.45f * width}};
        const float radii[] = {0.07f, 0.06f, 0.055f};
        meshPart(w, "Antenna", b.root, shapes::tube(path, radii, 12), feelers);
        meshPart(w, "Antenna tip", b.root, shapes::sphere(0.15f, 20, 10),
                 material("Antenna tip", palette::yellow), path[2]);
    }
    // The controller is given the outer object, so turning that one leaves the half turn set on
    // the board inside it untouched.
    toy->parentObj = parent;
    toy->popFront = b.front;
    toy->popBack = b.back;
    addToyBar(w);
}

namespace {

// ---------------------------------------------------------------------------------------------------
// The multi-touch board (a rainbow triangle of 15) and the dimple board (2 a side), both standing up.

// Rows of 5, 4, 3, 2, 1 from the broad edge; the apex points to -z, which shows as up once the board stands.
std::vector<Vec2> triangleRows(float spacing) {
    std::vector<Vec2> pts;
    const float rowStep = spacing * 0.8660254f;
    // The corner bubbles form a triangle with sides of 4 * spacing, whose inradius is side / (2 *
    // sqrt(3)). With 0.86 the broad row lies at z = 0.99 and the apex at 0.99 - 4 * 0.745 = -1.99,
    // twice as far, so the triangle's centre is at the origin and the board turns about its
    // middle.
    const float inradius = 4.0f * spacing / (2.0f * 1.7320508f);
    for (int r = 0; r < 5; ++r) {
        const int n = 5 - r;
        const float z = inradius - static_cast<float>(r) * rowStep;
        for (int c = 0; c < n; ++c)
            pts.push_back({(static_cast<float>(c) - 0.5f * static_cast<float>(n - 1)) * spacing, z});
    }
    return pts;
}

} // namespace

void buildPopItMulti(World& w) {
    stage(w, {.camera = {0.0f, 0.0f, -10.5f},
              .cameraEuler = {0.0f, 0.0f, 0.0f},
              .fov = 50.0f,
              .background = kBackdrop,
              .rig = LightRig::Standing});
    Object* game = w.create("PopIt Multi");
    auto* toy = game->add<pop_it>();
    Object* sounds = w.create("Sounds", game);
    // The clips are numbered from 1 while the list starts at 0, so popIt[0] holds pop/soft/1.
    for (int i = 1; i <= 6; ++i)
        toy->popIt.emplace_back(
            soundChild(w, sounds, "Pop" + std::to_string(i), ("pop/soft/" + std::to_string(i)).c_str()));

    Object* base = w.create("Base");
    base->setLocalEulerAngles({90.0f, 0.0f, -180.0f});
    const float spacing = 0.86f;
    BoardDef def;
    def.name = "Board";
    // The row order matters below: entries 0 and 4 are the ends of the broad row and 14 is the
    // apex, the three corners of the outline. Its rounding of 0.33 + 0.24 is the bubble radius
    // plus a rim.
    def.bubbles = triangleRows(spacing);
    // Round corners about the three corner bubbles.
    def.outline = roundedPolygon({def.bubbles[0], def.bubbles[4], def.bubbles[14]}, 0.33f + 0.24f);
    def.thickness = 0.3f;
    def.slabLook = material("Triangle slab", palette::cream);
    for (int r = 0; r < 5; ++r)
        def.looks.push_back(lookOf("Row " + std::to_string(r + 1), rainbow(r), 0.33f, 0.22f, false));
    // Spells out the rows of 5, 4, 3, 2 and 1, so it must be rewritten if triangleRows changes its
    // counts or order.
    def.lookOf = {0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4};
    Board b = board(w, base, def);
    toy->baseObj = base;
    toy->front = b.front;
    toy->back = b.back;
    addToyBar(w);
}

namespace {

// Rest, pushed in with a little silicone overshoot, and out again, on blend shape 0 of the dimple.
ControllerRef dimpleController() {
    auto idle = std::make_shared<AnimationClip>();
    idle->name = "rest";
    idle->curve("", AnimProperty::BlendShape, {{0.0f, 0.0f}});
    auto push = std::make_shared<AnimationClip>();
    push->name = "pushed";
    // The weight shoots to 108 in 0.08 s and settles at 100 by 0.14 s. The release starts from
    // that same 100 and dips to -6 before ending at 0, so a finished push hands over without a
    // jump.
    push->curve("", AnimProperty::BlendShape, {{0.0f, 0.0f}, {0.08f, 108.0f}, {0.14f, 100.0f}});
    auto release = std::make_shared<AnimationClip>();
    release->name = "release";
    release->curve("", AnimProperty::BlendShape, {{0.0f, 100.0f}, {0.16f, -6.0f}, {0.26f, 0.0f}});

    auto c = std::make_shared<AnimatorController>();
    c->addParameter("playIt", false);
    c->addState("rest", idle);
    c->addState("pushed", push);
    c->addState("release", release);
    c->defaultState = "rest";
    // A dimple stays pushed as long as playIt is true. The release ends at 0, the same shape as
    // rest, so it needs no way back there: the next push leaves straight from release.
    c->addTransition("rest", "pushed").when("playIt", true);
    c->addTransition("release", "pushed").when("playIt", true);
    c->addTransition("pushed", "release").when("playIt", false);
    return c;
}

} // namespace

void buildSimpleDimple(World& w) {
    stage(w, {.camera = {0.0f, 0.0f, -8.5f},
              .cameraEuler = {0.0f, 0.0f, 0.0f},
              .fov = 50.0f,
              .background = kBackdrop,
              .rig = LightRig::Standing});
    Object* game = w.create("Simple Dimple");
    auto* toy = game->add<simpleDimple>();
    Object* sounds = w.create("Sounds", game);
    for (int i = 1; i <= 4; ++i)
        toy->popIt.emplace_back(
            soundChild(w, sounds, "Pop" + std::to_string(i), ("pop/hard/" + std::to_string(i)).c_str()));

    Object* base = w.create("Base");
    base->setLocalEulerAngles({90.0f, 0.0f, -180.0f});
    BoardDef def;
    def.name = "Board";
    // The corner radius of 1.1 is half the height of 2.2, which makes both ends full half circles.
    // The dimples, at 0.98 with a radius of 0.74, end 0.28 short of the tips.
    def.outline = roundedRect({4.0f, 2.2f}, 1.1f, 16);
    def.thickness = 0.36f;
    def.slabLook = material("Dimple slab", palette::teal);
    def.bubbles = {{-0.98f, 0.0f}, {0.98f, 0.0f}};
    def.looks = {lookOf("Dimple", palette::teal, 0.74f, 0.44f, false)};
    Board b = board(w, base, def);
    // Each dimple is pushed by its own animation.
    const ControllerRef dimpleAnimation = dimpleController();
    // Each child of a side is taken to be a dimple, so anything else put under front or back would
    // get an animator as well. The controller object is shared, while each dimple has its own
    // Animator.
    for (Object* side : {b.front, b.back})
        for (Object* dimple : side->children())
            dimple->add<Animator>()->controller = dimpleAnimation;
    toy->baseObj = base;
    toy->front = b.front;
    toy->back = b.back;
    addToyBar(w);
}

namespace {

// ---------------------------------------------------------------------------------------------------
// The endless board: a hexagon of 37 bubbles in rainbow rings that pop back up by themselves.

} // namespace

void buildPopItEndless(World& w) {
    // Far enough back that the hexagon's side corners keep a margin from the edges of a portrait screen.
    stage(w, {.camera = {0.0f, 0.8f, -11.8f},
              .cameraEuler = {4.0f, 0.0f, 0.0f},
              .fov = 50.0f,
              .background = kBackdrop,
              .rig = LightRig::Standing});
    Object* game = w.create("PopScirpt");
    auto* toy = game->add<popScirpt>();
    toy->pops = soundChild(w, game, "Pop", "pop/soft/5");
    toy->part1 = popBurst();

    const float spacing = 0.74f;
    BoardDef def;
    def.name = "Board";
    // The hexagon's radius of three spacings puts its corners on the outermost corner bubbles, and
    // the rounding adds the bubble radius of 0.29 plus a rim of 0.22.
    def.outline = roundedPolygon(circle(3.0f * spacing, 6), 0.29f + 0.22f); // a hexagon with round corners
    def.thickness = 0.3f;
    def.slabLook = material("Hexagon slab", palette::cream);
    def.backSide = false;
    // q and r are steps along two axes 60 degrees apart and s is the third coordinate, with the
    // three adding up to 0. Of the 49 pairs, the 12 with s beyond 3 either way are skipped, which
    // cuts the slanted square down to a hexagon of 37.
    for (int q = -3; q <= 3; ++q)
        for (int r = -3; r <= 3; ++r) {
            const int s = -q - r;
            if (std::abs(s) > 3) continue;
            // For q = 1 and r = 2, x is 0.74 * 2 = 1.48 and the second coordinate 0.641 * 2 =
            // 1.28.
            const Vec2 p{spacing * (static_cast<float>(q) + 0.5f * static_cast<float>(r)),
                         spacing * 0.8660254f * static_cast<float>(r)};
            def.bubbles.push_back(p);
            // The largest of the three distances is the ring: 0 for the centre, up to 3 at the
            // rim. The pair q = 1, r = 2 has s = -3 and so lies in ring 3. The four ring colours
            // below cover just these values.
            def.lookOf.push_back(std::max({std::abs(q), std::abs(r), std::abs(s)}));
        }
    const Color rings[] = {palette::red, palette::tangerine, palette::yellow, palette::teal};
    for (int i = 0; i < 4; ++i)
        def.looks.push_back(lookOf("Ring " + std::to_string(i), rings[i], 0.29f, 0.2f, true));
    Board b = board(w, nullptr, def);
    b.root->setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    b.root->setPosition({0.0f, 0.4f, 0.0f});
    addToyBar(w);
}

namespace {

// ---------------------------------------------------------------------------------------------------
// The fidget pad: a game-pad of silicone whose buttons pop back up by themselves.

} // namespace

void buildFidgetPop(World& w) {
    stage(w, {.camera = {0.0f, 2.6f, -10.0f},
              .cameraEuler = {14.0f, 0.0f, 0.0f},
              .fov = 50.0f,
              .background = kBackdrop,
              .rig = LightRig::Standing});
    Object* game = w.create("Fidget");
    auto* toy = game->add<hitFidget>();
    toy->popS = soundChild(w, game, "Pop", "pop/hard/2");

    BoardDef def;
    def.name = "Pad";
    def.outline = roundedRect({4.6f, 2.5f}, 1.2f);
    def.thickness = 0.34f;
    def.slabLook = material("Pad slab", palette::blue);
    def.backSide = false;
    // Distance of each button from the middle of its group. Neighbours are 0.5 * sqrt(2) = 0.71
    // apart, so two of radius 0.24 keep a gap of about 0.23; a smaller d closes it.
    const float d = 0.5f;
    // A cross on the left, a diamond on the right, two small ones between.
    def.bubbles = {{-1.35f, d},      {-1.35f - d, 0.0f}, {-1.35f + d, 0.0f}, {-1.35f, -d},
                   {1.35f, d},       {1.35f - d, 0.0f},  {1.35f + d, 0.0f},  {1.35f, -d},
                   {-0.32f, -0.55f}, {0.32f, -0.55f}};
    def.looks = {lookOf("Cross", palette::yellow, 0.24f, 0.17f, false),
                 lookOf("Red", palette::red, 0.24f, 0.17f, false),
                 lookOf("Green", palette::green, 0.24f, 0.17f, false),
                 lookOf("Pink", palette::rose, 0.24f, 0.17f, false),
                 lookOf("Orange", palette::tangerine, 0.24f, 0.17f, false),
                 lookOf("Small", palette::cream, 0.16f, 0.12f, false)};
    // The cross shares look 0, the diamond takes red, green, pink and orange for top, left, right
    // and bottom, and the two small buttons share look 5.
    def.lookOf = {0, 0, 0, 0, 1, 2, 3, 4, 5, 5};
    Board b = board(w, nullptr, def);
    b.root->setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    addToyBar(w);
}

namespace {

// ---------------------------------------------------------------------------------------------------
// The pop-it spinner: four models on a free axle, spun by swipes, with bubbles that pop back up.

struct SpinnerModel {
    const char* name;
    const char* icon;
    Color color;
    Outline outline;
    std::vector<Vec2> bubbles;
    float size; // across, for the body's collider
};

// Returns the models in the order of their buttons. The size is typed in beside the outline rather
// than computed from it, so both must be changed together; for the round one it is 2 * 1.95 = 3.9.
std::vector<SpinnerModel> spinnerModels() {
    std::vector<SpinnerModel> out;
    {
        SpinnerModel m{"Round", "circle", palette::teal, circle(1.95f), {}, 3.9f};
        m.bubbles = hexFill(m.outline, 0.74f, 0.42f);
        out.push_back(std::move(m));
    }
    {
        // The list starts with the centre bubble, and the loop adds five more at 1.3 in steps of
        // 72 degrees, the first straight up.
        SpinnerModel m{"Star", "star", palette::yellow, star(2.45f, 1.2f), {{0.0f, 0.0f}}, 4.6f};
        for (int k = 0; k < 5; ++k) {
            const float a = 1.5707964f + 1.2566371f * static_cast<float>(k);
            m.bubbles.push_back(1.3f * Vec2(std::cos(a), std::sin(a)));
        }
        out.push_back(std::move(m));
    }
    {
        SpinnerModel m{"Heart", "heart", palette::rose, heart(4.4f, 64), {}, 4.2f};
        m.bubbles = hexFill(m.outline, 0.74f, 0.40f);
        out.push_back(std::move(m));
    }
    {
        SpinnerModel m{"Flower",       "gear", palette::purple, lobes(6, 1.45f, 0.72f, 1.25f, 96),
                       {{0.0f, 0.0f}}, 4.3f};
        // Six bubbles in steps of 60 degrees join the one in the centre. Their distance of 1.45
        // repeats a number given to lobes, so keep the two equal when resizing the flower.
        for (int k = 0; k < 6; ++k) {
            const float a = 1.5707964f + 1.0471976f * static_cast<float>(k);
            m.bubbles.push_back(1.45f * Vec2(std::cos(a), std::sin(a)));
        }
        out.push_back(std::move(m));
    }
    return out;
}

} // namespace

void buildPopItSpinner(World& w) {
    stage(w, {.camera = {0.0f, 0.0f, -11.0f},
              .cameraEuler = {0.0f, 0.0f, 0.0f},
              .fov = 50.0f,
              .background = kBackdrop,
              .rig = LightRig::Standing});
    w.system<Physics>().gravity = Vec3(0.0f);

    Object* touches = w.create("Touches");
    auto* presses = touches->add<hitFidget>();
    presses->popS = soundChild(w, touches, "Pop", "pop/soft/6");

    Object* game = w.create("FidgetPopIt");
    auto* toy = game->add<fidgetPopIt>();
    toy->speed = 700.0f;
    {
        AudioSource* ring = soundChild(w, game, "Whirr", "whirr");
        // The whirr is set to loop but not started here; the controller receives it as ringS.
        ring->setLoop(true);
        toy->ringS = ring;
    }

    const float thickness = 0.3f;
    const std::vector<SpinnerModel> models = spinnerModels();
    std::vector<Color> faces;
    std::vector<const char*> icons;
    for (size_t i = 0; i < models.size(); ++i) {
        const SpinnerModel& m = models[i];
        Object* root = w.create(std::string("Spinner ") + m.name);
        Object* body = w.create("Body", root);
        auto* rb = body->add<Rigidbody>();
        rb->mass = 1.0f;
        rb->useGravity = false;
        rb->angularDrag = 0.35f;
        rb->maxAngularVelocity = 30.0f;
        // With the position frozen and only z left free to rotate, the body behaves like a wheel
        // on an axle facing the player. The drag wears a spin down, and the speed limit stops
        // repeated swipes from adding up without end.
        rb->freezePosition = glm::bvec3(true);
        rb->freezeRotation = glm::bvec3(true, true, false);
        body->add<BoxCollider>()->size = {m.size, m.size, thickness};

        // First child: the bubbles, on the face towards the player.
        Object* bubbles = w.create("Bubbles", body);
        // Half the thickness, 0.15, towards the camera at negative z brings the bubbles to the
        // slab's near face. They and the slab get the same -90 degree turn, which is what keeps
        // their centres lined up with the outline.
        bubbles->setLocalPosition({0.0f, 0.0f, -0.5f * thickness});
        bubbles->setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        BubbleLook look = lookOf(std::string(m.name) + " bubble", m.color, 0.3f, 0.21f, false);
        look.trigger = true; // they ride on the body without weighing on its spin
        for (size_t k = 0; k < m.bubbles.size(); ++k)
            bubble(w, bubbles, m.bubbles[k], look, "Bubble" + std::to_string(k + 1));

        Object* slabObj = w.create("Slab", body);
        slabObj->setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        auto* r = slabObj->add<MeshRenderer>();
        r->mesh = slab(m.outline, thickness);
        r->material = material(std::string(m.name) + " slab", m.color);

        toy->obj.emplace_back(body);
        toy->spinner.emplace_back(root);
        // val counts from 1, so a val of 1 shows model 0. Reading it from the controller keeps the
        // visible model and the controller's state in agreement at the start.
        root->setActive(static_cast<int>(i) == toy->val - 1);
        faces.push_back(m.color);
        icons.push_back(m.icon);
    }
    choiceBar(w, "ModelButtons", icons, faces, *toy, [toy](int i) { toy->select_one(i + 1); });
    addToyBar(w);
}

} // namespace fb
