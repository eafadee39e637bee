/*
 * Turns presets and unit-range values into millisecond and amplitude requests for the haptics
 * device in the world's Services. One manager per world is held in a lasting slot: Instance
 * returns it or creates it, and awake registers the first one and removes later ones. Every preset
 * reaches the device through device(), so a world without haptics makes them silent no-ops.
 */
#include "shell/vibration.h"

#include "platform/core/world.h"
#include "platform/services/services.h"

#include <algorithm>
#include <cmath>

namespace fb {

namespace {
// Amplitudes past the device's range would be refused by it; durations cannot be negative.
int toAmplitude(float unit) {
    // The cast drops the fraction: 0.5 gives 127 and 0.05 gives 12.
    return std::clamp(static_cast<int>(unit * 255.0f), 0, 255);
}
int toMilliseconds(float seconds) {
    // The cap of one hour keeps the cast within int range; zero and negative durations give 0.
    return seconds > 0.0f ? static_cast<int>(std::min(seconds * 1000.0f, 3.6e6f)) : 0;
}
} // namespace

namespace {
struct LiveFacade {
    Ref<VibrationManager> live;
};
} // namespace

Ref<VibrationManager>& VibrationManager::instance(World& w) {
    return w.lasting<LiveFacade>().live;
}

VibrationManager& VibrationManager::Instance() {
    World* w = World::current();
    if (w)
        if (VibrationManager* live = instance(*w).get()) return *live;
    if (!w) {
        // No world to vibrate in (a unit of code run outside the game): a facade whose presets do nothing.
        static VibrationManager detached;
        return detached;
    }
    auto* made = w->create("VibrationManager")->add<VibrationManager>();
    // Registered here as well as in awake, so the next call finds this manager whichever of the
    // two runs first.
    instance(*w) = made;
    return *made;
}

void VibrationManager::awake() {
    VibrationManager* live = instance(world()).get();
    if (live && live != this) {
        // A second manager, for instance one placed in a newly loaded scene, removes its whole
        // object and leaves the registered one in charge.
        world().destroy(object());
        return;
    }
    instance(world()) = this;
    world().keepAcrossLoads(object());
}

HapticsDevice* VibrationManager::device() const {
    // The detached facade belongs to no object and so has no world to ask; this test must come
    // before world().
    if (!object()) return nullptr;
    return world().system<Services>().haptics.get();
}

void VibrationManager::pulse(int milliseconds, int amplitude) {
    if (HapticsDevice* d = device()) d->pulse(milliseconds, amplitude);
}

void VibrationManager::SoftVibration() {
    pulse(80, 40);
}
void VibrationManager::LightVibration() {
    pulse(20, 40);
}
void VibrationManager::MediumVibration() {
    pulse(40, 120);
}
void VibrationManager::HeavyVibration() {
    pulse(80, 255);
}
void VibrationManager::SelectionVibration() {
    pulse(20, 40);
}

void VibrationManager::FailureVibration() {
    if (HapticsDevice* d = device())
        d->pattern({0, 40, 20, 40, 20, 80, 20, 20}, {0, 120, 0, 120, 0, 255, 0, 40});
}

void VibrationManager::TransientHaptic() {
    pulse(100, toAmplitude(0.5f));
}

void VibrationManager::ContinueVibration(float intensity, float /*sharpnes*/, float duration) {
    // Sharpness has no effect here. Intensity 0.05 for 3 seconds becomes 3000 ms at amplitude 12.
    pulse(toMilliseconds(duration), toAmplitude(intensity));
}

void VibrationManager::StopContinueVibration() {
    if (HapticsDevice* d = device()) d->cancel();
}

void VibrationManager::StopVibration() {
    StopContinueVibration();
}

void VibrationManager::PlayAHAP(int index) {
    if (index < 0 || index >= static_cast<int>(DemoItems.size())) return;
    const DemoItem& item = DemoItems[static_cast<size_t>(index)];
    if (HapticsDevice* d = device()) d->pattern(item.timings, item.amplitudes);
}

std::vector<VibrationManager::DemoItem> VibrationManager::defaultDemoItems() {
    // Each item needs as many amplitudes as timings, since PlayAHAP passes both lists on
    // unchecked.
    return {
        {"Heartbeat", {0, 60, 120, 90, 600}, {0, 200, 0, 140, 0}},
        {"Ripple", {0, 30, 40, 30, 40, 30, 40, 30}, {0, 60, 0, 100, 0, 160, 0, 220}},
        {"Purr", {0, 400}, {0, 50}},
    };
}

} // namespace fb
