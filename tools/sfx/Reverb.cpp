/*
 * Turns the mono sum of a stereo input into a stereo reverb tail. Each frame goes through one
 * shared pre-delay, then through two separate banks of delay lines that differ only in length, and
 * the two results are blended by width. The lines are ring buffers that keep their contents
 * between calls, so a tail carries on from whatever was processed before.
 */
#include "tools/sfx/Reverb.h"

#include <algorithm>
#include <thread>

namespace vt::sfx {

namespace {
// Mutually prime delay lengths (samples at 44.1 kHz) so the echoes never line up into a pitch.
constexpr std::array<size_t, 8> kCombTuning = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<size_t, 4> kAllpassTuning = {556, 441, 341, 225};
constexpr size_t kStereoSpread = 23;
constexpr float kInputGain = 0.015f;  // keeps the comb bank well below full scale
}  // namespace

Reverb::Reverb(double roomSize, double damping, double width, double preDelay) {
  double scale = static_cast<double>(kSampleRate) / 44100.0;
  for (size_t i = 0; i < 8; ++i) {
    m_left.combs[i].buf.assign(static_cast<size_t>(kCombTuning[i] * scale), 0.0f);
    m_right.combs[i].buf.assign(static_cast<size_t>((kCombTuning[i] + kStereoSpread) * scale), 0.0f);
  }
  for (size_t i = 0; i < 4; ++i) {
    m_left.allpasses[i].buf.assign(static_cast<size_t>(kAllpassTuning[i] * scale), 0.0f);
    m_right.allpasses[i].buf.assign(static_cast<size_t>((kAllpassTuning[i] + kStereoSpread) * scale), 0.0f);
  }
  // The extra slot keeps the ring from being empty, since PreDelay reads a slot before it tests
  // for the wrap.
  m_pre.buf.assign(Frames(preDelay) + 1, 0.0f);
  // Feedback runs from 0.7 to 0.98 for roomSize 0..1; staying below 1 is what makes the combs die
  // away.
  m_feedback = static_cast<float>(0.7 + 0.28 * roomSize);
  m_damp1 = static_cast<float>(0.4 * damping);
  m_damp2 = 1.0f - m_damp1;
  // Width 1 gives weights 1 and 0, so the sides stay apart; width 0 gives 0.5 and 0.5, so both
  // outputs are equal.
  m_wet1 = static_cast<float>(0.5 * (1.0 + width));
  m_wet2 = static_cast<float>(0.5 * (1.0 - width));
}

float Reverb::PreDelay(float in) {
  float out = m_pre.buf[m_pre.pos];
  m_pre.buf[m_pre.pos] = in;
  if (++m_pre.pos == m_pre.buf.size()) m_pre.pos = 0;
  return out;
}

float Reverb::Run(Side& s, float in) const {
  float acc = 0.0f;
  for (Line& c : s.combs) {
    // Reading the slot before overwriting it makes the delay exactly buf.size() samples.
    float out = c.buf[c.pos];
    // One-pole low-pass inside the loop: its weights sum to 1, so highs fade faster with each pass
    // while lows keep the full feedback.
    c.store = out * m_damp2 + c.store * m_damp1;
    c.buf[c.pos] = in + c.store * m_feedback;
    if (++c.pos == c.buf.size()) c.pos = 0;
    acc += out;
  }
  for (Line& a : s.allpasses) {
    float delayed = a.buf[a.pos];
    a.buf[a.pos] = acc + delayed * 0.5f;
    if (++a.pos == a.buf.size()) a.pos = 0;
    acc = delayed - acc;
  }
  return acc;
}

void Reverb::Process(float inL, float inR, float& outL, float& outR) {
  float in = PreDelay((inL + inR) * kInputGain);
  float l = Run(m_left, in), r = Run(m_right, in);
  outL = l * m_wet1 + r * m_wet2;
  outR = r * m_wet1 + l * m_wet2;
}

void Reverb::ProcessLoop(const Mono& inL, const Mono& inR, Mono& outL, Mono& outR, size_t runUp) {
  size_t n = inL.size();
  runUp = std::min(runUp, n);
  // The fed sequence: the run-up (the loop's end), then the whole loop.
  Mono fed(runUp + n);
  for (size_t i = 0; i < fed.size(); ++i) {
    // With n = 10 and runUp = 3, i = 0..2 reads frames 7..9 and i = 3 starts again at frame 0.
    size_t k = i < runUp ? n - runUp + i : i - runUp;
    fed[i] = PreDelay((inL[k] + inR[k]) * kInputGain);
  }
  Mono left(n), right(n);
  auto side = [&](Side& s, Mono& out) {
    for (size_t i = 0; i < fed.size(); ++i) {
      float v = Run(s, fed[i]);
      if (i >= runUp) out[i - runUp] = v;
    }
  };
  // Each thread touches only its own Side and output; the shared pre-delay has already been run
  // into fed, which both only read.
  std::thread other([&] { side(m_right, right); });
  side(m_left, left);
  other.join();
  outL.resize(n);
  outR.resize(n);
  for (size_t i = 0; i < n; ++i) {
    outL[i] = left[i] * m_wet1 + right[i] * m_wet2;
    outR[i] = right[i] * m_wet1 + left[i] * m_wet2;
  }
}

}  // namespace vt::sfx
