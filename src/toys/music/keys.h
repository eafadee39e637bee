// Keyboard-like music toys: a piano played by sliding a finger along its keys (with squishy pop bubbles), a
// row of music buttons that plays a playlist in turn, a keyboard whose keys fly off, a multi-touch keyboard
// whose keys spring back, and the picker of keyboard designs.
//
// Keys remember whether they are held in their tags: "piano" / "hitpiano" for the piano and the music
// buttons, "keyboard" / "keyboardhit" for the keyboards. Every touch answers in its own frame: the key moves,
// its note starts and the pulse fires before the frame ends.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/render/components.h"

#include <vector>

namespace fb {

class AudioSource;
class ParticleSystem;

// The tags the keys carry.
namespace keyTags {
inline constexpr const char* piano = "piano";             // a piano key or music button ready to play
inline constexpr const char* hitPiano = "hitpiano";       // played during the current press
inline constexpr const char* pop = "pop";                 // a squishy bubble on the piano
inline constexpr const char* keyboard = "keyboard";       // a keyboard key ready
inline constexpr const char* keyboardHit = "keyboardhit"; // down, or flown off
} // namespace keyTags

// The piano: a finger sliding onto a key plays one of the notes at random; the pop bubbles squish.
class piano : public Behaviour {
  public:
    static constexpr float kMaxDistance = 100.0f;
    static constexpr float kKeyUp = 0.178f;    // local height the key is thrown to...
    static constexpr float kKeyRest = -0.007f; // ...and where it settles
    static constexpr float kBubblePressed = 90.0f;
    static constexpr float kBubbleHold = 0.2f; // seconds at full squish before it eases back

    Ref<Object> myPart;                   // moved to the touched point
    Ref<ParticleSystem> myPart1;          // the burst played there
    std::vector<Ref<AudioSource>> pianoS; // the notes

  protected:
    void update() override;
    // The bubble's squish easing back: 0.2 s at 90, then 90, 89 ... 1, one value a frame.
    Seq setBlend(Ref<Object> obj);

  private:
    void strike(Object& key, Vec3 point);
};

// Music buttons: a radio group; each press plays the next track of the playlist.
class musicButton : public Behaviour {
  public:
    static constexpr float kMaxDistance = 100.0f;
    static constexpr float kUp = 0.62f;
    static constexpr float kDown = 0.54f;

    std::vector<MaterialRef> objMat;      // 0: pressed look, 1: released look
    std::vector<Ref<AudioSource>> sounds; // the playlist
    std::vector<Ref<Object>> obj;         // the buttons
    int soundVal = 0;                     // the next track

  protected:
    void start() override { soundVal = 0; }
    void update() override;

  private:
    void pressButton(Object& button);
    void releaseOther(Object& o);
};

// Keys that jump off, tumbling, when touched; they come back only with the scene.
class keyBoardScript : public Behaviour {
  public:
    static constexpr float kMaxDistance = 100.0f;
    static constexpr float kJump = 10.0f; // impulse along world up
    static constexpr float kSpin = 20.0f; // angular impulse about world forward

    std::vector<Ref<AudioSource>> btnS;

  protected:
    void update() override;
};

// The multi-touch keyboard: one on each key, with the key's own voice. Every finger that comes onto the key
// presses it; it springs back and is played again after a lift or a miss, once no finger rests on it.
class keyBoard2 : public Behaviour {
  public:
    static constexpr float kMaxDistance = 1000.0f;
    static constexpr float kUp = 0.1f;
    static constexpr float kDown = -0.1f;
    static constexpr float kTime = 0.1f;

    std::vector<Ref<AudioSource>> btnS;

  protected:
    void update() override;

  private:
    void springBack(bool rearm);
};

// Shows one keyboard design; choosing the first starts the scene afresh, bringing flown keys back.
class keySelection : public Behaviour {
  public:
    std::vector<Ref<Object>> keyboard;
    void selectOne(int val);
};

} // namespace fb
