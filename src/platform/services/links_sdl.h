// Links through SDL_OpenURL (the system browser). Only http and https links are opened; anything else is
// refused with one log line.
#pragma once
#include "platform/services/services.h"

#include <functional>

namespace fb {

class SdlLinks : public LinkOpener {
  public:
    // `launch` opens a checked URL and returns 0 on success (SDL_OpenURL by default; tests pass their own).
    explicit SdlLinks(std::function<int(const char*)> launch = {});
    bool open(const std::string& url) override;

  private:
    std::function<int(const char*)> launch_;
};

} // namespace fb
