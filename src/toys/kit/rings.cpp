#include "toys/kit/rings.h"

#include "platform/audio/audio.h"

namespace fb {

namespace {
// A hum that sounds while the ring turns at all, its pitch following the spin.
void humWhileTurning(AudioSource* s, float omega) {
    if (omega > 0.0f) {
        if (s) {
            s->setPitch(omega / 5.0f);
            playUnlessPlaying(s);
        }
    } else {
        stop(s);
    }
}
} // namespace

void rotate_ring::sound(float omega) {
    humWhileTurning(ringS.get(), omega);
}

void rollerRotate::sound(float omega) {
    AudioSource* s = ringS.get();
    if (omega > 0.1f) {
        if (!s) return;
        const float pitch = omega / 5.0f;
        s->setPitch(pitch);
        // Exactly 0.8 keeps the volume it had.
        if (pitch < 0.8f) s->setVolume(0.5f);
        if (pitch > 0.8f) s->setVolume(1.0f);
        playUnlessPlaying(s);
    } else {
        stop(s);
    }
}

void ringColor::AddRotation() {
    torque(obj.get(), {0.0f, 0.0f, -speed});
    // The inner rings are dragged along; a list shorter than two has nothing to drag.
    if (ring.size() >= 2) {
        torque(ring[1].get(), {20.0f - speed, 0.0f, 0.0f});
        torque(ring[0].get(), {0.0f, 0.0f, 15.0f - speed});
    }
}

void ringColor::SubractRotation() {
    torque(obj.get(), {0.0f, 0.0f, speed});
    if (ring.size() >= 2) {
        torque(ring[1].get(), {speed - 20.0f, 0.0f, 0.0f});
        torque(ring[0].get(), {0.0f, 0.0f, speed - 15.0f});
    }
}

void ringColor::sound(float omega) {
    humWhileTurning(rotateS.get(), omega);
}

} // namespace fb
