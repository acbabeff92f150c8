#include "tools/sfx/Reverb.h"

#include "tools/sfx/Dsp.h"

namespace vt::sfx {

namespace {
// Mutually prime delay lengths (samples at 44.1 kHz) so the echoes never line up into a pitch.
constexpr std::array<size_t, 8> kCombTuning = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<size_t, 4> kAllpassTuning = {556, 441, 341, 225};
constexpr size_t kStereoSpread = 23;
}  // namespace

Reverb::Reverb(double roomSize, double damping, double width, double preDelay) {
  double scale = static_cast<double>(kSampleRate) / 44100.0;
  for (size_t i = 0; i < 8; ++i) {
    m_combL[i].buf.assign(static_cast<size_t>(kCombTuning[i] * scale), 0.0f);
    m_combR[i].buf.assign(static_cast<size_t>((kCombTuning[i] + kStereoSpread) * scale), 0.0f);
  }
  for (size_t i = 0; i < 4; ++i) {
    m_apL[i].buf.assign(static_cast<size_t>(kAllpassTuning[i] * scale), 0.0f);
    m_apR[i].buf.assign(static_cast<size_t>((kAllpassTuning[i] + kStereoSpread) * scale), 0.0f);
  }
  size_t pre = Frames(preDelay) + 1;
  m_preL.buf.assign(pre, 0.0f);
  m_preR.buf.assign(pre, 0.0f);
  m_feedback = static_cast<float>(0.7 + 0.28 * roomSize);
  m_damp1 = static_cast<float>(0.4 * damping);
  m_damp2 = 1.0f - m_damp1;
  m_wet1 = static_cast<float>(0.5 * (1.0 + width));
  m_wet2 = static_cast<float>(0.5 * (1.0 - width));
}

float Reverb::Comb(Line& c, float in, float feedback, float damp1, float damp2) {
  float out = c.buf[c.pos];
  c.store = out * damp2 + c.store * damp1;
  c.buf[c.pos] = in + c.store * feedback;
  if (++c.pos == c.buf.size()) c.pos = 0;
  return out;
}

float Reverb::Allpass(Line& a, float in) {
  float delayed = a.buf[a.pos];
  a.buf[a.pos] = in + delayed * 0.5f;
  if (++a.pos == a.buf.size()) a.pos = 0;
  return delayed - in;
}

void Reverb::Process(float inL, float inR, float& outL, float& outR) {
  // Pre-delay.
  float pl = m_preL.buf[m_preL.pos], pr = m_preR.buf[m_preR.pos];
  m_preL.buf[m_preL.pos] = inL;
  m_preR.buf[m_preR.pos] = inR;
  if (++m_preL.pos == m_preL.buf.size()) m_preL.pos = 0;
  if (++m_preR.pos == m_preR.buf.size()) m_preR.pos = 0;

  float in = (pl + pr) * 0.015f;  // fixed input gain keeps the comb bank below full scale
  float l = 0.0f, r = 0.0f;
  for (size_t i = 0; i < 8; ++i) {
    l += Comb(m_combL[i], in, m_feedback, m_damp1, m_damp2);
    r += Comb(m_combR[i], in, m_feedback, m_damp1, m_damp2);
  }
  for (size_t i = 0; i < 4; ++i) {
    l = Allpass(m_apL[i], l);
    r = Allpass(m_apR[i], r);
  }
  outL = l * m_wet1 + r * m_wet2;
  outR = r * m_wet1 + l * m_wet2;
}

}  // namespace vt::sfx
