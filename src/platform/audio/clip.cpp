/*
 * Turns clip samples into 16-bit PCM and back, keeps the registry of clips by name, and writes WAV
 * files. A request looks in the shared clips_ map first and then asks the installed library,
 * storing the answer either way, null included. The made flag set at that moment later decides
 * which entries may be dropped and built again.
 */
#include "platform/audio/clip.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fb {

// Scaling by 32767 after the clamp keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767,
// 0.5 gives 16384.
std::vector<int16_t> AudioClip::pcm16() const {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

// Dividing by 32768 maps -32768 to exactly -1.0. The trip back through pcm16() scales by 32767, so
// full-scale values come back one step smaller.
std::shared_ptr<AudioClip> AudioClip::fromPcm16(std::string name, const int16_t* data, size_t count,
                                                int sampleRate) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->sampleRate = sampleRate;
    c->samples.resize(count);
    for (size_t i = 0; i < count; ++i)
        c->samples[i] = data[i] / 32768.0f;
    return c;
}

// Replaces an entry of the same name. made stays false, so releaseUnused() never drops it.
void Clips::add(std::string name, ClipRef clip) {
    clips_[std::move(name)] = Entry{std::move(clip), false};
}

ClipRef Clips::get(std::string_view name) {
    std::string key(name);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second.clip;
    ClipRef made = library_ ? library_(name) : nullptr;
    // A miss is kept too, so a toy asking every frame writes its log line once.
    if (!made) Log::write("Audio clip \"" + key + "\" was not found");
    // A miss is stored with made false, which leaves it to setLibrary() to forget.
    clips_.emplace(std::move(key), Entry{made, made != nullptr});
    return made;
}

bool Clips::has(std::string_view name) {
    if (auto it = clips_.find(std::string(name)); it != clips_.end()) return it->second.clip != nullptr;
    // The library really makes the clip here, and the result is not stored.
    return library_ && library_(name) != nullptr;
}

void Clips::setLibrary(ClipLibrary library) {
    library_ = std::move(library);
    std::erase_if(clips_, [](const auto& entry) { return entry.second.clip == nullptr; });
}

// A count of one means the map is the last holder. Any other reference, a library's own cache
// included, keeps the entry.
size_t Clips::releaseUnused() {
    return std::erase_if(
        clips_, [](const auto& entry) { return entry.second.made && entry.second.clip.use_count() == 1; });
}

namespace {
void put32(std::FILE* f, uint32_t v) {
    const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void put16(std::FILE* f, uint16_t v) {
    const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
} // namespace

bool writeWav(const AudioClip& clip, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const std::vector<int16_t> pcm = clip.pcm16();
    const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36. One second at
    // 44100 Hz has 88200 data bytes, so 88236 is written.
    put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1); // PCM
    put16(f, 1); // mono
    put32(f, static_cast<uint32_t>(clip.sampleRate));
    put32(f, static_cast<uint32_t>(clip.sampleRate) * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, bytes);
    // WAV is little-endian, as is every machine this runs on.
    std::fwrite(pcm.data(), 2, pcm.size(), f);
    // ferror must be read before fclose ends the stream. fclose flushes, so a full disk may show
    // up only there.
    const bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

} // namespace fb
