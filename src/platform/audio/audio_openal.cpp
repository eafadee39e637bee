#include "platform/audio/openal_backend.h"

#include "platform/audio/audio.h"

#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#include <AL/efx.h>
#else
// A browser's OpenAL has no extension header: float buffers are there under their usual number, loopback
// devices are not (openLoopback says so).
#define AL_FORMAT_MONO_FLOAT32 0x10010
#define FB_NO_LOOPBACK 1
#endif
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>

// ALC_EXT_disconnect's query; the browser's headers lack it (and its devices never report the extension).
#ifndef ALC_CONNECTED
#define ALC_CONNECTED 0x313
#endif

namespace fb {

namespace {
// ALSA's error handler type; the library is reached at run time, as OpenAL Soft itself reaches it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
} // namespace

void Audio::quietSoundLibraries() {
    // OpenAL Soft reads its level when it first starts up.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // OpenAL Soft loads this same library later and shares its handler; the handle is kept for the process.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(ignoreAlsaError);
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::openDevice(const char* deviceName, std::string* error) {
    ALCdevice* dev = alcOpenDevice(deviceName);
    if (!dev) {
        if (error)
            *error = deviceName ? std::string("cannot open \"") + deviceName + "\"" : "no default device";
        return nullptr;
    }
    std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
#ifdef ALC_MAX_AUXILIARY_SENDS
    const ALCint attrs[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
#else
    const ALCint* attrs = nullptr;
#endif
    if (!b->init(dev, attrs, false, error)) return nullptr;
    return b;
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::openLoopback(int rate, std::string* error) {
#ifdef FB_NO_LOOPBACK
    (void)rate;
    if (error) *error = "no ALC_SOFT_loopback";
    return nullptr;
#else
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        if (error) *error = "no ALC_SOFT_loopback";
        return nullptr;
    }
    auto openFn = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* dev = openFn ? openFn(nullptr) : nullptr;
    if (!dev) {
        if (error) *error = "cannot open a loopback device";
        return nullptr;
    }
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            rate,
                            ALC_MAX_AUXILIARY_SENDS,
                            0,
                            0};
    std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
    if (!b->init(dev, attrs, true, error)) return nullptr;
    b->renderFn_ = alcGetProcAddress(dev, "alcRenderSamplesSOFT");
    return b;
#endif
}

// No effect sends: nothing here has reverb or other effects, and every voice the library makes up front (it
// makes 256) would carry two sends' filters and gains for nothing.
bool OpenAlBackend::init(ALCdevice* device, const ALCint* attributes, bool loopback, std::string* error) {
    device_ = device;
    loopback_ = loopback;
    context_ = alcCreateContext(device_, attributes);
    if (!context_) {
        if (error) *error = "cannot create a context";
        alcCloseDevice(device_);
        device_ = nullptr;
        return false;
    }
    makeCurrent();
    if (const ALCchar* n = alcGetString(device_, ALC_DEVICE_SPECIFIER)) deviceName_ = n;
    floatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32");
    // The voices are made up front so that playing never allocates on the device's side.
    sources_.reserve(kMaxVoices);
    for (int i = 0; i < kMaxVoices; ++i) {
        ALuint s = 0;
        alGetError();
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) break;
        // Toys are heard flat, not placed in space.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
        sources_.push_back(s);
    }
    busy_.assign(sources_.size(), 0);
    playingClip_.assign(sources_.size(), nullptr);
    return true;
}

OpenAlBackend::~OpenAlBackend() {
    if (!context_) return;
    makeCurrent();
    for (ALuint s : sources_) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
    }
    if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    for (auto& [clip, b] : buffers_)
        alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

bool OpenAlBackend::lost() {
    if (loopback_ || !device_ || !alcIsExtensionPresent(device_, "ALC_EXT_disconnect")) return false;
    ALCint connected = 1;
    alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
    return connected == 0;
}

void OpenAlBackend::makeCurrent() const {
    // Several worlds (tests) may each hold a device; the calls go to whichever is current.
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

ALuint OpenAlBackend::buffer(const ClipRef& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) {
        if (!it->second.clip.expired()) return it->second.id;
        alDeleteBuffers(1, &it->second.id); // a clip gone, its address now another's
        buffers_.erase(it);
    }
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALsizei rate = clip->sampleRate;
    if (floatBuffers_) {
        alBufferData(id, AL_FORMAT_MONO_FLOAT32, clip->samples.data(),
                     static_cast<ALsizei>(clip->samples.size() * sizeof(float)), rate);
    } else {
        const std::vector<int16_t> pcm = clip->pcm16();
        alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * 2), rate);
    }
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return 0;
    }
    buffers_.emplace(clip.get(), Buffer{id, clip});
    return id;
}

int OpenAlBackend::play(const ClipRef& clip, float gain, float pitch, bool loop, float offset) {
    if (!clip || clip->samples.empty()) return -1;
    int v = -1;
    for (size_t i = 0; i < busy_.size(); ++i)
        if (!busy_[i]) {
            v = static_cast<int>(i);
            break;
        }
    if (v < 0) return -1;
    makeCurrent();
    const ALuint buf = buffer(clip);
    if (!buf) return -1;
    const ALuint s = sources_[v];
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buf));
    alSourcef(s, AL_GAIN, gain);
    alSourcef(s, AL_PITCH, std::fabs(pitch));
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    if (offset > 0.0f) alSourcef(s, AL_SEC_OFFSET, offset);
    alSourcePlay(s);
    busy_[v] = 1;
    playingClip_[v] = clip.get();
    return v;
}

void OpenAlBackend::stop(int voice) {
    if (!valid(voice)) return;
    makeCurrent();
    alSourceStop(sources_[voice]);
    alSourcei(sources_[voice], AL_BUFFER, 0);
    busy_[voice] = 0;
    playingClip_[voice] = nullptr;
}

void OpenAlBackend::setGain(int voice, float gain) {
    if (!valid(voice)) return;
    makeCurrent();
    alSourcef(sources_[voice], AL_GAIN, gain);
}

void OpenAlBackend::setPitch(int voice, float pitch) {
    if (!valid(voice)) return;
    makeCurrent();
    alSourcef(sources_[voice], AL_PITCH, std::fabs(pitch));
}

void OpenAlBackend::setLoop(int voice, bool loop) {
    if (!valid(voice)) return;
    makeCurrent();
    alSourcei(sources_[voice], AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlBackend::setMasterGain(float gain) {
    makeCurrent();
    alListenerf(AL_GAIN, gain);
}

void OpenAlBackend::trim() {
    makeCurrent();
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        const bool inUse =
            std::find(playingClip_.begin(), playingClip_.end(), it->first) != playingClip_.end();
        // The clip is gone: nobody can play it again.
        if (!inUse && it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenAlBackend::render(float* out, int frames) {
    if (!loopback_ || !renderFn_ || frames <= 0) return;
    makeCurrent();
#ifndef FB_NO_LOOPBACK
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFn_)(device_, out, frames);
#endif
}

int OpenAlBackend::voicesSounding() {
    makeCurrent();
    int n = 0;
    for (ALuint s : sources_) {
        ALint state = AL_STOPPED;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        n += state == AL_PLAYING;
    }
    return n;
}

} // namespace fb
