// A toy under test, as a player meets it: load its scene, step frames, tap, press or drag a named object,
// then read what was heard and felt.
//
//   ToyHarness toy("PopIt");
//   toy.tap("Bubble1");
//   EXPECT_EQ(toy.soundsStarted(), std::vector<std::string>{"pop/soft/3"});
//   EXPECT_EQ(toy.pulses(), std::vector<std::string>{"pulse 80 40"});
//
// Frames are 1/60 s, randomness is seeded, the preference store is in memory and the catalogue is registered.
// Points are in the world's screen pixels (1080 x 1920, origin bottom-left).
#pragma once
#include "app/readout.h"
#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/services/services.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "scenes/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace fb::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

class ToyHarness {
  public:
    World w;

    // An empty world with the catalogue registered; load() opens a scene.
    ToyHarness() {
        resetPrefsInMemory();
        registerGame();
        w.setFixedFrameTime(kFrame);
        w.random().seed(7);
    }
    explicit ToyHarness(std::string_view scene) : ToyHarness() { load(scene); }

    // Loads `scene` now, runs its first frame and forgets what that frame played and pulsed.
    void load(std::string_view scene) {
        EXPECT_TRUE(w.loadSceneNow(scene)) << scene;
        w.step();
        clearRecords();
    }

    // [SECTION] time
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            w.step();
    }
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }

    // [SECTION] objects and where they are on screen
    Object* find(std::string_view name) const { return w.find(name); }
    Object* get(std::string_view name) const {
        Object* o = w.find(name);
        EXPECT_NE(o, nullptr) << "no active object named " << name;
        return o;
    }
    template <class T> T* component(std::string_view name) const {
        Object* o = get(name);
        return o ? o->get<T>() : nullptr;
    }
    // The middle of a UI element, else the middle of the object's first collider (its position when it has
    // none) as the main camera sees it.
    Vec2 screenOf(const Object& o) {
        if (Ui* ui = w.findSystem<Ui>()) {
            ui->layout();
            if (auto r = ui->screenRect(o)) return r->center();
        }
        Vec3 at = o.position();
        if (auto* c = o.get<Collider>()) at = o.transformPoint(c->center);
        Camera* cam = w.mainCamera();
        EXPECT_NE(cam, nullptr);
        return cam ? Vec2(cam->worldToScreen(at)) : Vec2(0.0f);
    }
    Vec2 screenOf(std::string_view name) {
        Object* o = get(name);
        return o ? screenOf(*o) : Vec2(0.0f);
    }
    Vec2 screenOfPoint(Vec3 world) { return Vec2(w.mainCamera()->worldToScreen(world)); }
    // What a player reads off the object: label text, slider value, lamp, animator state (app/readout.h).
    ObjectReadout read(std::string_view name) const {
        Object* o = get(name);
        return o ? readout(*o) : ObjectReadout{};
    }
    std::string text(std::string_view name) const { return read(name).text.value_or(""); }

    // [SECTION] touches: each is one frame unless it says otherwise
    void press(Vec2 p) {
        w.input().setPointer(true, p);
        w.step();
    }
    void press(std::string_view name) { press(screenOf(name)); }
    void press(const Object& o) { press(screenOf(o)); }
    void moveTo(Vec2 p) {
        w.input().movePointer(p);
        w.step();
    }
    void release() {
        w.input().setPointer(false, w.input().pointerPosition());
        w.step();
    }
    void tap(Vec2 p) {
        press(p);
        release();
    }
    void tap(std::string_view name) { tap(screenOf(name)); }
    void tap(const Object& o) { tap(screenOf(o)); }
    // Down on the object, `delta` screen pixels along over `steps` frames, then up.
    void drag(std::string_view name, Vec2 delta, int steps = 10) { drag(screenOf(name), delta, steps); }
    void drag(Vec2 from, Vec2 delta, int steps = 10) {
        press(from);
        for (int i = 1; i <= steps; ++i)
            moveTo(from + delta * (static_cast<float>(i) / static_cast<float>(steps)));
        release();
    }
    // Clicks a UI button by its object's name, as a completed tap does.
    void click(std::string_view name) {
        Object* o = get(name);
        Button* b = o ? o->get<Button>() : nullptr;
        ASSERT_NE(b, nullptr) << name << " is not a button";
        b->click();
    }

    // [SECTION] what the player heard and felt since the last clearRecords()
    // Clips of every sound started ("play" and "oneshot"), in order.
    std::vector<std::string> soundsStarted() const {
        std::vector<std::string> out;
        for (const SoundEvent& e : soundEvents())
            if (e.kind != "stop") out.push_back(e.clip);
        return out;
    }
    const std::vector<SoundEvent>& soundEvents() const {
        static const std::vector<SoundEvent> none;
        Audio* a = w.findSystem<Audio>();
        return a ? a->events() : none;
    }
    // Every haptic request ("pulse 80 40", "cancel", "pattern ...").
    std::vector<std::string> pulses() {
        std::vector<std::string> out;
        if (auto* rec = w.system<Services>().recordedHaptics())
            for (const ServiceEvent& e : rec->events)
                out.push_back(e.what);
        return out;
    }
    void clearRecords() {
        if (Audio* a = w.findSystem<Audio>()) a->clearEvents();
        if (auto* rec = w.system<Services>().recordedHaptics()) rec->events.clear();
    }
};

} // namespace fb::testing
