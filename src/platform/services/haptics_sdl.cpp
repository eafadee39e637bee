/*
 * Plays single pulses and timed patterns on one open SDL device at a time. HapticScheduler does
 * only the timing: given the clock, it returns a command when the motor must change, and
 * SdlHaptics carries that out on haptic_ or controller_, of which at most one is set. A pattern is
 * started and stepped at once, then stepped by each later advance, which also looks for a device
 * while none is open. A device that fails is closed, which brings that search back.
 */
#include "platform/services/haptics_sdl.h"

#include <SDL.h>
#include <algorithm>

namespace fb {

namespace {
constexpr double kRescanSeconds = 3.0;
}

// ---------------------------------------------------------------------------------------------------
// HapticScheduler

void HapticScheduler::start(double now, const std::vector<int>& timings, const std::vector<int>& amplitudes) {
    timings_ = timings;
    amplitudes_.resize(timings.size());
    // Amplitudes count only when there is one per span. Otherwise odd spans get full strength:
    // timings {0, 100, 50, 100} with no amplitudes give {0, 255, 0, 255}.
    const bool own = amplitudes.size() == timings.size();
    for (size_t i = 0; i < timings.size(); ++i)
        amplitudes_[i] = std::clamp(own ? amplitudes[i] : (i % 2 ? 255 : 0), 0, 255);
    start_ = now;
    // No span has index -1, so the first advance reports whichever span it finds. motorOn_ is kept
    // on purpose across start: if the previous pattern left the motor on, an opening off span then
    // yields a Stop.
    span_ = -1;
    running_ = !timings_.empty();
}

// Finds the span from the total elapsed time, so late or uneven frames do not add up to drift.
// With timings {0, 100, 50} started at 0, the call at 0 s skips the empty span and returns a 100
// ms Rumble, the one at 0.11 s a Stop, and the one at 0.15 s ends the pattern.
HapticScheduler::Command HapticScheduler::advance(double now) {
    Command cmd;
    if (!running_) return cmd;
    const double elapsed = (now - start_) * 1000.0;
    double begin = 0.0;
    int span = -1;
    double spanEnd = 0.0;
    for (size_t i = 0; i < timings_.size(); ++i) {
        const double end = begin + std::max(0, timings_[i]);
        // The small tolerance makes a time that rounding left just short of a boundary count as
        // having reached it.
        if (elapsed + 1e-6 < end) {
            span = static_cast<int>(i);
            spanEnd = end;
            break;
        }
        begin = end;
    }
    if (span < 0) {
        running_ = false;
        if (motorOn_) cmd.kind = Command::Kind::Stop;
        motorOn_ = false;
        return cmd;
    }
    // Still in the span already reported, whose command carried its whole remaining length, so
    // nothing is sent again.
    if (span == span_) return cmd;
    span_ = span;
    const int amp = amplitudes_[static_cast<size_t>(span)];
    if (amp > 0) {
        cmd.kind = Command::Kind::Rumble;
        cmd.strength = static_cast<float>(amp) / 255.0f;
        // Only what is left of the span, rounded to the nearest millisecond: entering a 100 ms
        // span 16 ms late asks for 84.
        cmd.milliseconds = static_cast<int>(spanEnd - std::max(elapsed, 0.0) + 0.5);
        motorOn_ = true;
    } else if (motorOn_) {
        cmd.kind = Command::Kind::Stop;
        motorOn_ = false;
    }
    return cmd;
}

// ---------------------------------------------------------------------------------------------------
// SdlHaptics

SdlHaptics::SdlHaptics() {
    sdlUp_ = SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) == 0;
    openDevice();
}

SdlHaptics::~SdlHaptics() {
    // The device must be closed while its subsystem is still up.
    closeDevice();
    if (sdlUp_) SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
}

void SdlHaptics::openDevice() {
    if (!sdlUp_ || hasDevice()) return;
    // Haptic devices are tried first, and controllers only if none of those can rumble. A device
    // opened just to be asked is closed again when it cannot.
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            haptic_ = h;
        else
            SDL_HapticClose(h);
    }
    for (int i = 0; i < SDL_NumJoysticks() && !haptic_ && !controller_; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        if (SDL_GameControllerHasRumble(c))
            controller_ = c;
        else
            SDL_GameControllerClose(c);
    }
}

void SdlHaptics::closeDevice() {
    if (haptic_) SDL_HapticClose(haptic_);
    if (controller_) SDL_GameControllerClose(controller_);
    haptic_ = nullptr;
    controller_ = nullptr;
}

void SdlHaptics::rumble(float strength, int ms) {
    // Also keeps a negative duration from turning into a huge unsigned one in the casts below.
    if (ms <= 0 || strength <= 0.0f) return stopRumble();
    if (haptic_) {
        if (SDL_HapticRumblePlay(haptic_, strength, static_cast<Uint32>(ms)) != 0) closeDevice();
    } else if (controller_) {
        const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
        // A controller that went away is let go; it is looked for again later.
        if (SDL_GameControllerRumble(controller_, level, level, static_cast<Uint32>(ms)) != 0 &&
            !SDL_GameControllerGetAttached(controller_))
            closeDevice();
    }
}

void SdlHaptics::stopRumble() {
    if (haptic_)
        SDL_HapticRumbleStop(haptic_);
    else if (controller_)
        SDL_GameControllerRumble(controller_, 0, 0, 0);
}

void SdlHaptics::pulse(int milliseconds, int amplitude) {
    // Without this, the next span of a running pattern would cut into the pulse or replace it.
    scheduler_.cancel();
    rumble(static_cast<float>(std::clamp(amplitude, 0, 255)) / 255.0f, milliseconds);
}

void SdlHaptics::pattern(const std::vector<int>& timings, const std::vector<int>& amplitudes) {
    const double now = serviceTime();
    scheduler_.start(now, timings, amplitudes);
    // The first span starts now, not a frame later.
    advance(now);
}

void SdlHaptics::cancel() {
    const bool was = scheduler_.running();
    scheduler_.cancel();
    // The scheduler knows nothing of pulses, so an open device is stopped even when no pattern was
    // running.
    if (was || hasDevice()) stopRumble();
}

void SdlHaptics::advance(double now) {
    // lastScan_ moves on whether or not a device turns up, so scans stay at least kRescanSeconds
    // apart on the game clock.
    if (!hasDevice() && sdlUp_ && now - lastScan_ >= kRescanSeconds) {
        lastScan_ = now;
        if (SDL_NumHaptics() > 0 || SDL_NumJoysticks() > 0) openDevice();
    }
    const HapticScheduler::Command c = scheduler_.advance(now);
    if (c.kind == HapticScheduler::Command::Kind::Rumble)
        rumble(c.strength, c.milliseconds);
    else if (c.kind == HapticScheduler::Command::Kind::Stop)
        stopRumble();
}

} // namespace fb
