/*
 * Runs a chain of breaths with no stop of its own, where each stage starts the next: breathIn's
 * caption tween ends in fadeIt, whose sequence changeFade calls breathOut, whose caption tween
 * ends in breathIn again. The circle keeps the same time but drives nothing.
 */
#include "toys/nature/breathing.h"

#include "platform/render/components.h"
#include "platform/tween/animation.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "toys/nature/lists.h"

#include <string>

namespace fb {

void breathScript::start() {
    count = 0;
    breathIn();
    if (Text* t = countTxt.get()) t->text = "0";
}

void breathScript::breathIn() {
    Tweens& tw = tweens(world());
    tw.scale(circle, Vec3(1.0f), 3.8f).ease(Ease::Linear).delay(0.2f);
    tw.scale(name1, Vec3(1.0f), 4.0f).ease(Ease::Linear).onComplete([this] { fadeIt(); });
    startSequence(changeFade2(), "changeFade2");
}

// Runs beside breathIn's tweens: the caption is swapped at about 0.41 s while the growth goes on.
Seq breathScript::changeFade2() {
    co_await waitSeconds(0.01f);
    fade("in");
    co_await waitSeconds(0.4f);
    fade("out");
    showCaption(0);
}

void breathScript::fadeIt() {
    fade("in");
    startSequence(changeFade(), "changeFade");
}

// This sequence, not a tween, leads on to breathOut, 0.6 s after the growth ends. The first breath
// is counted about 4.4 s after the start, the next at 13 s.
Seq breathScript::changeFade() {
    co_await waitSeconds(0.4f);
    ++count;
    if (Text* t = countTxt.get()) t->text = std::to_string(count);
    showCaption(1);
    fade("out");
    co_await waitSeconds(0.2f);
    breathOut();
}

void breathScript::breathOut() {
    Tweens& tw = tweens(world());
    tw.scale(circle, Vec3(0.8f, 0.8f, 1.0f), 3.8f).ease(Ease::Linear).delay(0.2f);
    tw.scale(name1, Vec3(0.8f, 0.8f, 1.0f), 4.0f).ease(Ease::Linear).onComplete([this] { breathIn(); });
}

void breathScript::showCaption(int i) {
    const std::string* picture = nature::at(names, i);
    Object* caption = name1.get();
    if (!picture || !caption) return;
    if (auto* sprite = caption->get<SpriteRenderer>()) sprite->sprite = *picture;
}

void breathScript::fade(const char* id) {
    if (Object* caption = name1.get()) restartById(*caption, id);
}

} // namespace fb
