// [SECTION] SoundEvent, PlayingSound: what was played, for tests and the runner's dump
// [SECTION] AudioBackend: where voices are heard (OpenAL device, loopback, or nothing)
// [SECTION] AudioSource: the component toys play sounds through
// [SECTION] Audio: the subsystem that keeps every source's clock
//
// A source's clock runs on GAME time (the world's clock), whatever the backend: a clip is playing until its
// length divided by |pitch| has passed, looping ones until stopped. So "play unless it is playing" behaves
// the same headless, in tests and with a sound card. The backend only renders what the clocks say.
//
// Volumes: a source's volume is 0..1. A one-shot's volume is the source's volume times its scale; the game
// may ask for more than 1 (hard impacts). That is CLAMPED to 1 when heard: every library clip is already
// normalised close to full scale, so amplifying would only clip. The sound log keeps the value asked for.
#pragma once
#include "platform/audio/clip.h"
#include "platform/core/world.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fb {

// [SECTION] sound log
struct SoundEvent {
    long frame = 0;
    std::string kind;   // "play", "stop", "oneshot"
    std::string source; // object path: names from the root joined by '/'
    std::string clip;
    float pitch = 1.0f;
    float volume = 1.0f; // as asked (a one-shot: source volume times scale, not clamped)
};

struct PlayingSound {
    std::string source;
    std::string clip;
    bool oneShot = false;
};

// [SECTION] backends
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Starts a voice at `offset` seconds into the clip. Returns its id, or -1 when it cannot be heard (no
    // device, no free voice): the source's clock runs all the same.
    virtual int play(const ClipRef& clip, float gain, float pitch, bool loop, float offset) = 0;
    virtual void stop(int voice) = 0;
    virtual void setGain(int voice, float gain) = 0;
    virtual void setPitch(int voice, float pitch) = 0;
    virtual void setLoop(int voice, bool loop) = 0;
    virtual void setMasterGain(float gain) = 0;
    // Between scenes: drop what no clip needs any more.
    virtual void trim() {}
    // True once the device went away (unplugged, its server stopped): nothing is heard any more.
    virtual bool lost() { return false; }
};

class NullAudioBackend final : public AudioBackend {
  public:
    const char* name() const override { return "null"; }
    int play(const ClipRef&, float, float, bool, float) override { return -1; }
    void stop(int) override {}
    void setGain(int, float) override {}
    void setPitch(int, float) override {}
    void setLoop(int, bool) override {}
    void setMasterGain(float) override {}
};

class Audio;

// [SECTION] source
struct AudioSourceDef {
    ClipRef clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
};

class AudioSource : public Component {
  public:
    AudioSource() = default;
    explicit AudioSource(ClipRef clip) : clip_(std::move(clip)) {}
    explicit AudioSource(const AudioSourceDef& def);

    const ClipRef& clip() const { return clip_; }
    // Another clip stops what the source is playing of the old one (one-shots carry on).
    void setClip(ClipRef clip);
    float volume() const { return volume_; }
    void setVolume(float v); // clamped to 0..1
    float pitch() const { return pitch_; }
    // Playback speed: 2 is an octave up and half as long; the sign is ignored; 0 holds the clip where it is.
    // Changing it while playing rescales the time left.
    void setPitch(float p);
    bool loop() const { return loop_; }
    // Turning looping off lets the current pass finish.
    void setLoop(bool on);
    // Plays when the source starts.
    bool playOnAwake = false;

    // From the start; restarts if playing. Nothing on a source that is not active and enabled, or has no
    // clip.
    void play();
    // Stops the clip and the source's one-shots.
    void stop();
    // The clip, or any one-shot of this source, is sounding.
    bool isPlaying() const;
    // Plays a clip once over whatever the source plays; one-shots overlap. See the note on volumes above.
    void playOneShot(ClipRef clip, float volumeScale = 1.0f);
    // Seconds into the clip (0 when stopped).
    float time() const;

