#pragma once
// A stereo hall: parallel damped combs into series all-passes (the classic Schroeder/Moorer
// layout), fed by the mono sum of its input through a pre-delay.
#include <array>
#include <cstddef>
#include <vector>

#include "tools/sfx/Dsp.h"

namespace vt::sfx {

class Reverb {
 public:
  // roomSize and damping in 0..1; width 0 (mono tail) .. 1 (fully decorrelated sides);
  // preDelay in seconds before the tail starts.
  Reverb(double roomSize, double damping, double width, double preDelay = 0.0);

  // One frame in, one frame of tail out (the tail only, no dry signal).
  void Process(float inL, float inR, float& outL, float& outR);
  // The tail of a whole looped track: the last `runUp` frames are fed first so the tail of the
  // loop's end rings on over its start. The two sides run on two threads.
  void ProcessLoop(const Mono& inL, const Mono& inR, Mono& outL, Mono& outR, size_t runUp);

 private:
  struct Line {
    std::vector<float> buf;
    size_t pos = 0;
    float store = 0.0f;
  };
  struct Side {
    std::array<Line, 8> combs;
    std::array<Line, 4> allpasses;
  };
  float PreDelay(float in);
  float Run(Side& s, float in) const;

  Side m_left, m_right;
  Line m_pre;
  float m_feedback, m_damp1, m_damp2, m_wet1, m_wet2;
};

}  // namespace vt::sfx
