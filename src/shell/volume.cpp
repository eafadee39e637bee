/*
 * Copies the slider's value to the sibling audio source when the object has both.
 */
#include "shell/volume.h"

#include "platform/audio/audio.h"
#include "platform/ui/ui.h"

namespace fb {

void changeVolume::volume() {
    AudioSource* source = object()->get<AudioSource>();
    Slider* slider = object()->get<Slider>();
    if (source && slider) source->setVolume(slider->value());
}

} // namespace fb
