// Sound clips: mono sample data shared by every source that plays it, and the registry scenes load them from.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fb {

// [SECTION] clip
struct AudioClip {
    static constexpr int kSampleRate = 44100;

    std::string name;
    std::vector<float> samples; // mono, -1..1
    int sampleRate = kSampleRate;
    // Made to be looped: its last sample runs seamlessly into its first (no fade at the ends).
    bool loopable = false;

    float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
    // The samples as 16-bit PCM (clamped).
    std::vector<int16_t> pcm16() const;
    static std::shared_ptr<AudioClip> fromPcm16(std::string name, const int16_t* data, size_t count,
                                                int sampleRate = kSampleRate);
};
using ClipRef = std::shared_ptr<const AudioClip>;

// [SECTION] registry
// Clips by name. A name nobody added is asked of the library the game installs ("click", "pop/soft/3",
// "piano/A4"...), made on first request and kept.
using ClipLibrary = std::function<ClipRef(std::string_view)>;
class Clips {
  public:
    static void add(std::string name, ClipRef clip);
    // Null for a name that is neither added nor in the library (one log line per such name).
    static ClipRef get(std::string_view name);
    static bool has(std::string_view name); // without the log line
    static void clear() { clips_.clear(); }
    // Forgets the library's clips nobody else holds (those of a scene that went): every toy's sounds kept
    // for the whole run would add up to tens of MB, here and in the sound device. A later request makes
    // one again, the same samples. Added clips and misses stay. Returns how many went.
    static size_t releaseUnused();
    // Where names nobody added are made (none: every such name misses). Forgets the misses so far, so
    // they are asked of the new library.
    static void setLibrary(ClipLibrary library);

  private:
    struct Entry {
        ClipRef clip;
        bool made = false; // by the library, so it can be made again
    };
    static inline std::unordered_map<std::string, Entry> clips_;
    static inline ClipLibrary library_;
};

// [SECTION] files
// Writes a clip as a 16-bit mono PCM WAV so a person can listen to it. False if the file cannot be written.
bool writeWav(const AudioClip& clip, const std::string& path);

} // namespace fb
