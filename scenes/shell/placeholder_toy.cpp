// A tiny stand-in toy until the real ones land: a glossy ball that squishes under every tap, with a pop and a
// light pulse, on a soft floor, under the in-toy bar.
#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "scenes/shell/shell_scenes.h"
#include "scenes/shell/toy_bar.h"
#include "scenes/shell/ui_kit.h"
#include "shell/home.h"
#include "shell/vibration.h"

namespace fb {

namespace {

// Shows a ball that answers each press with a squash tween, a sound and, if vibration is on, a
// light buzz. `squishBall` polls the world's input every update, and its first tween starts the
// elastic return when it completes. The builder sets up camera, light, floor and ball, and gives
// the behaviour its audio source before adding the toy bar.
class squishBall : public Behaviour {
  public:
    Ref<AudioSource> pop;

  protected:
    void update() override {
        Input& in = world().input();
        if (!in.pointerDown()) return;
        // Presses that land on UI, such as the bar, must not squish the ball. Without a UI system
        // the check is skipped.
        if (Ui* ui = world().findSystem<Ui>(); ui && ui->overUi(in.pointerPosition())) return;
        Tweens& tw = tweens(world());
        // A fast second tap would otherwise leave two tweens fighting over the scale. Resetting to
        // 1 after the kill makes each squash start from full size, not from a half-finished one.
        tw.killTweensOf(object());
        object()->setLocalScale(Vec3(1.0f));
        tw.scale(object(), {1.25f, 0.7f, 1.25f}, 0.08f).ease(Ease::OutQuad).onComplete([this] {
            tweens(world()).scale(object(), Vec3(1.0f), 0.45f).ease(Ease::OutElastic);
        });
        if (AudioSource* s = pop.get()) s->play();
        if (Home::isVibrate) VibrationManager::Instance().LightVibration();
    }
};

} // namespace

void buildPlaceholderToy(World& w) {
    Object* cam = w.create("Main Camera");
    cam->tag = "MainCamera";
    cam->setPosition({0.0f, 2.2f, -8.0f});
    cam->setLocalEulerAngles({12.0f, 0.0f, 0.0f});
    cam->add<Camera>()->background = shellui::palette::lilac;

    Object* sun = w.create("Sun");
    sun->setLocalEulerAngles({55.0f, -25.0f, 0.0f});
    sun->add<Light>();

    Object* floor = w.create("Floor");
    auto* fr = floor->add<MeshRenderer>();
    fr->mesh = shapes::plane({30.0f, 30.0f});
    fr->material = makeMaterial("floor", {0.93f, 0.9f, 1.0f, 1.0f}, 0.2f);
    floor->setPosition({0.0f, -1.0f, 0.0f});

    Object* ball = w.create("Ball");
    ball->setPosition({0.0f, 0.2f, 0.0f});
    auto* br = ball->add<MeshRenderer>();
    br->mesh = shapes::sphere(1.2f, 40, 20);
    br->material = makeMaterial("squish", shellui::palette::coral, 0.92f);
    auto* toy = ball->add<squishBall>();
    // The sound plays through this reference, which `update` checks before use, so a ball without
    // one still squishes.
    toy->pop = ball->add<AudioSource>(Clips::get("pop/soft/2"));

    addToyBar(w);
}

} // namespace fb
