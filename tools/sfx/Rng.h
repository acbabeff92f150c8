#pragma once
// Deterministic noise and jitter for the sound generator. Every clip seeds its own generator from
// its name, so a clip renders the same whether it is made alone or with all the others.
#include <cstdint>
#include <string_view>

namespace vt::sfx {

class Rng {
 public:
  explicit Rng(uint64_t seed) : m_state(seed) {}
  explicit Rng(std::string_view name) : m_state(Hash(name)) {}

  // splitmix64: tiny, fast and statistically good enough for audio noise.
  uint64_t Next() {
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform in [-1, 1): white noise.
  double Bipolar() { return Uniform() * 2.0 - 1.0; }
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  // A child generator for one layer or one note, independent of how much the parent is used later.
  Rng Fork(uint64_t salt) { return Rng(Next() ^ (salt * 0xD6E8FEB86659FD93ull)); }

  static uint64_t Hash(std::string_view s) {
    uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    return h;
  }

 private:
  uint64_t m_state;
};

}  // namespace vt::sfx
