// The title screen: five toy panels slide through the middle, five butterflies fold their wings one by one,
// the background runs through six colours, and a big Play button waits at the bottom.
#include "platform/core/camera.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "scenes/common/stage.h"
#include "scenes/common/ui_kit.h"
#include "scenes/shell/shell_scenes.h"
#include "shell/ads.h"
#include "shell/desktop_keys.h"
#include "shell/navigation.h"

#include <cmath>

namespace fb {

using namespace shellui;

namespace {

// Builds the title screen's object tree and hands the moving parts to one `mainMenu` behaviour,
// which receives the cards, background materials, backdrop and butterflies through its lists and
// fields. Each toy card is a root object, and its fill function adds meshes as children in
// card-local space, so moving the card carries the whole toy. The behaviour is created before the
// rest of the scene because the loops append to its lists and the Play button is bound to it. The
// order in which cards, colours and butterflies are appended is the order the behaviour sees.
constexpr float kPanelShownX = 0.0f;
constexpr float kPanelParkedX = -8.0f; // off the left edge of the screen
constexpr float kPanelY = 0.7f;

// Turns a shape's up axis towards the viewer, so domes, cylinders and the torus show their round
// side instead of their edge.
Quat facingCamera() {
    return fromToRotation(kUp, -kForward);
}

// Position, rotation and scale are all local: relative to the card when a parent is given, and to
// the world when it is null. Callers may pass the same mesh or material to many objects, which
// then share it, so a later change to a shared material shows on all of them.
Object* meshObject(World& w, std::string name, Object* parent, MeshRef mesh, MaterialRef material, Vec3 pos,
                   Quat rot = identityQuat(), Vec3 scale = Vec3(1.0f)) {
    Object* o = w.create(std::move(name), parent);
    auto* r = o->add<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
    o->setLocalPosition(pos);
    o->setLocalRotation(rot);
    o->setLocalScale(scale);
    return o;
}

MaterialRef glossy(std::string name, Color c, float smooth = 0.8f) {
    return makeMaterial(std::move(name), c, smooth);
}

// Two wings in the XY plane facing the camera; blend shape 0 ("popped") folds them forward, closed.
MeshRef butterflyMesh() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "butterfly";
    // One wing's outline, counter-clockwise on screen for the right-hand wing.
    const Vec2 outline[] = {{0.04f, -0.08f}, {0.30f, -0.58f}, {0.58f, -0.50f}, {0.62f, -0.18f},
                            {0.50f, 0.00f},  {0.80f, 0.28f},  {0.74f, 0.62f},  {0.42f, 0.66f},
                            {0.12f, 0.30f},  {0.04f, 0.08f}};
    // The hub of the triangle fan for each wing. Every outline edge is joined to it, so a new
    // outline must stay fully visible from this point or triangles will overlap.
    const Vec2 centre{0.18f, 0.02f};
    // Holds one folded position per vertex, in the same order as the mesh positions, which is why
    // both are pushed together in `addVertex`.
    std::vector<Vec3> folded;
    for (float side : {1.0f, -1.0f}) {
        // The second wing's indices must start after the first wing's 11 vertices (the centre and
        // 10 outline points), so base is 0 and then 11.
        const uint32_t base = static_cast<uint32_t>(mesh->positions.size());
        auto addVertex = [&](Vec2 p, float shade) {
            const Vec3 v(p.x * side, p.y, 0.0f);
            mesh->positions.push_back(v);
            mesh->normals.push_back({0.0f, 0.0f, -1.0f});
            // Uses the unmirrored x, so both wings sample the same part of a texture; y is moved
            // to start from the middle, for example 0.28 becomes 0.64.
            mesh->uvs.push_back({p.x, p.y * 0.5f + 0.5f});
            mesh->colors.push_back({shade, shade, shade, 1.0f});
            const float a = 72.0f * kDeg2Rad;
            // Swings the vertex 72 degrees about the body's vertical axis. A tip at x 0.80 ends
            // near x 0.25, z -0.76. The absolute value brings the left wing, whose x is negative,
            // towards the camera as well instead of through the wall.
            folded.push_back({v.x * std::cos(a), v.y, -std::fabs(v.x) * std::sin(a)});
        };
        // The bright centre and darker rim blend across each triangle, giving a flat wing some
        // shading.
        addVertex(centre, 1.0f);
        for (const Vec2& p : outline)
            addVertex(p, 0.78f);
        const uint32_t n = static_cast<uint32_t>(sizeof outline / sizeof outline[0]);
        for (uint32_t i = 0; i < n; ++i) {
            // The modulo closes the fan: with 10 outline points, i = 9 joins the last point (base
            // + 10) back to the first (base + 1).
            uint32_t a = base, b = base + 1 + i, c = base + 1 + (i + 1) % n;
            // Front faces look at the camera (-Z), whichever way the outline runs after mirroring.
            if (triangleNormal(mesh->positions[a], mesh->positions[b], mesh->positions[c]).z > 0.0f)
                std::swap(b, c);
            mesh->indices.insert(mesh->indices.end(), {a, b, c});
        }
    }
    mesh->markModified(false);
    // The shape is given as full target positions, not as offsets from the flat wing.
    mesh->addBlendShape("popped", folded);
    return mesh;
}

Object* panelCard(World& w, const char* name, Color cardColor) {
    // Cards start parked off screen. The box is 0.3 deep around z 0, so its front face is at z
    // -0.15 and toy parts need a z below that to show.
    Object* card =
        meshObject(w, name, nullptr, shapes::roundedBox({4.4f, 3.3f, 0.3f}, 0.3f),
                   glossy(std::string(name) + " card", cardColor, 0.55f), {kPanelParkedX, kPanelY, 0});
    return card;
}

// Twelve bubbles share one dome mesh. Columns run from x -1.5 to 1.5 and rows sit at y 0.95, 0 and
// -0.95, which centres the grid on the card.
void popItPanel(World& w, Object* card) {
    const Color rows[] = {palette::coral, palette::lemon, palette::mint};
    auto dome = shapes::bubble(0.42f, 0.22f, 8, 24);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            meshObject(w, "Bubble", card, dome, glossy("popit", rows[r], 0.75f),
                       {-1.5f + c * 1.0f, 0.95f - r * 0.95f, -0.16f}, facingCamera());
}

void spinnerPanel(World& w, Object* card) {
    auto lobe = shapes::cylinder(0.55f, 0.26f);
    for (int i = 0; i < 3; ++i) {
        // Starts at the top and steps a third of a turn: 90, 210 and 330 degrees, so the first
        // lobe sits straight above the hub.
        const float a = (90.0f + 120.0f * i) * kDeg2Rad;
        meshObject(w, "Lobe", card, lobe, glossy("spinner", palette::sky, 0.85f),
                   {std::cos(a) * 0.95f, std::sin(a) * 0.95f, -0.2f}, facingCamera());
    }
    auto hub = meshObject(w, "Hub", card, shapes::cylinder(0.42f, 0.34f),
                          glossy("hub", {0.85f, 0.87f, 0.92f, 1}, 0.9f), {0, 0, -0.24f}, facingCamera());
    if (auto* r = hub->get<MeshRenderer>()) r->ownMaterial().metallic = 0.8f;
    meshObject(w, "Ring", card, shapes::torus(1.0f, 0.12f), glossy("ring", palette::night, 0.6f),
               {0, 0, -0.18f}, facingCamera());
}

void bubbleWrapPanel(World& w, Object* card) {
    auto ball = shapes::sphere(0.3f, 16, 8);
    auto film = glossy("wrap", {0.92f, 0.97f, 1.0f, 0.6f}, 0.95f);
    // The film colour has alpha 0.6, and all twenty cells share this one material, so the flag is
    // set once here.
    film->transparent = true;
    // Odd rows shift by half a column, like real wrap. Even rows span x -1.8 to 1.4 and odd rows
    // -1.4 to 1.8, and the -0.2 keeps the two together centred on the card.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            meshObject(w, "Cell", card, ball, film,
                       {-1.6f + c * 0.8f + (r % 2) * 0.4f - 0.2f, 1.1f - r * 0.72f, -0.2f}, identityQuat(),
                       {1.0f, 1.0f, 0.5f});
}

