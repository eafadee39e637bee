// FNV-1a: a stable 64-bit hash of bytes, the same on every machine and run (cache file names, seeds).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fb {

inline constexpr uint64_t kFnvBasis = 1469598103934665603ull;

inline uint64_t fnv1a(const void* p, size_t n, uint64_t h = kFnvBasis) {
    for (size_t i = 0; i < n; ++i)
        h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
    return h;
}

inline uint64_t fnv1a(std::string_view s, uint64_t h = kFnvBasis) {
    return fnv1a(s.data(), s.size(), h);
}

} // namespace fb
