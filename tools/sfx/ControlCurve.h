#pragma once
// A smooth control signal (an envelope, a vibrato, a filter sweep) evaluated every 16 samples and
// interpolated linearly in between. Inaudible for curves this slow, and it keeps exp() and the
// like out of the per-sample loops of the music, which renders millions of note samples.
#include <cstddef>
#include <utility>

#include "tools/sfx/Dsp.h"

namespace vt::sfx {

template <class F>
class ControlCurve {
 public:
  static constexpr size_t kStep = 16;

  explicit ControlCurve(F f) : m_f(std::move(f)), m_a(m_f(0.0)), m_b(m_f(Time(1))) {}

  // The value at the current sample; then moves on by one sample.
  double Next() {
    double v = m_a + (m_b - m_a) * (static_cast<double>(m_i) / kStep);
    if (++m_i == kStep) {
      m_i = 0;
      ++m_block;
      m_a = m_b;
      m_b = m_f(Time(m_block + 1));
    }
    return v;
  }

 private:
  static double Time(size_t block) { return static_cast<double>(block * kStep) / kSampleRate; }

  F m_f;
  double m_a, m_b;
  size_t m_i = 0, m_block = 0;
};

}  // namespace vt::sfx