// One sphere mesh and one material serve all three pieces; only the scale tells the wide puddle
// from the drops.
void slimePanel(World& w, Object* card) {
    auto goo = glossy("slime", {0.45f, 0.92f, 0.35f, 1.0f}, 0.95f);
    auto blob = shapes::sphere(0.5f);
    meshObject(w, "Blob", card, blob, goo, {0.0f, -0.1f, -0.3f}, identityQuat(), {3.2f, 1.8f, 0.7f});
    meshObject(w, "Drop", card, blob, goo, {-1.5f, 1.0f, -0.25f}, identityQuat(), {0.45f, 0.45f, 0.3f});
    meshObject(w, "Drop", card, blob, goo, {1.4f, 1.05f, -0.25f}, identityQuat(), {0.3f, 0.3f, 0.2f});
}

void pianoPanel(World& w, Object* card) {
    auto white = glossy("white key", palette::paper, 0.6f);
    auto black = glossy("black key", palette::night, 0.8f);
    // Keys are 0.52 wide on a 0.56 pitch, leaving a 0.04 gap, and run from x -1.68 to 1.68.
    for (int i = 0; i < 7; ++i)
        meshObject(w, "Key", card, shapes::roundedBox({0.52f, 2.4f, 0.2f}, 0.06f, 2), white,
                   {-1.68f + i * 0.56f, -0.1f, -0.2f});
    // Sharp i sits over the gap between white keys i and i + 1, half a pitch right of key i. Index
    // 2 is left out because a piano has no black key between its third and fourth white keys, E
    // and F.
    for (int i : {0, 1, 3, 4, 5})
        meshObject(w, "Sharp", card, shapes::roundedBox({0.32f, 1.4f, 0.24f}, 0.05f, 2), black,
                   {-1.4f + i * 0.56f, 0.4f, -0.3f});
}

} // namespace