  protected:
    void onEnable() override;
    void start() override;
    void onDisable() override;

  private:
    friend class Audio;
    double position(double now) const; // clip seconds played, unbounded while looping
    void rebase();
    bool mainPlaying(double now) const;
    void stopMain(bool log);

    ClipRef clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playing_ = false;
    double anchorTime_ = 0.0; // world time of the last rebase
    double anchorPos_ = 0.0;  // clip seconds at that time
    int voice_ = -1;
    Audio* audio_ = nullptr;
    int index_ = -1;
};

// [SECTION] subsystem
class Audio : public Subsystem {
  public:
    static constexpr size_t kMaxEvents = 10000;
    static constexpr size_t kMaxOneShots = 256;

    explicit Audio(World& w);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // What new Audio subsystems start with: false (the default) is silent, for headless runs and tests;
    // the window build turns it on before its world starts.
    static void setDeviceByDefault(bool on) { deviceByDefault_ = on; }
    // Keeps OpenAL Soft's and ALSA's own messages off the terminal (a machine with no sound card gets a
    // screenful of them); the game's one line about the device stays. Call before the first sound device
    // opens. An ALSOFT_LOGLEVEL already in the environment is left as it is.
    static void quietSoundLibraries();
    // Opens the sound device (null name: the default one) or goes back to silence. A device that cannot be
    // opened leaves the null backend in place and writes one log line. True when a device is in use.
    // While on, a missing device is tried again every kDeviceRetrySeconds of game time, and a device that
    // goes away is let go and looked for the same way; what is sounding carries on in the device that
    // comes (one log line each way).
    bool useDevice(bool on, const char* deviceName = nullptr);
    static constexpr double kDeviceRetrySeconds = 2.0;
    // How useDevice opens a device (tests: one that appears later). Null: OpenAL Soft's.
    using DeviceOpener = std::function<std::unique_ptr<AudioBackend>(const char* name, std::string* why)>;
    void setDeviceOpener(DeviceOpener opener) { opener_ = std::move(opener); }
    // Any backend (tests: the loopback device). Sounds playing now carry on in it.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() const { return *backend_; }

    void setMasterVolume(float v); // 0..1
    float masterVolume() const { return master_; }

    // The last kMaxEvents plays, stops and one-shots, oldest first.
    const std::vector<SoundEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    std::vector<PlayingSound> playingNow() const;
    size_t sourceCount() const { return sources_.size(); }

    void animate(float dt) override;
    void sceneChanged() override;

  private:
    friend class AudioSource;
    struct Shot {
        AudioSource* owner;
        ClipRef clip;
        double anchorTime;
        double anchorPos;
        float scale;
        int voice;
    };
    double now() const { return world_.time().timeExact; }
    void attach(AudioSource& s);
    void detach(AudioSource& s);
    void record(const char* kind, const AudioSource& s, const AudioClip* clip, float volume);
    void addShot(AudioSource& s, ClipRef clip, float scale);
    void stopShots(const AudioSource& s);
    bool hasShots(const AudioSource& s) const;
    void rebaseShots(const AudioSource& s, double now);
    void updateShotGains(const AudioSource& s);
    void updateShotPitch(const AudioSource& s);
    std::unique_ptr<AudioBackend> openWanted(std::string* why);
    void watchDevice();

    static inline bool deviceByDefault_ = false;
    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    std::vector<Shot> shots_; // oldest first
    std::vector<SoundEvent> events_;
    float master_ = 1.0f;
    bool releasePending_ = false; // a scene went: its clips go once the next one has taken its own
    // The device asked for by useDevice(true), and whether one is open now.
    bool wantDevice_ = false;
    bool deviceOpen_ = false;
    bool namedDevice_ = false;
    std::string deviceName_;
    double nextDeviceCheck_ = 0.0;
    DeviceOpener opener_;
};

} // namespace fb
