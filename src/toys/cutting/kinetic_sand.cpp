#include "toys/cutting/kinetic_sand.h"

#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/render/components.h"
#include "platform/store/prefs.h"
#include "platform/tween/tween.h"
#include "shell/home.h"
#include "shell/stored_values.h"

#include <string>

namespace fb {

// ---------------------------------------------------------------------------------------------------
// sandCutting

void sandCutting::start() {
    playIt(world()) = 1;
    const int length = static_cast<int>(myMat.size());
    CycleStep step = advanceCyclingIndex(keys::matVal, length);
    // A stored colour past the end of the list (a shorter list than the one it was stored for) shows the
    // first colour, and the next visit the one after it.
    if (step.previous < 0 || step.previous >= length) {
        step.previous = 0;
        prefs().setInt(keys::matVal, nextCyclingIndex(0, length));
    }
    if (length == 0) return;
    const MaterialRef& mat = myMat[static_cast<size_t>(step.previous)];
    for (Object* child : object()->children())
        if (auto* mesh = child->get<SkinnedMeshRenderer>()) mesh->material = mat;
}

// ---------------------------------------------------------------------------------------------------
// sandKnife2

void sandKnife2::start() {
    DragCycle::start();
    travel = DragTravel(kSandTop);
    count = kFirstSlice;
    cutVal = 0;
    for (int n = 2; n <= kFirstSlice; ++n)
        if (Object* o = world().find("ani_" + std::to_string(n)))
            slices_[static_cast<size_t>(n)] = o->get<SkinnedMeshRenderer>();
}

SkinnedMeshRenderer* sandKnife2::slice(int number) const {
    return number >= 0 && number <= kFirstSlice ? slices_[static_cast<size_t>(number)].get() : nullptr;
}

AudioSource* sandKnife2::cutSound() const {
    return object()->get<AudioSource>();
}

void sandKnife2::update() {
    if (cutVal <= kCuts - 1) {
        DragCycle::update();
        return;
    }
    // Still the press and release of the cycle, so a release keeps silencing the knife.
    const Input& in = world().input();
    if (in.pointerUp()) {
        isMouseDrag = false;
        released();
    }
    // One reload, a second after the eleventh cut.
    if (cutVal == kCuts && runningSequences("loadScene") == 0) startSequence(loadScene(), "loadScene");
}

void sandKnife2::released() {
    if (targetIsMine())
        if (AudioSource* s = cutSound()) s->stop();
}

void sandKnife2::dragged() {
    Object& knife = *object();
    if (knife.name != "knife") return;
    // A rest position missing for this cut leaves the knife where the finger put it.
    if (cutVal < 0 || cutVal >= static_cast<int>(knifePos.size())) return;
    const float slotZ = knifePos[static_cast<size_t>(cutVal)].z;
    using enum RailTest;
    const RailRule slot[] = {
        {0, Beside, static_cast<double>(kSlotX), pin(kSlotX), keep, pin(slotZ)},
        {1, Below, static_cast<double>(kBottom), pin(kSlotX), pin(kBottom), pin(slotZ)},
        {1, Above, static_cast<double>(kTop), pin(kSlotX), pin(kTop), pin(slotZ)},
    };
    applyRail(knife, slot);

    if (!(knife.localPosition().y < kSandTop)) return;
    const float w = travel.add(knife.position()) * kWeightPerUnit;
    AudioSource* sound = cutSound();
    if (knife.hasChanged) {
        if (sound && !sound->isPlaying()) sound->play();
        knife.hasChanged = false;
    }
    SkinnedMeshRenderer* open = slice(count);
    if (w < kCutAt) {
        if (open) open->setBlendShapeWeight(0, w);
        return;
    }
    if (cutVal > 0 && open) open->setBlendShapeWeight(0, w - 3.0f * static_cast<float>(cutVal));
    int& playIt = sandCutting::playIt(world());
    if (playIt != 1) return;
    // The cut is through: back to this cut's rest, and the next stroke needs a fresh press.
    tweens(world()).moveLocal(&knife, knifePos[static_cast<size_t>(cutVal)], 0.1f).onComplete([this] {
        changeBol();
    });
    --count;
    playIt = 0;
    isMouseDrag = false;
    ++cutVal;
    if (sound) sound->stop();
}

void sandKnife2::changeBol() {
    startSequence(doTrue(), "doTrue");
}

Seq sandKnife2::doTrue() {
    co_await waitSeconds(0.4f);
    sandCutting::playIt(world()) = 1;
}

Seq sandKnife2::loadScene() {
    co_await waitSeconds(1.0f);
    reloadCurrentScene(world());
}

} // namespace fb
