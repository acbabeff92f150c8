#pragma once
// A stereo hall: parallel damped combs into series all-passes (the classic Schroeder/Moorer
// layout). Streams sample by sample so a looped track can be run round twice.
#include <array>
#include <cstddef>
#include <vector>

namespace vt::sfx {

class Reverb {
 public:
  // roomSize and damping in 0..1; width 0 (mono tail) .. 1 (fully decorrelated sides);
  // preDelay in seconds before the tail starts.
  Reverb(double roomSize, double damping, double width, double preDelay = 0.0);

  // One frame in, one frame of tail out (the tail only, no dry signal).
  void Process(float inL, float inR, float& outL, float& outR);

 private:
  struct Line {
    std::vector<float> buf;
    size_t pos = 0;
    float store = 0.0f;
  };
  static float Comb(Line& c, float in, float feedback, float damp1, float damp2);
  static float Allpass(Line& a, float in);

  std::array<Line, 8> m_combL, m_combR;
  std::array<Line, 4> m_apL, m_apR;
  Line m_preL, m_preR;
  float m_feedback, m_damp1, m_damp2, m_wet1, m_wet2;
};

}  // namespace vt::sfx
