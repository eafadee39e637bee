/*
 * Answers a raised scene flag with a new pencil and a higher count, and turns a pencil's climb
 * into rotation and sound. The flag is lowered as soon as it is answered, so one raise gives one
 * pencil. The grinding half compares its own height from frame to frame and needs no link to
 * whatever moves the pencil.
 */
#include "toys/cutting/sharpener.h"

#include "interaction/lifecycle.h"
#include "platform/audio/audio.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

#include <string>

namespace fb {

// ---------------------------------------------------------------------------------------------------
// sharpnerScript

void sharpnerScript::start() {
    world().sceneState<sharpnerScriptFlags>().create = false;
    countPencil = 0;
    show();
}

void sharpnerScript::update() {
    bool& create = world().sceneState<sharpnerScriptFlags>().create;
    if (!create) return;
    world().instantiate(pencil, penPos, identityQuat());
    create = false;
    countPencil += 1;
    show();
    auto& tw = tweens(world());
    tw.scale(countFace, {1.0f, 0.2f, 1.0f}, 0.08f).ease(Ease::Linear);
    // The delay equals the length of the fold, so the two scale tweens follow each other instead
    // of competing.
    tw.scale(countFace, Vec3(1.0f), 0.15f).ease(Ease::OutBack).delay(0.08f);
}

void sharpnerScript::show() {
    if (Text* t = countTxt.get()) t->text = std::to_string(countPencil);
}

// ---------------------------------------------------------------------------------------------------
// pencilGrind

void pencilGrind::start() {
    startY_ = lastY_ = object()->localPosition().y;
}

void pencilGrind::update() {
    const float y = object()->localPosition().y;
    if (y > lastY_ + 1e-4f) {
        // Worked out from the total height, not added up: 0.5 units above the start is 120
        // degrees, however often the pencil went down and up on the way.
        if (Object* b = body.get()) b->setLocalEulerAngles({0.0f, (y - startY_) * kTurnPerUnit, 0.0f});
        if (AudioSource* s = rasp.get(); s && !s->isPlaying()) s->play();
        still_ = 0.0f;
    } else if ((still_ += world().time().deltaTime) > kQuiet) {
        // Held still a moment: the blade stops biting.
        if (AudioSource* s = rasp.get(); s && s->isPlaying()) s->stop();
    }
    lastY_ = y;
}

void pencilGrind::onPointerDown() {
    if (AudioSource* s = seat.get()) s->play();
}

} // namespace fb