void buildMainMenu(World& w) {
    stage(w, {.background = palette::sky,
              .rig = LightRig::Key,
              .keyIntensity = 1.1f,
              .keyEuler = {50.0f, -30.0f, 0.0f}});

    // The facade lives for the process; one is enough for the whole run.
    if (!AdsHandler::run(w).instance) {
        auto* ads = w.create("AdsHandler")->add<AdsHandler>();
        ads->isBannerShow = true;
        ads->isBannerOnTop = false;
    }

    auto* menu = w.create("MainMenu")->add<mainMenu>();
    menu->object()->add<MuteKey>();
    // `XStart` is the place on show and `XEnd` the parked one. Both come from the constants that
    // place the cards, so the slide and the initial layout agree.
    menu->XStart = kPanelShownX;
    menu->XEnd = kPanelParkedX;
    const Color colors[] = {palette::sky,   palette::mint,  palette::lemon,
                            palette::coral, palette::lilac, palette::pink};
    const char* colorNames[] = {"sky", "mint", "lemon", "coral", "lilac", "pink"};
    // The count must match both arrays above, which pair colour and name by index.
    for (int i = 0; i < 6; ++i) {
        auto m = makeMaterial(std::string("background ") + colorNames[i], colors[i], 0.1f);
        m->emission = colors[i] * 0.35f;
        // Scaling the colour also scaled its fourth component to 0.35, so it is put back to 1.
        m->emission.w = 1.0f;
        menu->mycolors.push_back(m);
    }
    // Just behind the cards' backs (z 0.15), like a wall: their shadows fall close under them, where a wall
    // further back would show each card's shadow as a second card beside it.
    Object* bg =
        meshObject(w, "Background", nullptr, shapes::quad({14.0f, 24.0f}), menu->mycolors[0], {0, 0, 0.2f});
    if (auto* r = bg->get<MeshRenderer>()) r->castShadows = false;
    menu->bg = bg;

    // Pairs each card with the function that fills it, so a new toy needs only one more row in the
    // table below.
    struct PanelDef {
        const char* name;
        Color card;
        void (*fill)(World&, Object*);
    };
    const PanelDef panels[] = {{"PopItPanel", palette::lilac, popItPanel},
                               {"SpinnerPanel", palette::lemon, spinnerPanel},
                               {"BubbleWrapPanel", palette::sky, bubbleWrapPanel},
                               {"SlimePanel", palette::pink, slimePanel},
                               {"PianoPanel", palette::coral, pianoPanel}};
    for (const PanelDef& p : panels) {
        Object* card = panelCard(w, p.name, p.card);
        p.fill(w, card);
        menu->myobj.push_back(card);
    }
    // The first panel is on show when the cycle begins.
    Object* first = menu->myobj[0].get();
    first->setLocalPosition({kPanelShownX, kPanelY, 0.0f});

    struct ButterflyDef {
        Vec3 pos;
        float tilt;
        Color color;
    };
    // Near the wall too, clear of the cards' path, so each one's shadow stays by its wings.
    const ButterflyDef flies[] = {{{-2.3f, 3.05f, -0.15f}, 14.0f, palette::orange},
                                  {{2.3f, 2.95f, -0.15f}, -12.0f, palette::pink},
                                  {{-2.3f, -1.9f, -0.15f}, -8.0f, palette::sky},
                                  {{0.1f, -2.35f, -0.35f}, 4.0f, palette::lilac},
                                  {{2.3f, -1.8f, -0.15f}, 16.0f, palette::lemon}};
    // Wing mesh, body mesh and body material are shared by all five; only the wing material is
    // made anew, as its colour differs.
    auto wings = butterflyMesh();
    auto body = shapes::capsule(0.06f, 0.8f, 12, 4);
    auto bodyMat = glossy("butterfly body", palette::night, 0.4f);
    for (int i = 0; i < 5; ++i) {
        Object* fly = w.create("Butterfly" + std::to_string(i));
        fly->setLocalPosition(flies[i].pos);
        fly->setLocalEulerAngles({0.0f, 0.0f, flies[i].tilt});
        fly->setLocalScale(Vec3(0.95f));
        auto* skin = fly->add<SkinnedMeshRenderer>();
        skin->mesh = wings;
        skin->material = glossy("butterfly", flies[i].color, 0.5f);
        // One weight for the mesh's single blend shape; 0 is the flat, open pose.
        skin->blendWeights = {0.0f};
        meshObject(w, "Body", fly, body, bodyMat, {0, 0, -0.02f});
        menu->butterfly.push_back(fly);
    }

    // Title and the Play button.
    Object* ui = w.create("MenuCanvas");
    ui->add<Canvas>();
    // Ink letters over a white lift: they read on every one of the six pastel backgrounds.
    Object* lift = element(w, "TitleLift", ui, {0.5f, 1.0f}, {4.0f, -178.0f}, {1000.0f, 190.0f});
    label(w, lift, "Text", "Fidget Box", 150.0f, palette::paper);
    // Same size, text and font as the lift, offset by 4 units across and 8 up. Change both
    // together or the letters drift apart.
    Object* title = element(w, "Title", ui, {0.5f, 1.0f}, {0.0f, -170.0f}, {1000.0f, 190.0f});
    label(w, title, "Text", "Fidget Box", 150.0f, palette::ink);
    Object* sub = element(w, "Subtitle", ui, {0.5f, 1.0f}, {0.0f, -300.0f}, {1000.0f, 80.0f});
    label(w, sub, "Text", "pop  -  squish  -  spin  -  relax", 54.0f, palette::ink);

    Object* play = element(w, "Play", ui, {0.5f, 0.0f}, {0.0f, 270.0f}, {640.0f, 200.0f});
    image(play, palette::orange, "pill", true);
    button(play, *menu, &mainMenu::clickPlay);
    label(w, play, "Label", "Play", 104.0f, palette::paper)->outline = true;
}

} // namespace fb
