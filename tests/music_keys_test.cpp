// The keyboard-like music toys driven through their scenes: fingers on keys in, notes, tags, key motion and
// pulses out.
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "tests/toy_harness.h"
#include "toys/music/keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ranges>

#include <string>
#include <vector>

namespace fb {
namespace {

constexpr const char* kLight = "pulse 20 40";
constexpr const char* kSoft = "pulse 80 40";
constexpr const char* kMedium = "pulse 40 120";

class MusicKeys : public ::testing::Test, public testing::ToyHarness {
  protected:
    // Notes started whose clip begins with `prefix`.
    int notes(std::string_view prefix) {
        int n = 0;
        for (const SoundEvent& e : soundEvents())
            if (e.kind == "play" && e.clip.starts_with(prefix)) ++n;
        return n;
    }
    std::vector<std::string> played(std::string_view prefix) {
        std::vector<std::string> out;
        for (const SoundEvent& e : soundEvents())
            if (e.kind == "play" && e.clip.starts_with(prefix)) out.push_back(e.clip);
        return out;
    }
    // A point where the pick ray meets nothing.
    Vec2 empty() { return {540.0f, 120.0f}; }
    float localY(std::string_view name) { return get(name)->localPosition().y; }
};

// ---------------------------------------------------------------------------------------------------
// piano

struct PathStep {
    const char* to; // a key, "off" (nothing under the finger) or "up" (lift)
    int notesSoFar;
    const char* tagOfA;
};

TEST_F(MusicKeys, PianoKeysPlayOncePerPressAsTheFingerSlides) {
    load("Piano");
    const Vec2 a = screenOf("KeyE4"), b = screenOf("KeyA4");
    const PathStep path[] = {
        {"A", 1, "hitpiano"}, {"B", 2, "hitpiano"}, {"A", 2, "hitpiano"}, // back onto A: silent
        {"off", 2, "piano"},  {"A", 3, "hitpiano"},                       // after a miss A plays again
        {"up", 3, "piano"},   {"A", 4, "hitpiano"},                       // and after a lift
    };
    press(a);
    for (size_t i = 0; i < std::size(path); ++i) {
        const std::string to = path[i].to;
        SCOPED_TRACE(i);
        if (i > 0) {
            const bool lifted = std::string(path[i - 1].to) == "up";
            if (to == "A" && lifted)
                press(a);
            else if (to == "A")
                moveTo(a);
            else if (to == "B")
                moveTo(b);
            else if (to == "off")
                moveTo(empty());
            else
                release();
        }
        EXPECT_EQ(notes("piano/"), path[i].notesSoFar);
        EXPECT_EQ(get("KeyE4")->tag, path[i].tagOfA);
    }
    release();
    // Every note is one of the pentatonic C4..C6 and each answered with a light pulse.
    for (const std::string& clip : played("piano/"))
        EXPECT_TRUE(clip == "piano/C4" || clip == "piano/D4" || clip == "piano/E4" || clip == "piano/G4" ||
                    clip == "piano/A4" || clip == "piano/C5" || clip == "piano/D5" || clip == "piano/E5" ||
                    clip == "piano/G5" || clip == "piano/A5" || clip == "piano/C6")
            << clip;
    EXPECT_EQ(pulses(), std::vector<std::string>(4, kLight));
}

TEST_F(MusicKeys, APianoKeyDipsAndSettlesBack) {
    load("Piano");
    press("KeyE4");
    release();
    seconds(0.1f);
    EXPECT_GT(localY("KeyE4"), 0.05f); // thrown to 0.178 in the frame turned upside down: a dip
    seconds(0.45f);
    EXPECT_NEAR(localY("KeyE4"), piano::kKeyRest, 1e-4f);
}

TEST_F(MusicKeys, APopBubbleHoldsAtNinetyThenEasesBackOneWeightAFrame) {
    load("Piano");
    auto* mesh = component<SkinnedMeshRenderer>("Pop1");
    press("Pop1");
    EXPECT_EQ(mesh->getBlendShapeWeight(0), 90.0f);
    EXPECT_EQ(played("pop/").size(), 1u);
    release();
    std::vector<float> seen;
    for (int f = 0; f < 130; ++f) {
        w.step();
        seen.push_back(mesh->getBlendShapeWeight(0));
    }
    // 0.2 s at 90 (12 frames at 60 Hz, the wait ending in the 12th), then 90, 89 ... 1, then it rests at 1.
    int held = 0;
    while (held < static_cast<int>(seen.size()) && seen[held] == 90.0f)
        ++held;
    EXPECT_GE(held, 11);
    EXPECT_LE(held, 13);
    for (int k = 0; k < 89; ++k)
        ASSERT_EQ(seen[held + k], 89.0f - static_cast<float>(k)) << k;
    EXPECT_EQ(seen.back(), 1.0f);
}

// ---------------------------------------------------------------------------------------------------
// music buttons

TEST_F(MusicKeys, MusicButtonsPlayThePlaylistInOrderWhicheverIsPressed) {
    load("MusicButtons");
    auto* toy = w.findComponent<musicButton>();
    ASSERT_EQ(toy->sounds.size(), 6u);
    struct Press {
        const char* button;
        const char* track;
    };
    const Press presses[] = {{"Button1", "tune/1"}, {"Button2", "tune/2"}, {"Button1", "tune/3"},
                             {"Button4", "tune/4"}, {"Button3", "tune/5"}, {"Button6", "tune/6"},
                             {"Button5", "tune/1"}}; // wraps after the last
    for (const Press& p : presses) {
        SCOPED_TRACE(p.button);
        clearRecords();
        tap(p.button);
        ASSERT_EQ(played("tune/"), std::vector<std::string>{p.track});
        EXPECT_EQ(pulses(), std::vector<std::string>{kSoft});
        seconds(0.3f);
        // The pressed one is down, pressed-looking and off; every other is up, released and on.
        for (Object* b : toy->obj | std::views::transform([](const Ref<Object>& r) { return r.get(); })) {
            const bool down = b->name == p.button;
            EXPECT_NEAR(b->localPosition().y, down ? musicButton::kDown : musicButton::kUp, 1e-3f) << b->name;
            EXPECT_EQ(b->get<MeshRenderer>()->material, toy->objMat[down ? 0 : 1]) << b->name;
            EXPECT_EQ(b->get<Collider>()->enabled(), !down) << b->name;
        }
        // Only one track sounds at a time.
        int playing = 0;
        for (auto& s : toy->sounds)
            playing += s->isPlaying();
        EXPECT_EQ(playing, 1);
    }
    // The button that is down cannot be pressed again: its collider is off and nothing lies behind it.
    clearRecords();
    tap("Button5");
    EXPECT_TRUE(played("tune/").empty());
    EXPECT_TRUE(pulses().empty());
}

TEST_F(MusicKeys, AMusicButtonIndexOutsideThePlaylistPlaysNothing) {
    load("MusicButtons");
    auto* toy = w.findComponent<musicButton>();
    toy->soundVal = 40;
    tap("Button1");
    EXPECT_TRUE(played("tune/").empty());
    EXPECT_EQ(toy->soundVal, 0); // and the playlist starts again
    toy->sounds.clear();
    tap("Button2");
    EXPECT_EQ(get("Button2")->tag, "piano"); // released after the tap, as ever
    EXPECT_EQ(toy->soundVal, 0);
}

// ---------------------------------------------------------------------------------------------------
// flying keys

TEST_F(MusicKeys, AFlyingKeyJumpsAndSpinsFromItsImpulsesAndComesBackWithTheFirstDesign) {
    load("FlyingKeys");
    Object* key = get("Key6");
    auto* rb = key->get<Rigidbody>();
    ASSERT_TRUE(rb->isKinematic);
    press("Key6");
    EXPECT_EQ(key->tag, "keyboardhit");
    EXPECT_EQ(notes("keyboard/"), 1);
    EXPECT_EQ(pulses(), std::vector<std::string>{kLight});
    EXPECT_FALSE(rb->isKinematic);
    EXPECT_TRUE(rb->useGravity);
    // The impulses land with the next physics step: 10 up, 20 about the world's forward axis.
    for (int i = 0; i < 3 && rb->velocity().y == 0.0f; ++i)
        w.step();
    EXPECT_NEAR(rb->velocity().y, keyBoardScript::kJump / rb->mass, 0.5f);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-3f);
    const Vec3 spin = rb->angularVelocity();
    const float expected = std::min(keyBoardScript::kSpin / rb->inertiaTensor().z, rb->maxAngularVelocity);
    EXPECT_NEAR(spin.z, expected, 0.05f * expected);
    EXPECT_NEAR(spin.x, 0.0f, 1e-3f);
    // Held on, the finger finds no "keyboard" there any more: nothing more plays.
    frames(10);
    release();
    EXPECT_EQ(notes("keyboard/"), 1);
    // It tumbles out of view and is gone at the kill floor.
    seconds(4.0f);
    EXPECT_EQ(find("Key6"), nullptr);

