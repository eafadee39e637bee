// Analytics into an outbox: each event is one JSON line appended to a file in the per-user data folder,
// ready for an uploader to send and clear. The file is bounded: when it would pass kMaxLines lines or
// kMaxBytes bytes, its oldest half is dropped.
#pragma once
#include "platform/services/services.h"

#include <functional>
#include <string>
#include <string_view>

namespace fb {

// A JSON string literal (with the quotes): escapes quotes, backslashes and control characters, and turns
// bytes that are not valid UTF-8 into U+FFFD so the line stays valid JSON.
std::string jsonString(std::string_view s);

class OutboxAnalytics : public AnalyticsClient {
  public:
    static constexpr size_t kMaxLines = 1000;
    static constexpr size_t kMaxBytes = 256 * 1024;

    // `clock` gives the "time" of each event in seconds (default: Unix time, with milliseconds).
    explicit OutboxAnalytics(std::string path, std::function<double()> clock = {});

    // {"event":"initialize","time":...}
    void initialize() override;
    // {"event":"progression_start","name":...,"time":...}
    void progressionStart(const std::string& name) override;

    const std::string& path() const { return path_; }
    size_t lineCount() const { return lines_; }

  private:
    void load();
    void append(const std::string& line);
    void dropOldestHalf();

    std::string path_;
    std::function<double()> clock_;
    size_t lines_ = 0;
    size_t bytes_ = 0;
    bool loaded_ = false;
    bool failed_ = false; // the folder cannot be written: said once in the log
};

} // namespace fb
