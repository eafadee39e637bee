// One seeded generator for every random draw of the game, so a seeded run is repeatable.
#pragma once
#include <cstdint>
#include <random>

namespace fb {

class Random {
  public:
    explicit Random(uint32_t seed = 12345) : gen_(seed) {}
    void seed(uint32_t s) { gen_.seed(s); }
    // Includes min, excludes max. With max <= min it returns min (a reversed range is treated as empty).
    int range(int min, int max);
    // Includes both ends; the bounds may come in either order.
    float range(float min, float max);
    float value() { return range(0.0f, 1.0f); }

  private:
    std::mt19937 gen_;
};

} // namespace fb
