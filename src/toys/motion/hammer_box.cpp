/*
 * Runs one tap on a coloured button as a chain of delayed tweens and sequences: the mallet slides
 * over and strikes, the button sinks and returns, and the counter goes up at once. The end of the
 * strike calls HammerUp, which lifts the mallet and creates the ball. The effect and the button's
 * new colour follow from their own sequences. The button's index links its mallet position, its
 * name and its place in btns.
 */
#include "toys/motion/hammer_box.h"

#include "platform/audio/audio.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "shell/feedback.h"

#include <string>

namespace fb {

namespace {

constexpr float kPickDistance = 1000.0f;

MeshRenderer* meshOf(Object* o) {
    return o ? o->get<MeshRenderer>() : nullptr;
}

} // namespace

int Boxmanager::buttonIndex(std::string_view name) {
    if (name == "redButton") return 0;
    if (name == "blueButton") return 1;
    if (name == "yellowButton") return 2;
    if (name == "greenButton") return 3;
    return -1;
}

void Boxmanager::start() {
    count = 0;
    if (Text* t = countTxt.get()) t->text = "0";
}

void Boxmanager::update() {
    Input& in = world().input();
    if (!in.pointerDown()) return;
    // Kept in a member because playPart needs the tap point after its wait.
    hit = world().pick(in.pointerPosition(), kPickDistance);
    if (!hit || !hit->object || hit->object->tag != "balls") return;
    Object& button = *hit->object;
    Tweens& tw = tweens(world());

    // Same order as the indices from buttonIndex; changing one means changing the other, and btns
    // too.
    static constexpr Vec3 kOver[] = {kOverRed, kOverBlue, kOverYellow, kOverGreen};
    const int k = buttonIndex(button.name);
    if (k >= 0) tw.move(hammer, kOver[k], 0.1f).ease(Ease::Linear);

    if (auto* tapSound = object()->get<AudioSource>()) tapSound->play();

    // The ball takes the colour the button has now; the strike carries it, so a second tap before this
    // strike lands cannot recolour this tap's ball.
    MaterialRef colour = ballTemplateLook;
    if (MeshRenderer* mesh = meshOf(&button)) colour = mesh->material;
    ballTemplateLook = colour;
    tw.rotateLocal(hammer, kStrike, 0.1f).delay(0.1f).onComplete([this, colour] {
        ballTemplateLook = colour;
        HammerUp();
    });

    // The slide fills the first 0.1 s and the blow the next, so the button starts to sink at 0.2
    // s, just as the mallet lands. It is down at 0.7 s and up again at 0.8 s.
    tw.moveLocalY(button, kButtonDown, 0.5f).ease(Ease::Linear).delay(0.2f);
    tw.moveLocalY(button, kButtonUp, 0.1f).ease(Ease::Linear).delay(0.7f);

    ++count;
    if (Text* t = countTxt.get()) t->text = std::to_string(count);
    startSequence(changeMat(button.name), "changeMat");
    feedback(world()).light();
    startSequence(playPart(), "playPart");
}

void Boxmanager::HammerUp() {
    Tweens& tw = tweens(world());
    tw.move(hammer, kOverRed, 0.2f).ease(Ease::Linear);
    tw.rotateLocal(hammer, kRaised, 0.2f);
    if (!ballTemplate) return;
    Object* ball = world().instantiate(ballTemplate, kBallOut, identityQuat());
    // Without a look the ball keeps the prefab's own material.
    if (MeshRenderer* mesh = ball->getInChildren<MeshRenderer>(true); mesh && ballTemplateLook)
        mesh->material = ballTemplateLook;
}

Seq Boxmanager::changeMat(std::string name) {
    // The new colour comes at 0.5 s, while the button is still sinking. The ball is unaffected, as
    // its colour was taken at the tap.
    co_await waitSeconds(0.5f);
    const int k = buttonIndex(name);
    if (k < 0 || k >= static_cast<int>(btns.size()) || matColors.empty()) co_return;
    const MaterialRef& pick =
        matColors[static_cast<size_t>(world().random().range(0, static_cast<int>(matColors.size())))];
    if (MeshRenderer* mesh = meshOf(btns[static_cast<size_t>(k)].get())) mesh->material = pick;
}

Seq Boxmanager::playPart() {
    co_await waitSeconds(0.2f);
    if (part1 && hit) world().instantiate(part1, hit->point, identityQuat());
}

} // namespace fb
