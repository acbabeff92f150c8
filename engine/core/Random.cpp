#include "engine/core/Random.h"

namespace vt {
namespace {
uint32_t g_seed = 12345;
}

std::mt19937& Random::Engine() {
  static std::mt19937 e(g_seed);
  return e;
}

void Random::Seed(uint32_t seed) {
  g_seed = seed;
  Engine().seed(seed);
}
uint32_t Random::CurrentSeed() { return g_seed; }
uint32_t Random::Next() { return Engine()(); }

// Own mappings instead of std distributions: their output differs between standard libraries.
float Random::Value() { return static_cast<float>(static_cast<double>(Next()) / 4294967295.0); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection sampling keeps every value equally likely.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t r;
  do r = Next(); while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

bool Random::Chance(int threshold) { return Range(0, 100) <= threshold; }

}  // namespace vt
