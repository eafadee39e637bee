// A picture-book hand pump: a red-handled barrel, a hose, and a balloon on the nozzle that squashes and
// swells with every stroke until, full, it sails away and a new one is fitted.
#include "platform/audio/audio.h"
#include "platform/render/painter.h"
#include "platform/render/pictures.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "scenes/common/palette.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/impact/balloon_kit.h"
#include "toys/impact/balloons.h"

#include <string>

namespace fb {

namespace {

constexpr Color kOutline{0.20f, 0.17f, 0.30f, 1.0f};
constexpr Color kRed{0.90f, 0.18f, 0.22f, 1.0f};
constexpr Color kBarrel{0.36f, 0.62f, 0.95f, 1.0f};

// The room: a pale wall, a floor, and the hose from the barrel's foot round to the nozzle under the balloon.
void paintRoom() {
    Pictures::paint("airpump/room", 540, 960, [](Painter& p) {
        p.fill(Path().rect({0, 0}, {540, 960}),
               Paint::linear({0, 0}, {0, 960}, {0.99f, 0.95f, 0.86f, 1.0f}, {1.0f, 0.88f, 0.80f, 1.0f}));
        p.fill(Path().rect({0, 860}, {540, 100}), Color(0.80f, 0.62f, 0.50f, 1.0f));
        p.fill(Path().rect({0, 856}, {540, 8}), Color(0.66f, 0.48f, 0.38f, 1.0f));
        // Polka dots on the wall paper.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 6; ++x)
                p.fill(Path().circle({45.0f + 90.0f * x + (y % 2) * 45.0f, 60.0f + 100.0f * y}, 7.0f),
                       Color(1.0f, 1.0f, 1.0f, 0.55f));
        // The hose: canvas (x, y) maps to picture (270 + x / 2, 480 - y / 2).
        Path hose;
        hose.moveTo({205, 885}).cubicTo({260, 920}, {337, 920}, {337, 800}).lineTo({337, 540});
        p.stroke(hose, kOutline, {.width = 24});
        p.stroke(hose, Color(0.25f, 0.25f, 0.30f, 1.0f), {.width = 17});
        p.stroke(hose, Color(0.45f, 0.45f, 0.52f, 1.0f), {.width = 5});
        // The nozzle the balloon is tied onto.
        p.fill(Path().roundedRect({327, 520}, {20, 30}, 5), kOutline);
        p.fill(Path().roundedRect({330, 522}, {14, 26}, 4), Color(0.96f, 0.80f, 0.30f, 1.0f));
    });
}

void paintBarrel() {
    Pictures::paint("airpump/barrel", 120, 460, [](Painter& p) {
        // Foot plate.
        p.fill(Path().roundedRect({0, 420}, {120, 36}, 12), kOutline);
        p.fill(Path().roundedRect({4, 423}, {112, 28}, 10), Color(0.30f, 0.30f, 0.36f, 1.0f));
        // Barrel with a shine.
        p.fill(Path().roundedRect({18, 20}, {84, 406}, 14), kOutline);
        p.fill(Path().roundedRect({23, 24}, {74, 398}, 11),
               Paint::linear({23, 0}, {97, 0}, {0.55f, 0.78f, 1.0f, 1.0f}, {0.22f, 0.45f, 0.82f, 1.0f})
                   .stop(0.35f, kBarrel));
        p.fill(Path().roundedRect({32, 40}, {10, 360}, 5), Color(1.0f, 1.0f, 1.0f, 0.45f));
        // Cap where the rod goes in.
        p.fill(Path().roundedRect({10, 4}, {100, 30}, 10), kOutline);
        p.fill(Path().roundedRect({14, 7}, {92, 23}, 8), kRed);
    });
}

void paintHandle() {
    Pictures::paint("airpump/handle", 180, 350, [](Painter& p) {
        // Steel rod.
        p.fill(Path().rect({80, 40}, {20, 310}), kOutline);
        p.fill(Path().rect({84, 40}, {12, 310}),
               Paint::linear({84, 0}, {96, 0}, Color(0.92f, 0.93f, 0.96f, 1.0f),
                             Color(0.55f, 0.58f, 0.66f, 1.0f)));
        // Red T grip.
        p.fill(Path().roundedRect({0, 4}, {180, 52}, 26), kOutline);
        p.fill(Path().roundedRect({5, 8}, {170, 44}, 22),
               Paint::linear({0, 8}, {0, 52}, Color(1.0f, 0.42f, 0.42f, 1.0f),
                             Color(0.74f, 0.10f, 0.14f, 1.0f)));
        p.fill(Path().roundedRect({22, 14}, {136, 9}, 4), Color(1.0f, 1.0f, 1.0f, 0.45f));
    });
}

// A balloon kind: a painted balloon on its nozzle, growing from its knot.
Prefab pumpBalloon(int colour) {
    const std::string sprite = "airpump/balloon" + std::to_string(colour);
    return [sprite](Object& root) {
        root.name = "Balloon";
        RectTransform& rt = rectOf(root);
        rt.size = {400.0f, 500.0f};
        rt.pivot = {0.5f, 0.0f};
        auto* img = root.add<Image>();
        img->sprite = sprite;
        img->raycastTarget = false;
    };
}

} // namespace

void buildAirPump(World& w) {
    stage(w, {.camera = {0.0f, 0.0f, -10.0f}, .background = palette::peachWash});
    paintRoom();
    paintBarrel();
    paintHandle();
    constexpr int kKinds[] = {0, 1, 2, 4, 5, 6};
    for (int c : kKinds)
        balloonkit::paintFlatBalloon("airpump/balloon" + std::to_string(c), c, 200, 250);

    Object* canvas = w.create("PumpCanvas");
    canvas->add<Canvas>();
    Object* room = shellui::filler(w, "Room", canvas);
    shellui::image(room, Color(1.0f), "airpump/room")->raycastTarget = false;

    // The handle's rod runs down inside the barrel, which is drawn over it.
    Object* handle =
        shellui::element(w, "Handle", canvas, {0.5f, 0.5f}, {-270.0f, -202.4f}, {360.0f, 700.0f});
    shellui::image(handle, Color(1.0f), "airpump/handle")->raycastTarget = false;
    Object* barrel =
        shellui::element(w, "Barrel", canvas, {0.5f, 0.5f}, {-270.0f, -510.0f}, {240.0f, 920.0f});
    shellui::image(barrel, Color(1.0f), "airpump/barrel")->raycastTarget = false;

    auto* pump = w.create("AirPump")->add<airPump>();
    for (int c : kKinds)
        pump->balon.push_back(pumpBalloon(c));
    pump->canvas = canvas;
    pump->handle = handle;
    Object* first = w.instantiate(pump->balon.front(), Vec3(0.0f), identityQuat(), canvas);
    first->setLocalPosition(airPump::kFitAt);
    first->setLocalScale(Vec3(airPump::kFitScale));
    pump->balonFill = first;

    Object* sounds = w.create("Sounds");
    pump->clickS = soundChild(w, sounds, "PumpStroke", "pump/2", 0.9f);
    pump->airS = soundChild(w, sounds, "AirRush", "hiss", 0.8f);
    pump->balonS = soundChild(w, sounds, "NewBalloon", "squeak", 0.8f);

    addToyBar(w);
}

} // namespace fb