    auto* picker = w.findComponent<keySelection>();
    picker->selectOne(0);
    frames(2);
    ASSERT_NE(find("Key6"), nullptr);
    EXPECT_EQ(get("Key6")->tag, "keyboard");
    EXPECT_TRUE(get("Key6")->get<Rigidbody>()->isKinematic);
}

TEST_F(MusicKeys, TheDesignPickerShowsOneKeyboardAndIgnoresIndicesItHasNot) {
    load("FlyingKeys");
    auto* picker = w.findComponent<keySelection>();
    ASSERT_EQ(picker->keyboard.size(), 3u);
    auto shown = [&] {
        std::vector<bool> out;
        for (auto& k : picker->keyboard)
            out.push_back(k->activeSelf());
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    picker->selectOne(2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    for (int bad : {3, -1, 99}) {
        picker->selectOne(bad);
        EXPECT_EQ(shown(), (std::vector<bool>{false, false, true})) << bad;
    }
    frames(2);
    EXPECT_FALSE(w.sceneLoadPending());
    // The picker's buttons reach it.
    click("Choice2");
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
}

// ---------------------------------------------------------------------------------------------------
// multi-touch keyboard

TEST_F(MusicKeys, TwoFingersPressTwoKeysInTheSameFrame) {
    load("Keyboard");
    w.input().setPointer(true, screenOf("KeyC4"));
    w.input().setTouch(1, true, screenOf("KeyG4"));
    w.step();
    EXPECT_EQ(get("KeyC4")->tag, "keyboardhit");
    EXPECT_EQ(get("KeyG4")->tag, "keyboardhit");
    std::vector<std::string> clips = played("keyboard/");
    std::sort(clips.begin(), clips.end());
    EXPECT_EQ(clips, (std::vector<std::string>{"keyboard/C4", "keyboard/G4"}));
    EXPECT_EQ(pulses(), (std::vector<std::string>{kMedium, kMedium}));
    seconds(0.1f);
    EXPECT_LT(localY("KeyC4"), 0.0f);
    // Both lift: both spring back up and are ready again.
    w.input().setTouch(1, false, screenOf("KeyG4"));
    release();
    seconds(0.3f);
    EXPECT_EQ(get("KeyC4")->tag, "keyboard");
    EXPECT_EQ(get("KeyG4")->tag, "keyboard");
    EXPECT_NEAR(localY("KeyC4"), keyBoard2::kUp, 1e-3f);
}

TEST_F(MusicKeys, AKeyHeldWhileAnotherFingerRestsOnNothingPlaysOnce) {
    load("Keyboard");
    w.input().setPointer(true, screenOf("KeyE4"));
    w.input().setTouch(1, true, empty());
    frames(60);
    EXPECT_EQ(played("keyboard/"), std::vector<std::string>{"keyboard/E4"});
    EXPECT_EQ(pulses(), std::vector<std::string>{kMedium});
    EXPECT_EQ(get("KeyE4")->tag, "keyboardhit");
    // The resting finger lets the key spring back all the same.
    EXPECT_NEAR(localY("KeyE4"), keyBoard2::kUp, 1e-3f);
    // Once the finger on it slides off onto nothing it is ready, and plays when the finger comes back.
    moveTo(empty());
    EXPECT_EQ(get("KeyE4")->tag, "keyboard");
    moveTo(screenOf("KeyE4"));
    EXPECT_EQ(played("keyboard/").size(), 2u);
    w.input().setTouch(1, false, empty());
    release();
}

TEST_F(MusicKeys, KeyboardKeysRunCMajorLeftToRight) {
    load("Keyboard");
    const std::vector<std::string> expected = {"C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5",
                                               "D5", "E5", "F5", "G5", "A5", "B5", "C6"};
    float lastX = -1e9f;
    for (const std::string& n : expected) {
        Object* k = get("Key" + n);
        ASSERT_NE(k, nullptr);
        EXPECT_GT(screenOf(*k).x, lastX) << n;
        lastX = screenOf(*k).x;
        auto* toy = k->get<keyBoard2>();
        ASSERT_EQ(toy->btnS.size(), 1u);
        EXPECT_EQ(toy->btnS[0]->clip()->name, "keyboard/" + n);
    }
}

} // namespace
} // namespace fb
