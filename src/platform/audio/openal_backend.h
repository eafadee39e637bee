// The OpenAL Soft backend: a real sound device, or a loopback device that mixes only when asked (tests).
#pragma once
#include "platform/audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace fb {

class OpenAlBackend final : public AudioBackend {
  public:
    static constexpr int kMaxVoices = 128;

    // The system's device (null name: the default one). Null, with the reason, when it cannot be opened.
    static std::unique_ptr<OpenAlBackend> openDevice(const char* deviceName, std::string* error = nullptr);
    // ALC_SOFT_loopback: deterministic, no sound card and no environment needed. Float stereo at `rate`.
    static std::unique_ptr<OpenAlBackend> openLoopback(int rate = 44100, std::string* error = nullptr);
    ~OpenAlBackend() override;

    const char* name() const override { return loopback_ ? "openal-loopback" : "openal"; }
    int play(const ClipRef& clip, float gain, float pitch, bool loop, float offset) override;
    void stop(int voice) override;
    void setGain(int voice, float gain) override;
    void setPitch(int voice, float pitch) override;
    void setLoop(int voice, bool loop) override;
    void setMasterGain(float gain) override;
    void trim() override;
    // ALC_EXT_disconnect: the device reports it is no longer connected.
    bool lost() override;

    // Loopback only: mixes `frames` stereo frames (two floats each) into `out`.
    void render(float* out, int frames);
    // Voices the device reports as playing now.
    int voicesSounding();
    const std::string& deviceName() const { return deviceName_; }

  private:
    OpenAlBackend() = default;
    bool init(ALCdevice* device, const ALCint* attributes, bool loopback, std::string* error);
    void makeCurrent() const;
    ALuint buffer(const ClipRef& clip);
    bool valid(int voice) const {
        return voice >= 0 && voice < static_cast<int>(sources_.size()) && busy_[voice];
    }

    struct Buffer {
        ALuint id;
        // Not kept alive by the cache: once it has expired, its address may belong to another clip.
        std::weak_ptr<const AudioClip> clip;
    };
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool loopback_ = false;
    bool floatBuffers_ = false;
    std::string deviceName_;
    std::vector<ALuint> sources_;
    std::vector<char> busy_;
    std::vector<const AudioClip*> playingClip_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    void* renderFn_ = nullptr; // alcRenderSamplesSOFT
};

} // namespace fb
