/*
 * Keeps sound playback as arithmetic on the world clock and mirrors it into a backend that makes
 * it audible. A source stores an anchor, a clip position and the time it held, and its position is
 * worked out from that on demand. Changes of pitch or looping first move the anchor to now, so
 * time already played keeps its old speed. One-shots live in one list in Audio with the same kind
 * of anchor and read pitch and volume from their owner. The per-frame step checks the device,
 * releases clips after a scene change, then drops whatever has run out.
 */
#include "platform/audio/audio.h"

#include "platform/audio/openal_backend.h"
#include "platform/core/log.h"

#include <algorithm>
#include <cmath>

namespace fb {

namespace {
// The world clock is a double summed from float frame times; this absorbs their rounding.
constexpr double kEps = 1e-6;

float heard(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// AudioSource

AudioSource::AudioSource(const AudioSourceDef& d)
    : playOnAwake(d.playOnAwake), clip_(d.clip), volume_(heard(d.volume)), pitch_(d.pitch), loop_(d.loop) {}

// With anchorPos_ 1, anchorTime_ 10 and pitch -1.5, the position at time 12 is 1 + 2 * 1.5 = 4. It
// is neither wrapped nor capped, so callers wrap it for loops.
double AudioSource::position(double now) const {
    return anchorPos_ + (now - anchorTime_) * std::fabs(static_cast<double>(pitch_));
}

// Judged from the clock, not from the voice, so the answer is the same when voice_ is -1. playing_
// can still be true after a clip ran out, until animate or rebase clears it. kEps lets a clip end
// on the frame whose summed time falls a hair short of its length.
bool AudioSource::mainPlaying(double now) const {
    if (!playing_ || !clip_) return false;
    return loop_ || position(now) + kEps < clip_->length();
}

// Must run before pitch_ or loop_ changes, because position and rebaseShots still need the old
// values to count the time since the last anchor.
void AudioSource::rebase() {
    if (!audio_) return;
    const double now = audio_->now();
    // A clip that ran out earlier this frame is over, whatever changes now (looping it does not revive it).
    if (playing_ && !mainPlaying(now)) {
        playing_ = false;
        if (voice_ >= 0) audio_->backend_->stop(voice_);
        voice_ = -1;
    }
    if (playing_) {
        anchorPos_ = position(now);
        anchorTime_ = now;
    }
    audio_->rebaseShots(*this, now);
}

// The old clip is stopped before the swap, since stopMain measures against its length and logs its
// name. Setting the same clip again changes nothing.
void AudioSource::setClip(ClipRef clip) {
    if (clip == clip_) return;
    stopMain(true);
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float v) {
    volume_ = heard(v);
    if (!audio_) return;
    if (voice_ >= 0) audio_->backend_->setGain(voice_, volume_);
    audio_->updateShotGains(*this);
}

// A 4 second clip that is 1 second in at pitch 1 has 3 seconds left; at pitch 2 they pass in 1.5.
// Detached sources just keep the value for their next play.
void AudioSource::setPitch(float p) {
    if (p == pitch_) return;
    rebase();
    pitch_ = p;
    if (!audio_) return;
    if (voice_ >= 0) audio_->backend_->setPitch(voice_, pitch_);
    audio_->updateShotPitch(*this);
}

void AudioSource::setLoop(bool on) {
    if (on == loop_) return;
    rebase();
    // The looping position grows without bound. After 5 seconds of a 2 second clip it becomes 1,
    // leaving one more second; unwrapped, 5 would be past the end and the clip would be over at
    // once.
    if (!on && playing_ && clip_ && clip_->length() > 0.0f)
        anchorPos_ = std::fmod(anchorPos_, static_cast<double>(clip_->length()));
    loop_ = on;
    if (audio_ && voice_ >= 0) audio_->backend_->setLoop(voice_, on);
}

// A restart logs a new "play" but no "stop" for the pass it cuts off. The clock starts even if the
// backend returns -1 for the voice.
void AudioSource::play() {
    if (!audio_ || !clip_) return;
    if (voice_ >= 0) audio_->backend_->stop(voice_);
    playing_ = true;
    anchorTime_ = audio_->now();
    anchorPos_ = 0.0;
    voice_ = audio_->backend_->play(clip_, volume_, pitch_, loop_, 0.0f);
    audio_->record("play", *this, clip_.get(), volume_);
}

void AudioSource::stopMain(bool log) {
    if (!playing_) return;
    // Read before playing_ is cleared, as mainPlaying depends on it. A clip that already ran out
    // is tidied up without a "stop" in the log.
    const bool sounding = audio_ && mainPlaying(audio_->now());
    playing_ = false;
    if (audio_ && voice_ >= 0) audio_->backend_->stop(voice_);
    voice_ = -1;
    if (log && sounding) audio_->record("stop", *this, clip_.get(), volume_);
}

// Both questions are asked before anything is stopped, and one "stop" event covers the clip and
// the one-shots together. With only one-shots sounding, the event still carries the source's own
// clip, or an empty name if it has none.
void AudioSource::stop() {
    if (!audio_) return;
    const bool shots = audio_->hasShots(*this);
    const bool sounding = mainPlaying(audio_->now());
    stopMain(false);
    audio_->stopShots(*this);
    if (sounding || shots) audio_->record("stop", *this, clip_.get(), volume_);
}

bool AudioSource::isPlaying() const {
    if (!audio_) return false;
    return mainPlaying(audio_->now()) || audio_->hasShots(*this);
}

void AudioSource::playOneShot(ClipRef clip, float volumeScale) {
    if (!audio_ || !clip) return;
    // Logged first because the next line moves the clip away. The volume is the unclamped product:
    // 0.8 with scale 2 is logged as 1.6 and heard as 1.
    audio_->record("oneshot", *this, clip.get(), volume_ * volumeScale);
    audio_->addShot(*this, std::move(clip), volumeScale);
}

float AudioSource::time() const {
    if (!audio_ || !mainPlaying(audio_->now())) return 0.0f;
    const double len = clip_->length();
    const double pos = position(audio_->now());
    return static_cast<float>(loop_ && len > 0.0 ? std::fmod(pos, len) : pos);
}

void AudioSource::onEnable() {
    audio_ = &world().system<Audio>();
    audio_->attach(*this);
}

void AudioSource::start() {
    if (playOnAwake) play();
}

// stop comes before detach because each one-shot points back at its owner, and none may remain
// once the source leaves. audio_ is cleared last since stop needs it.
void AudioSource::onDisable() {
    if (!audio_) return;
    stop();
    audio_->detach(*this);
    audio_ = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Audio

Audio::Audio(World& w) : world_(w), backend_(std::make_unique<NullAudioBackend>()) {
    sources_.reserve(64);
    shots_.reserve(kMaxOneShots);
    events_.reserve(256);
    if (deviceByDefault_) useDevice(true);
}

// Sources that outlive the subsystem lose their pointer to it, so later calls such as play, stop
// and onDisable return early.
Audio::~Audio() {
    for (AudioSource* s : sources_) {
        s->voice_ = -1;
        s->playing_ = false;
        s->audio_ = nullptr;
        s->index_ = -1;
    }
    shots_.clear();
}

std::unique_ptr<AudioBackend> Audio::openWanted(std::string* why) {
    const char* name = namedDevice_ ? deviceName_.c_str() : nullptr;
    if (opener_) return opener_(name, why);
    return OpenAlBackend::openDevice(name, why);
}

bool Audio::useDevice(bool on, const char* deviceName) {
    wantDevice_ = on;
    deviceOpen_ = false;
    if (!on) {
        setBackend(std::make_unique<NullAudioBackend>());
        return false;
    }
    namedDevice_ = deviceName != nullptr;
    // Copied because watchDevice may open the device again long after the caller's string is gone.
    deviceName_ = deviceName ? deviceName : "";
    nextDeviceCheck_ = now() + kDeviceRetrySeconds;
    std::string why;
    // If this fails, wantDevice_ stays true, so watchDevice tries again once the retry time has
    // passed.
    auto dev = openWanted(&why);
    if (!dev) {
        Log::write("Audio: no sound device (" + why + "), the game goes on silent");
        return false;
    }
    setBackend(std::move(dev));
    deviceOpen_ = true;
    return true;
}

// A device plugged in (or a sound server started) after the game began is used from then on; one that
// goes away leaves silence until one is back. Checked every few seconds, not every frame: opening costs.
void Audio::watchDevice() {
    if (!wantDevice_ || now() < nextDeviceCheck_) return;
    // Set before the attempt, so a failed opening also waits the full interval.
    nextDeviceCheck_ = now() + kDeviceRetrySeconds;
    if (deviceOpen_) {
        if (!backend_->lost()) return;
        Log::write("Audio: the sound device went away, the game goes on silent until one is back");
        deviceOpen_ = false;
        setBackend(std::make_unique<NullAudioBackend>());
        return;
    }
    std::string why;
    auto dev = openWanted(&why);
    if (!dev) return;
    setBackend(std::move(dev));
    deviceOpen_ = true;
    Log::write("Audio: a sound device is here, the game's sounds play on it");
}

void Audio::setBackend(std::unique_ptr<AudioBackend> b) {
    if (!b) b = std::make_unique<NullAudioBackend>();
    // Voice ids belong to the backend that gave them, so the old ones are stopped before it is
    // replaced.
    for (AudioSource* s : sources_)
        if (s->voice_ >= 0) backend_->stop(s->voice_);
    for (Shot& sh : shots_)
        if (sh.voice >= 0) backend_->stop(sh.voice);
    backend_ = std::move(b);
    backend_->setMasterGain(master_);
    // What is sounding now goes on where it is, in the new backend.
    const double t = now();
    for (AudioSource* s : sources_) {
        // Cleared even for sources that are not playing, so no id from the old backend is used on
        // the new one.
        s->voice_ = -1;
        if (!s->mainPlaying(t)) continue;
        const double len = s->clip_->length();
        // A 3 second loop that has run for 7.5 seconds resumes at 1.5.
        const double pos = s->loop_ && len > 0.0 ? std::fmod(s->position(t), len) : s->position(t);
        s->voice_ = backend_->play(s->clip_, s->volume_, s->pitch_, s->loop_, static_cast<float>(pos));
    }
    for (Shot& sh : shots_) {
        const double pos = sh.anchorPos + (t - sh.anchorTime) * std::fabs(sh.owner->pitch_);
        sh.voice = backend_->play(sh.clip, heard(sh.owner->volume_ * sh.scale), sh.owner->pitch_, false,
                                  static_cast<float>(pos));
    }
}

void Audio::setMasterVolume(float v) {
    master_ = std::clamp(v, 0.0f, 1.0f);
    backend_->setMasterGain(master_);
}

void Audio::attach(AudioSource& s) {
    s.index_ = static_cast<int>(sources_.size());
    sources_.push_back(&s);
}

void Audio::detach(AudioSource& s) {
    if (s.index_ < 0) return;
    const size_t i = static_cast<size_t>(s.index_);
    // The last source fills the gap, so removal takes constant time but does not keep order. If s
    // is itself the last, the next line writes its own index, which is why index_ becomes -1 only
    // at the end.
    sources_[i] = sources_.back();
    sources_[i]->index_ = static_cast<int>(i);
    sources_.pop_back();
    s.index_ = -1;
}

void Audio::record(const char* kind, const AudioSource& s, const AudioClip* clip, float volume) {
    // At 10000 events the oldest 5000 go in one step, so the shifting cost comes once per 5000
    // events and not with every new one.
    if (events_.size() >= kMaxEvents)
        events_.erase(events_.begin(), events_.begin() + static_cast<long>(kMaxEvents / 2));
    events_.push_back({world_.time().frameCount, kind, s.object()->path(), clip ? clip->name : std::string(),
                       s.pitch_, volume});
}

void Audio::addShot(AudioSource& s, ClipRef clip, float scale) {
    // An empty clip makes no one-shot, though playOneShot has already logged it.
    if (clip->samples.empty()) return;
    if (shots_.size() >= kMaxOneShots) {
        // The oldest one-shot makes room: it is the one most nearly over.
        if (shots_.front().voice >= 0) backend_->stop(shots_.front().voice);
        shots_.erase(shots_.begin());
    }
    const int voice = backend_->play(clip, heard(s.volume_ * scale), s.pitch_, false, 0.0f);
    shots_.push_back({&s, std::move(clip), now(), 0.0, scale, voice});
}

// Closes the gaps in place and keeps the order, because addShot takes the front of the list as the
// oldest.
void Audio::stopShots(const AudioSource& s) {
    size_t w = 0;
    for (size_t i = 0; i < shots_.size(); ++i) {
        if (shots_[i].owner == &s) {
            if (shots_[i].voice >= 0) backend_->stop(shots_[i].voice);
            continue;
        }
        if (w != i) shots_[w] = std::move(shots_[i]);
        ++w;
    }
    shots_.resize(w);
}

// Being in the list is not enough: a finished one-shot stays there until the next animate, so the
// clock decides.
bool Audio::hasShots(const AudioSource& s) const {
    const double t = now();
    for (const Shot& sh : shots_)
        if (sh.owner == &s &&
            sh.anchorPos + (t - sh.anchorTime) * std::fabs(s.pitch_) + kEps < sh.clip->length())
            return true;
    return false;
}

void Audio::rebaseShots(const AudioSource& s, double t) {
    for (Shot& sh : shots_)
        if (sh.owner == &s) {
            sh.anchorPos += (t - sh.anchorTime) * std::fabs(s.pitch_);
            sh.anchorTime = t;
        }
}

void Audio::updateShotGains(const AudioSource& s) {
    for (Shot& sh : shots_)
        if (sh.owner == &s && sh.voice >= 0) backend_->setGain(sh.voice, heard(s.volume_ * sh.scale));
}

void Audio::updateShotPitch(const AudioSource& s) {
    for (Shot& sh : shots_)
        if (sh.owner == &s && sh.voice >= 0) backend_->setPitch(sh.voice, s.pitch_);
}

void Audio::animate(float) {
    watchDevice();
    // The first frame after a load: the new scene holds what it plays, the rest of the old one can go.
    if (releasePending_) {
        releasePending_ = false;
        Clips::releaseUnused();
        // Runs after the clips are released, so the backend can also drop what only they needed.
        backend_->trim();
    }
    const double t = now();
    // Loops and clips at pitch 0 never run out here. Finished ones give back their voice without a
    // "stop" event.
    for (AudioSource* s : sources_)
        if (s->playing_ && !s->mainPlaying(t)) {
            s->playing_ = false;
            if (s->voice_ >= 0) backend_->stop(s->voice_);
            s->voice_ = -1;
        }
    size_t w = 0;
    for (size_t i = 0; i < shots_.size(); ++i) {
        Shot& sh = shots_[i];
        // The exact opposite of the test in hasShots, so a one-shot is removed just when it stops
        // counting as playing.
        if (sh.anchorPos + (t - sh.anchorTime) * std::fabs(sh.owner->pitch_) + kEps >= sh.clip->length()) {
            if (sh.voice >= 0) backend_->stop(sh.voice);
            continue;
        }
        if (w != i) shots_[w] = std::move(sh);
        ++w;
    }
    shots_.resize(w);
}

// Only marks the release; animate does it on its next run, when clips shared with the new scene
// are already held.
void Audio::sceneChanged() {
    releasePending_ = true;
}

std::vector<PlayingSound> Audio::playingNow() const {
    std::vector<PlayingSound> out;
    const double t = now();
    for (const AudioSource* s : sources_)
        if (s->mainPlaying(t)) out.push_back({s->object()->path(), s->clip_->name, false});
    for (const Shot& sh : shots_)
        if (sh.anchorPos + (t - sh.anchorTime) * std::fabs(sh.owner->pitch_) + kEps < sh.clip->length())
            out.push_back({sh.owner->object()->path(), sh.clip->name, true});
    return out;
}

} // namespace fb
