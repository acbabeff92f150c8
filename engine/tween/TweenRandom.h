#pragma once
// Internal: the seedable generator behind shakes (PCG32), so a seeded run shakes the same way
// every time.
#include <cstdint>

namespace vt::detail {

class TweenRandom {
 public:
  explicit TweenRandom(std::uint32_t seed = 0x5eed) { Seed(seed); }

  void Seed(std::uint32_t seed) {
    state_ = 0;
    Next();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    Next();
  }

  std::uint32_t Next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + kIncrement;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }

  // Uniform in [0, 1).
  float Next01() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
  // Uniform in [lo, hi).
  float Range(float lo, float hi) { return lo + (hi - lo) * Next01(); }

 private:
  static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
  std::uint64_t state_ = 0;
};

}  // namespace vt::detail
