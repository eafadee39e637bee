// The bubble toys' scenes: a sheet of wrap on a soft table, an endless sheet of tinted domes, and soap
// bubbles in a soft sky.
#include "toys/press/bubble_wrap.h"
#include "interaction/lifecycle.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "platform/ui/ui.h"
#include "scenes/common/palette.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/press/press_parts.h"

#include <string>
#include <vector>

namespace fb {

using namespace pressparts;

namespace {

// Counts from 1, as the clip names do: the stem "pop/wrap/" with n of 6 gives "pop/wrap/1" up to
// "pop/wrap/6". An n of zero or less gives an empty list.
std::vector<std::string> numbered(const std::string& stem, int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(stem + std::to_string(i));
    return out;
}

// ---------------------------------------------------------------------------------------------------
// bubble wrap

constexpr Color kCellTint{1.0f, 1.0f, 1.0f, 1.0f};
// Each cell starts with this sprite, and the popped one below is the only entry in the toy's wrap
// list. Both are plain strings, so a changed name must change wherever the sprite is named.
constexpr const char* kIntactCell = "wrap cell";
constexpr const char* kPoppedCell = "wrap popped";

} // namespace

void buildBubbleWrap(World& w) {
    paintWrapCells();
    stage(w, {.camera = {0.0f, 0.0f, -10.0f}, .fov = 50.0f, .background = palette::peachWash});
    // The table under the sheet: a soft cloth.
    auto cloth = makeMaterial("Table cloth", {0.96f, 0.86f, 0.80f, 1.0f}, 0.15f);
    cloth->texture = "fabric";
    cloth->textureScale = Vec2(3.0f);
    // The camera sits at z -10 looking along +z, so a larger z lies farther back. The cloth at 0.6
    // is behind the film at 0.08, which is behind the cells at 0.
    meshPart(w, "Table", nullptr, shapes::quad({12.0f, 14.0f}), cloth, {0.0f, 0.0f, 0.6f});
    // The film the cells are blown in, a little bigger than the rows.
    auto film = makeMaterial("Wrap film", {0.93f, 0.97f, 1.0f, 0.45f}, 0.9f);
    film->transparent = true;
    Object* filmObj = meshPart(w, "Film", nullptr, shapes::quad({5.3f, 7.4f}), film, {0.0f, -0.1f, 0.08f});
    // The film is see-through, so it must not throw a solid shadow on the cloth behind it.
    filmObj->get<MeshRenderer>()->castShadows = false;

    Object* game = w.create("BubbleWrap");
    auto* toy = game->add<bubleWrap>();
    toy->wrap = {kPoppedCell};
    toy->hitS = soundList(w, game, "Pop", numbered("pop/wrap/", 6), 0.9f);
    toy->part1 = burst("Puff", {.color = {1.0f, 1.0f, 1.0f, 0.7f},
                                .count = 6,
                                .size = {0.10f, 0.18f},
                                .speed = {0.4f, 0.9f},
                                .lifetime = {0.18f, 0.3f},
                                .sizeAtEnd = 1.6f});
    toy->part2 = burst("Flecks", {.color = {0.85f, 0.93f, 1.0f, 0.9f},
                                  .count = 5,
                                  .size = {0.03f, 0.05f},
                                  .speed = {1.0f, 2.0f},
                                  .lifetime = {0.3f, 0.5f},
                                  .gravity = 0.6f,
                                  .sizeAtEnd = 0.8f,
                                  .sprite = "square"});

    // Real wrap's rows: each row shifted half a cell from the last, so the cells nest.
    Object* sheet = w.create("Wrap");
    toy->myObj = sheet;
    constexpr int kCols = 7, kRows = 12;
    // The row step is the column step times half the square root of three, about 0.62. With the
    // half-cell shift of 0.36 this puts neighbours in the next row 0.72 away, the same as
    // neighbours in one row. A cell of 0.64 leaves a gap of 0.08 between them.
    constexpr float kStep = 0.72f, kRowStep = kStep * 0.8660254f, kCell = 0.64f;
    int n = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            // The half-cell offset is split into a quarter step each way, so the sheet as a whole
            // stays centred on x = 0.
            const float shift = (r % 2) ? 0.25f * kStep : -0.25f * kStep;
            // Column 0 lies three steps left of centre, at -2.16. The shift makes that -2.34 in
            // even rows and -1.98 in odd ones.
            const float x = (static_cast<float>(c) - 0.5f * (kCols - 1)) * kStep + shift;
            // Rows run from the top down: row 0 lands near y 3.33 and row 11 near -3.53. The -0.1
            // matches the film's own offset, so the two stay centred on each other.
            const float y = (0.5f * (kRows - 1) - static_cast<float>(r)) * kRowStep - 0.1f;
            // The counter runs on across rows, so names stay unique: the second row starts at
            // Cell8 and the last cell is Cell84.
            Object* cell = w.create("Cell" + std::to_string(++n), sheet);
            cell->tag = "wrap";
            cell->setLocalPosition({x, y, 0.0f});
            auto* s = cell->add<SpriteRenderer>();
            s->sprite = kIntactCell;
            s->color = kCellTint;
            s->size = Vec2(kCell);
            s->castShadows = false;
            auto* box = cell->add<BoxCollider>();
            box->size = {kCell, kCell, 0.05f};
        }
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// the endless bubble sheets

namespace {

// The backing in sheetOf is sized by hand for these counts: 4.3 by 7.3 leaves 0.15 on each side of
// 4 by 7 steps. A change here needs a matching change there.
constexpr int kSheetCols = 4, kSheetRows = 7;
constexpr float kSheetStep = 1.0f;

// The given colour keeps its hue but takes an alpha of 0.72, and 8 percent of it is also given off
// as light, so the domes keep some tint in shade.
MaterialRef domeLook(const std::string& name, Color c) {
    auto m = makeMaterial(name, withAlpha(c, 0.72f), 0.92f);
    m->emission = Color(Vec3(c) * 0.08f, 1.0f);
    m->transparent = true;
    return m;
}

// One sheet: the backing film on the root, 4 x 7 domes as its children, in its XY plane with the domes
// towards the player (the root keeps no turn of its own: a copy is placed by its position and rotation).
Prefab sheetOf(MaterialRef dome, MaterialRef backing) {
    // Meshes, clip and controller are built once here, outside the builder below, so the domes of
    // each sheet made from this prefab share them instead of building their own.
    auto mesh = shapes::bubble(0.42f, 0.34f, 8, 28);
    auto backingMesh = shapes::roundedBox({4.3f, 7.3f, 0.06f}, 0.03f, 2);
    // The blend weight climbs to 80, overshoots to 112 and settles at 104. It ends above 100 on
    // purpose of the shape: the popped dome rests slightly past its flat form.
    auto flatten = std::make_shared<AnimationClip>();
    flatten->name = "pop";
    // A quick collapse, past flat, settling into a crinkled dent.
    flatten->curve("", AnimProperty::BlendShape,
                   {{0.0f, 0.0f}, {0.06f, 80.0f}, {0.1f, 112.0f}, {0.16f, 104.0f}});
    auto controller = AnimatorController::single(flatten);
    // The builder runs after sheetOf has returned, so it captures by value. Capturing by reference
    // would leave it holding dead locals and parameters.
    return [=](Object& root) {
        World& w = root.world();
        root.name = "Sheet";
        auto* r = root.add<MeshRenderer>();
        r->mesh = backingMesh;
        r->material = backing;
        // The count is local to the builder, so every sheet names its domes Bulb1 to Bulb28. A
        // name is unique only within its own sheet.
        int n = 0;
        for (int row = 0; row < kSheetRows; ++row)
            for (int col = 0; col < kSheetCols; ++col) {
                Object* b = w.create("Bulb" + std::to_string(++n), &root);
                b->tag = "bulb";
                // Column 0, row 0 is the top left dome at (-1.5, 3). The z of -0.03 is the front
                // face of the 0.06 thick backing, so domes stand on it and not inside it.
                b->setLocalPosition({(static_cast<float>(col) - 0.5f * (kSheetCols - 1)) * kSheetStep,
                                     (0.5f * (kSheetRows - 1) - static_cast<float>(row)) * kSheetStep,
                                     -0.03f});
                // The dome mesh rises along its own y. This turn points that axis at -z, towards
                // the camera.
                b->setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
                auto* m = b->add<SkinnedMeshRenderer>();
                m->mesh = mesh;
                m->material = dome;
                m->castShadows = false;
                auto* box = b->add<BoxCollider>();
                // The box is in the dome's own turned frame, so y is its height. It is two radii
                // wide, and its centre at half of 0.34 makes it reach from the backing to the
                // dome's top.
                box->size = {0.84f, 0.34f, 0.84f};
                box->center = {0.0f, 0.17f, 0.0f};
                auto* pop = b->add<Animator>();
                pop->controller = controller;
                // Starts switched off, so a new dome keeps its shape until its animator is
                // enabled.
                pop->setEnabled(false);
            }
    };
}

} // namespace

void buildBubbleSheets(World& w) {
    stage(w, {.camera = {0.0f, 0.6f, -12.5f}, .fov = 45.0f, .background = palette::mintWash});
    Object* game = w.create("BubbleSheets");
    auto* presses = game->add<bubbles>();
    sound(game, Clips::get("pop/wrap/2"), 0.9f);
    presses->part1 = burst("Pop Puff", {.color = {1.0f, 1.0f, 1.0f, 0.6f},
                                        .count = 5,
                                        .size = {0.1f, 0.16f},
                                        .speed = {0.4f, 0.8f},
                                        .lifetime = {0.15f, 0.25f},
                                        .sizeAtEnd = 1.5f});

    auto backing = makeMaterial("Sheet backing", {1.0f, 1.0f, 1.0f, 0.5f}, 0.85f);
    backing->transparent = true;
    Object* holder = w.create("Sheets");
    auto* sheets = holder->add<bubbleScript>();
    // The holder carries the script, is handed to it as bubleP and becomes the parent of the first
    // sheet below.
    sheets->bubleP = holder;
    // Sky is left out of this list because the prefab itself wears it, so these four are the tints
    // other than the opening one.
    sheets->bubbleMat = {domeLook("Mint domes", palette::mint), domeLook("Lilac domes", palette::lilac),
                         domeLook("Pink domes", palette::pink), domeLook("Lemon domes", palette::lemon)};
    sheets->bubble = sheetOf(domeLook("Sky domes", palette::sky), backing);
    // The first sheet is the template's, in its own colour.
    Object* first = w.instantiate(sheets->bubble, Vec3(0.0f));
    first->setParent(holder, true);

    counterPill(w, "countText", withAlpha(palette::paper, 0.92f), palette::ink);
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// the rising soap bubbles

namespace {

// A radius of 0.5 makes the sphere one unit across, so a bubble's scale is simply its diameter.
MeshRef soapSphere() {
    return shapes::sphere(0.5f, 28, 14);
}

// A soap film: almost clear, a mirror-bright sheen, a rim in the colours of oil on water.
Prefab soapBubble(float radius, Color rim, MeshRef sphere) {
    auto film = makeMaterial("Soap film", {0.92f, 0.97f, 1.0f, 0.24f}, 0.97f);
    film->transparent = true;
    film->emission = Color(Vec3(rim) * 0.06f, 1.0f);
    return [=](Object& root) {
        World& w = root.world();
        root.name = "SoapBubble";
        root.tag = "bubbles";
        // A radius of 1.75 gives a scale of 3.5, and 3.5 times the mesh's 0.5 is 1.75 again. The
        // collider, rim and shine below are sized for the unscaled sphere and grow with it.
        root.setLocalScale(Vec3(2.0f * radius));
        auto* r = root.add<MeshRenderer>();
        r->mesh = sphere;
        r->material = film;
        r->castShadows = false;
        root.add<SphereCollider>()->radius = 0.5f;
        // The rim: where the film is seen edge-on it shows its colours.
        Object* edge = w.create("Rim", &root);
        edge->setLocalPosition({0.0f, 0.0f, -0.02f});
        auto* ring = edge->add<SpriteRenderer>();
        ring->sprite = "ring";
        ring->color = withAlpha(rim, 0.32f);
        // Slightly wider than the sphere's 1.0, so the ring's edge shows just outside the film's
        // outline.
        ring->size = Vec2(1.04f);
        ring->castShadows = false;
        Object* shine = w.create("Shine", &root);
        // Up, left and towards the camera, about 0.42 from the centre and so just inside the
        // film's 0.5. The sorting order of 1 places the highlight above sprites of lower order.
        shine->setLocalPosition({-0.2f, 0.22f, -0.3f});
        auto* s = shine->add<SpriteRenderer>();
        s->sprite = "soft";
        s->color = {1.0f, 1.0f, 1.0f, 0.85f};
        s->size = Vec2(0.3f);
        s->sortingOrder = 1;
        s->castShadows = false;
        root.add<moveBubbles>();
        root.add<destroyBalon>();
    };
}

} // namespace

void buildRisingBubbles(World& w) {
    stage(w, {.camera = {0.0f, 1.6f, -26.0f}, .fov = 56.0f, .background = palette::skyWash});
    w.system<RenderSettings>().shadows = false;
    // Clouds far behind.
    const Vec3 clouds[] = {
        {-6.0f, 9.0f, 14.0f}, {5.5f, 4.0f, 16.0f}, {-4.0f, -5.0f, 15.0f}, {6.0f, -9.5f, 14.0f}};
    int i = 0;
    for (Vec3 at : clouds) {
        Object* c = w.create("Cloud" + std::to_string(++i));
        c->setPosition(at);
        auto* s = c->add<SpriteRenderer>();
        s->sprite = "soft";
        s->color = {1.0f, 1.0f, 1.0f, 0.8f};
        s->size = {9.0f, 4.5f};
        // A negative order keeps the clouds behind the bubbles' sprites, in line with their z of
        // 14 to 16.
        s->sortingOrder = -5;
    }

    Object* game = w.create("RisingBubbles");
    auto* toy = game->add<bubles>();
    // One sphere serves all three prefabs, as only their scale, film and rim colour differ.
    MeshRef sphere = soapSphere();
    // The order matters below: index 1, the largest at 1.75, is the bubble the scene opens with.
    toy->bubbles = {soapBubble(1.35f, {1.0f, 0.55f, 0.85f, 1.0f}, sphere),
                    soapBubble(1.75f, {0.45f, 0.9f, 1.0f, 1.0f}, sphere),
                    soapBubble(1.05f, {0.7f, 1.0f, 0.55f, 1.0f}, sphere)};
    toy->hitS = soundList(w, game, "Burst", numbered("pop/bubble/", 6), 0.85f);
    toy->part1 = burst("Droplets", {.color = {0.8f, 0.93f, 1.0f, 0.9f},
                                    .count = 10,
                                    .size = {0.14f, 0.26f},
                                    .speed = {3.0f, 6.0f},
                                    .lifetime = {0.35f, 0.6f},
                                    .gravity = 0.8f,
                                    .drag = 1.5f,
                                    .sizeAtEnd = 0.5f,
                                    .sprite = "drop"});
    toy->countTxt = counterPill(w, "Count", withAlpha(palette::paper, 0.92f), palette::blue);
    // One bubble already on its way up when the toy opens.
    w.instantiate(toy->bubbles[1], {0.3f, -3.0f, 0.0f});
    addToyBar(w);
}

} // namespace fb
