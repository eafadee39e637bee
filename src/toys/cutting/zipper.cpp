/*
 * Runs an endless chain of zippers. Dragging the slider keeps it on its rail, turns its travel
 * into an opening weight for both sides and publishes that weight in scene state. The zipper's own
 * update watches the value; past the threshold it throws the parts aside, stores the next colour
 * index, asks the maker for a new zipper and destroys itself a second later. Old and new zippers
 * overlap for that second and share the published value, so it must be cleared on completion, and
 * the colour index must advance before the new zipper starts.
 */
#include "toys/cutting/zipper.h"

#include "platform/audio/audio.h"
#include "platform/store/prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "shell/feedback.h"
#include "shell/stored_values.h"

#include <string>

namespace fb {

namespace {

using enum RailTest;
constexpr float kX = -1.499939f;
constexpr float kZ = 212.44f;
// Holds the slider to a vertical line: x and z are pinned and y stays between 0.44 and 7.930054,
// so a y of 9 is set back to 7.930054.
constexpr RailRule kSlider[] = {
    {0, Beside, static_cast<double>(kX), pin(kX), keep, pin(kZ)},
    {1, Below, static_cast<double>(0.44f), pin(kX), pin(0.44f), pin(kZ)},
    {1, Above, static_cast<double>(7.930054f), pin(kX), pin(7.930054f), pin(kZ)},
};

// The zipper a slider belongs to: the nearest object above it carrying a sliderScript.
Object* zipperOf(Object* o) {
    for (; o; o = o->parent())
        if (o->get<sliderScript>()) return o;
    return nullptr;
}

// The named descendant of `root`, depth-first.
Object* descendant(Object* root, std::string_view name) {
    if (!root) return nullptr;
    if (Object* c = root->findChild(name)) return c;
    for (Object* c : root->children())
        if (Object* found = descendant(c, name)) return found;
    return nullptr;
}

// A side may be made of several skinned meshes; all of them take the same weight.
void openSide(Object* side, float weight) {
    if (!side) return;
    std::vector<SkinnedMeshRenderer*> meshes;
    side->getAllInChildren(meshes, true);
    for (SkinnedMeshRenderer* m : meshes)
        m->setBlendShapeWeight(0, weight);
}

void setTape(const Ref<Object>& tape, const MaterialRef& m) {
    if (Object* t = tape.get())
        if (auto* mesh = t->get<SkinnedMeshRenderer>()) mesh->material = m;
}

// A stored index outside the list reads as 0.
int storedZipIndex(int length) {
    // With an empty list the result is still 0, so a caller must check for emptiness before
    // indexing.
    const int n = prefs().getInt(keys::zipVal);
    return n >= 0 && n < length ? n : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Script2

void Script2::start() {
    world().instantiate(zip, Vec3(0.0f));
    countZip += 1;
    show();
    tweens(world()).scale(zipTxt, Vec3(1.0f), 0.2f).ease(Ease::Linear).delay(0.9f);
}

void Script2::show() {
    if (Text* t = count.get()) t->text = std::to_string(countZip);
}

// The counter's face folds flat in 0.2 seconds, addOne changes the number at 0.5, and the face
// opens again at 0.9, so the change happens out of sight.
void Script2::createOne() {
    world().instantiate(zip, Vec3(0.0f), identityQuat(), nullptr, "zip");
    auto& tw = tweens(world());
    tw.scale(zipTxt, {0.0f, 0.1930273f, 0.1930273f}, 0.2f).ease(Ease::Linear);
    tw.scale(zipTxt, Vec3(1.0f), 0.1f).ease(Ease::Linear).delay(0.9f);
    startSequence(addOne(), "addOne");
}

Seq Script2::addOne() {
    co_await waitSeconds(0.5f);
    countZip += 1;
    show();
}

// ---------------------------------------------------------------------------------------------------
// sliderScript

void sliderScript::start() {
    // Reads the index that the previous zipper advanced in moveSlider, which is how each new one
    // gets its colour.
    const int shown = storedZipIndex(static_cast<int>(mymat.size()));
    if (!mymat.empty()) {
        setTape(zip1, mymat[shown]);
        setTape(zip2, mymat[shown]);
    }
    playIt = true;
    doIt = true;
}

void sliderScript::update() {
    float& dist = world().sceneState<sandKnifeShared>().dist;
    // doIt lets a zipper complete once. The opening is 8 times the travel, so the threshold of 75
    // is passed just after 9.375 units.
    if (dist > kComplete && doIt) {
        moveSlider();
        // Cleared after moveSlider has disabled the drag, so the replacement zipper does not read
        // a finished opening and complete at once.
        dist = 0.0f;
        doIt = false;
    }
}

void sliderScript::moveSlider() {
    if (!playIt) return;
    auto& tw = tweens(world());
    tw.moveLocal(zip1, {7.0f, 1.4f, 211.51f}, 0.2f).ease(Ease::Linear);
    tw.moveLocal(zip2, {-16.0f, 1.4f, 211.51f}, 0.2f).ease(Ease::Linear);
    // An index outside the list advances as if it were 0.
    const int length = static_cast<int>(mymat.size());
    // The corrected index is written back first because the advance works on the stored value:
    // with four colours, a stored 9 becomes 0 before it advances.
    prefs().setInt(keys::zipVal, storedZipIndex(length));
    advanceCyclingIndex(keys::zipVal, length);
    if (Object* slider = zip.get()) {
        // With the drag left on, the finger would fight the drop tween for the slider's position.
        if (auto* knife = slider->get<sandKnife>()) knife->setEnabled(false);
        tw.moveLocal(slider, {kX, -6.08f, kZ}, 0.2f).ease(Ease::Linear);
    }
    playIt = false;
    if (Object* maker = world().find("zipScript"))
        if (auto* s = maker->get<Script2>()) s->createOne();
    // The delay leaves the 0.2 second tweens time to finish.
    world().destroy(object(), 1.0f);
}

// ---------------------------------------------------------------------------------------------------
// sandKnife

void sandKnife::start() {
    DragCycle::start();
    travel = DragTravel(kStartY);
}

void sandKnife::pressed() {
    // Only this zipper's own slider: the finished one, dropping away for another second, bears the same name.
    if (target.get() != object()) {
        isMouseDrag = false;
        return;
    }
    // Baseline for the sound test in dragged: a press without movement stays silent.
    pressY_ = object()->localPosition().y;
    sounding_ = false;
}

void sandKnife::released() {
    if (targetIsMine())
        if (auto* s = object()->get<AudioSource>()) s->stop();
    sounding_ = false;
}

void sandKnife::dragged() {
    Object& slider = *object();
    if (slider.name != "zip2") return;
    // The rail is applied before the travel is measured, so finger movement past the ends adds no
    // opening.
    applyRail(slider, kSlider);
    if (slider.localPosition().y < 80.0f) {
        // The same number serves as blend weight and as progress: 5 units of travel give a weight
        // of 40.
        const float dist = travel.add(slider.position()) * kFactor;
        world().sceneState<sandKnifeShared>().dist = dist;
        // Searching upward from the slider finds its own zipper, even while the finished one is
        // still in the scene.
        Object* zipper = zipperOf(&slider);
        openSide(descendant(zipper, "right"), dist);
        openSide(descendant(zipper, "left"), dist);
        feedback(world()).light();
    }
    // The teeth sound from the first move of the drag until the finger lifts.
    if (!sounding_ && slider.localPosition().y != pressY_) {
        if (auto* s = slider.get<AudioSource>()) s->play();
        sounding_ = true;
    }
}

} // namespace fb
