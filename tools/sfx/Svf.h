#pragma once
// State-variable filter (trapezoidal, zero-delay feedback). Stays stable while its cutoff moves
// every sample, which is what sweeps and filter envelopes need.
#include <algorithm>
#include <cmath>

#include "tools/sfx/Dsp.h"

namespace vt::sfx {

class Svf {
 public:
  Svf() { Set(1000.0, 0.707); }
  Svf(double cutoffHz, double q) { Set(cutoffHz, q); }

  void Set(double cutoffHz, double q) {
    double fc = std::clamp(cutoffHz, 10.0, 0.45 * kSampleRate);
    double g = std::tan(kPi * fc / kSampleRate);
    m_k = 1.0 / std::max(q, 0.05);
    m_a1 = 1.0 / (1.0 + g * (g + m_k));
    m_a2 = g * m_a1;
    m_a3 = g * m_a2;
  }

  // Each call advances the filter by one sample and returns one of its outputs.
  double Low(double x) { Step(x); return m_low; }
  double High(double x) { Step(x); return x - m_k * m_band - m_low; }
  // Band-pass with 0 dB at the centre whatever the Q.
  double Band(double x) { Step(x); return m_k * m_band; }

  void Reset() { m_ic1 = m_ic2 = m_low = m_band = 0.0; }

 private:
  void Step(double x) {
    double v3 = x - m_ic2;
    double v1 = m_a1 * m_ic1 + m_a2 * v3;
    double v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
    m_ic1 = 2.0 * v1 - m_ic1;
    m_ic2 = 2.0 * v2 - m_ic2;
    m_band = v1;
    m_low = v2;
  }

  double m_k = 1.0, m_a1 = 0.0, m_a2 = 0.0, m_a3 = 0.0;
  double m_ic1 = 0.0, m_ic2 = 0.0, m_low = 0.0, m_band = 0.0;
};

}  // namespace vt::sfx
