/*
 * Turns the drums with endless tweens and puts a loose piece in place of a shape that enters the
 * blade's trigger. The chosen drum's number lives in the scene state: selectVal writes it and
 * onTriggerEnter reads it, so the list of pieces must follow the order of the drums. The button
 * calls just slide the blade between two positions; the cut itself comes from the contact.
 */
#include "toys/cutting/roller.h"

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/tween/tween.h"
#include "shell/feedback.h"

namespace fb {

// ---------------------------------------------------------------------------------------------------
// rollerScript

void rollerScript::start() {
    world().sceneState<rollerScriptShared>().rollerVal = 1;
    if (!roller.empty()) spin(roller[0].get());
}

void rollerScript::spin(Object* drum) {
    if (!drum) return;
    auto& tw = tweens(world());
    // One spin per drum: a drum chosen again (or again after another) keeps its speed.
    tw.killTweensOf(drum);
    // One turn in 5 s is 72 degrees a second. Each incremental loop carries on from the angle the
    // last one reached, so the drum does not snap back.
    tw.rotate(drum, {0.0f, 0.0f, 360.0f}, 5.0f, RotateMode::WorldAxisAdd)
        .ease(Ease::Linear)
        .loops(-1, LoopType::Incremental);
}

void rollerScript::selectVal(int val) {
    if (val < 1 || val > static_cast<int>(roller.size())) return;
    world().sceneState<rollerScriptShared>().rollerVal = val;
    for (const Ref<Object>& d : roller)
        if (Object* o = d.get()) o->setActive(false);
    Object* drum = roller[val - 1].get();
    if (!drum) return;
    drum->setActive(true);
    if (Object* cutters = drum->child(0))
        for (Object* shape : cutters->children()) {
            if (auto* mesh = shape->get<MeshRenderer>()) mesh->setEnabled(true);
            if (auto* col = shape->get<Collider>()) col->setEnabled(true);
        }
    spin(drum);
}

void rollerScript::clickDown() {
    tweens(world()).moveLocalX(blade, kAgainst, 0.1f).ease(Ease::Linear);
}

void rollerScript::pointerUp() {
    tweens(world()).moveLocalX(blade, kAway, 0.1f).ease(Ease::Linear);
}

// ---------------------------------------------------------------------------------------------------
// hitRollerPin

void hitRollerPin::onTriggerEnter(Object& other) {
    if (other.tag != "cutter") return;
    // Drums count from 1 and pieces from 0, so drum 3 takes pin[2].
    const int index = world().sceneState<rollerScriptShared>().rollerVal - 1;
    // No piece for this drum: leave the shape as it is rather than cut it out of nothing.
    if (index < 0 || index >= static_cast<int>(pin.size())) return;
    if (auto* mesh = other.get<MeshRenderer>()) mesh->setEnabled(false);
    Object* piece = world().instantiate(pin[index], other.position(), identityQuat(), objP.get());
    myObj = piece;
    if (auto* rb = piece->get<Rigidbody>()) {
        // The body must stop being kinematic before the push, since a kinematic body does not
        // respond to forces.
        rb->isKinematic = false;
        rb->addForce({-kPush, 0.0f, 0.0f});
    }
    if (auto* s = object()->get<AudioSource>(); s && !s->isPlaying()) s->play();
    // With this tag the shape fails the test at the top, so touching the blade again yields no
    // second piece.
    other.tag = "cutter1";
    feedback(world()).light();
}

} // namespace fb
