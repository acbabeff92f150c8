#pragma once
// The one seeded random service. Float ranges include both ends; integer ranges exclude the
// upper bound; chance rolls draw 0..99 and succeed at or below the threshold.
#include <cstdint>
#include <random>

namespace vt {

class Random {
 public:
  static void Seed(uint32_t seed);
  static uint32_t CurrentSeed();
  // Uniform in [min, max] (order of the bounds does not matter).
  static float Range(float min, float max);
  // Uniform in [min, max); returns min when max <= min.
  static int Range(int min, int max);
  // Draws 0..99; true when the draw is <= threshold (40 gives 41 chances in 100).
  static bool Chance(int threshold);
  static float Value();  // [0, 1]
  static uint32_t Next();

 private:
  static std::mt19937& Engine();
};

}  // namespace vt
