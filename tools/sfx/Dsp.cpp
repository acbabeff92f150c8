/*
 * Supplies the building blocks of the sounds: envelopes that map a time to a level, generators
 * that mix a sound into a buffer, and the clean-up and loudness measures used to finish a clip.
 * The generators add to what the buffer already holds and lengthen it when needed, so layers can
 * be stacked. Those that use noise or random placement draw from the caller's Rng, so changing the
 * order or number of calls changes the sounds that follow.
 */
#include "tools/sfx/Dsp.h"

#include <algorithm>

#include "tools/sfx/Partial.h"
#include "tools/sfx/Reverb.h"
#include "tools/sfx/Rng.h"
#include "tools/sfx/StereoBuffer.h"
#include "tools/sfx/Svf.h"

namespace vt::sfx {

namespace detail {
namespace {
struct SineTable {
  // The extra entry closes the circle, so interpolating from the last step can read its right-hand
  // neighbour without wrapping.
  float values[kSineTableSize + 1];
  SineTable() {
    for (int i = 0; i <= kSineTableSize; ++i) values[i] = static_cast<float>(std::sin(kTwoPi * i / kSineTableSize));
  }
};
// Filled by a constructor before main. A static initialiser in another file may run earlier, so it
// must not rely on the table.
const SineTable kSine;
}  // namespace
const float* const g_sineTable = kSine.values;
}  // namespace detail

double SmoothStep(double a, double b, double x) {
  // An empty or reversed range becomes a hard step at b, which also avoids dividing by zero.
  if (b <= a) return x >= b ? 1.0 : 0.0;
  double u = std::clamp((x - a) / (b - a), 0.0, 1.0);
  // The slope is zero at both ends; a quarter of the way in, the value is 0.0625 * 2.5, about
  // 0.16.
  return u * u * (3.0 - 2.0 * u);
}

// Rises to 1 over `attack`, then falls to about 37 percent after each further `decay` seconds. A
// zero attack skips the rise and its division.
double Perc(double t, double attack, double decay) {
  if (t < 0.0) return 0.0;
  if (t < attack) {
    double s = std::sin(0.5 * kPi * t / attack);
    return s * s;
  }
  return std::exp(-(t - attack) / decay);
}

double Adsr(double t, double gate, double attack, double decay, double sustain, double release) {
  auto held = [&](double u) {
    if (u < attack) {
      double s = std::sin(0.5 * kPi * u / attack);
      return s * s;
    }
    return sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
  };
  if (t < 0.0) return 0.0;
  if (t < gate) return held(t);
  // The release starts from the level actually reached at the gate, so a note let go during its
  // attack or decay fades without a jump.
  return held(gate) * std::exp(-(t - gate) / (release / 4.6));  // about -40 dB at `release`
}

// Reaches 1 at the fraction `peak` of the length: 2 s with peak 0.25 is loudest at 0.5 s. Larger
// exponents narrow that side of the hump. A peak of 0 or 1 leaves one branch unused, so neither
// division meets zero.
double Swell(double t, double length, double peak, double rise, double fall) {
  if (t <= 0.0 || t >= length) return 0.0;
  double x = t / length;
  if (x < peak) {
    double u = x / peak;
    return std::pow(std::sin(0.5 * kPi * u), rise);
  }
  double u = (1.0 - x) / (1.0 - peak);
  return std::pow(std::sin(0.5 * kPi * u), fall);
}

void EnsureFrames(Mono& buf, size_t frames) {
  if (buf.size() < frames) buf.resize(frames, 0.0f);
}

void Scale(Mono& buf, double gain) {
  float g = static_cast<float>(gain);
  for (float& s : buf) s *= g;
}

float Peak(const Mono& buf) {
  float p = 0.0f;
  for (float s : buf) p = std::max(p, std::abs(s));
  return p;
}

void Saturate(Mono& buf, double drive) {
  float peak = Peak(buf);
  if (peak <= 0.0f || drive <= 0.0) return;
  // Drive is applied relative to the peak so the result does not depend on the input level.
  double norm = 1.0 / peak, back = peak / std::tanh(drive);
  // The loudest sample maps back to the old peak while quieter ones are lifted: at drive 2, a
  // sample at half the peak comes out at about 0.79 of it.
  for (float& s : buf) s = static_cast<float>(std::tanh(drive * s * norm) * back);
}

namespace {
// Passes changes and forgets constants: for a steady input x - x1 is 0 and the output shrinks by r
// each sample. A lower cutoff brings r closer to 1, so it forgets more slowly.
struct DcBlocker {
  double r, x1 = 0.0, y1 = 0.0;
  explicit DcBlocker(double cutoffHz) : r(std::exp(-kTwoPi * cutoffHz / kSampleRate)) {}
  double Step(double x) {
    double y = x - x1 + r * y1;
    x1 = x;
    y1 = y;
    return y;
  }
};
}  // namespace

void RemoveDc(Mono& buf, double cutoffHz) {
  DcBlocker f(cutoffHz);
  for (float& s : buf) s = static_cast<float>(f.Step(s));
}

void RemoveDcLooped(Mono& buf, double cutoffHz) {
  DcBlocker f(cutoffHz);
  // The filter forgets within a few tens of milliseconds; a second of run-up settles it.
  size_t warm = std::min(buf.size(), Frames(1.0));
  // Running the end of the loop through first leaves the filter in the state it would have on
  // coming round, so the first sample follows on from the last. A loop under a second is run
  // through whole.
  for (size_t i = buf.size() - warm; i < buf.size(); ++i) f.Step(buf[i]);
  for (float& s : buf) s = static_cast<float>(f.Step(s));
}

void FadeEdges(Mono& buf, double inSeconds, double outSeconds) {
  size_t n = buf.size();
  // Fades longer than the buffer are cut to its length; a fade of no samples leaves that edge
  // alone.
  size_t fi = std::min(Frames(inSeconds), n), fo = std::min(Frames(outSeconds), n);
  for (size_t i = 0; i < fi; ++i) {
    double u = static_cast<double>(i) / static_cast<double>(fi);
    buf[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * u));
  }
  for (size_t i = 0; i < fo; ++i) {
    // Counting from i + 1 makes u reach 1 on the last sample, which becomes zero, just as the
    // opening fade starts at zero.
    double u = static_cast<double>(i + 1) / static_cast<double>(fo);
    buf[n - fo + i] *= static_cast<float>(0.5 + 0.5 * std::cos(kPi * u));
  }
}

namespace {
// Roughly the K-weighting of broadcast loudness meters: lows rolled off, presence lifted 4 dB.
std::vector<double> WeightedSquares(const Mono& buf) {
  Svf hp(100.0, 0.5), presence(2000.0, 0.7);
  std::vector<double> sq(buf.size());
  for (size_t i = 0; i < buf.size(); ++i) {
    double y = hp.High(buf[i]);
    // Adding 0.585 of the high band makes a factor of 1.585 there, the 4 dB lift.
    y += 0.585 * presence.High(y);
    sq[i] = y * y;
  }
  return sq;
}
}  // namespace

double MeanLoudness(const Mono& buf) {
  if (buf.empty()) return 0.0;
  double acc = 0.0;
  for (double v : WeightedSquares(buf)) acc += v;
  return std::sqrt(acc / static_cast<double>(buf.size()));
}

double ShortTermLoudness(const Mono& buf) {
  std::vector<double> sq = WeightedSquares(buf);
  size_t win = Frames(0.1), hop = Frames(0.01);
  // Dividing by the full window makes a short clip measure quieter: 25 ms at a level of 0.4 gives
  // sqrt(0.25 * 0.16) = 0.2.
  if (sq.size() <= win) {
    double acc = 0.0;
    for (double v : sq) acc += v;
    return std::sqrt(acc / static_cast<double>(win));  // short clips count as a 100 ms window
  }
  double best = 0.0;
  // Windows overlap, moving on 10 ms at a time, so a hit that straddles one window is caught
  // nearly whole by another.
  for (size_t s = 0; s + win <= sq.size(); s += hop) {
    double acc = 0.0;
    for (size_t i = s; i < s + win; ++i) acc += sq[i];
    best = std::max(best, acc);
  }
  return std::sqrt(best / static_cast<double>(win));
}

namespace {
// A struck sound's level, sample by sample: a sine-squared rise over `na` samples, then an
// exponential fall with time constant `decay` seconds. Call Next with i = 0, 1, 2...
struct StrikeEnvelope {
  StrikeEnvelope(size_t na, double decay) : na(na), fall(std::exp(-1.0 / (decay * kSampleRate))) {}
  // The fall is a running product, which spares an exp() per sample but means each call moves it
  // on. It has to be called exactly once per sample, in order.
  double Next(size_t i) {
    if (i < na) {
      double s = std::sin(0.5 * kPi * static_cast<double>(i) / static_cast<double>(na));
      return s * s;
    }
    double e = env;
    env *= fall;
    return e;
  }
  size_t na;
  double fall, env = 1.0;
};
}  // namespace

void AddThump(Mono& out, double at, double f0, double f1, double glide, double decay, double gain,
              double attack) {
  // Seven time constants bring the level down to about 0.0009, or -61 dB, so stopping there leaves
  // no audible step.
  size_t start = Frames(at), n = Frames(attack + decay * 7.0), na = Frames(attack);
  EnsureFrames(out, start + n);
  StrikeEnvelope env(na, decay);
  double phase = 0.0, sweep = f0 - f1;
  const double glideFall = std::exp(-1.0 / (glide * kSampleRate));
  for (size_t i = 0; i < n; ++i) {
    out[start + i] += static_cast<float>(Sine(phase) * env.Next(i) * gain);
    // The pitch slides from f0 towards f1: from 200 to 50 Hz it is at about 50 + 150 * 0.37 = 105
    // Hz after `glide` seconds.
    Advance(phase, f1 + sweep);
    sweep *= glideFall;
  }
}

void AddPartials(Mono& out, double at, std::span<const Partial> partials, double gain, Rng& rng,
                 double attack, double pitch) {
  size_t start = Frames(at);
  for (const Partial& p : partials) {
    double f = p.freq * pitch;
    // Partials close to half the sample rate or above it would fold back as false lower tones, so
    // they are dropped. A dropped one draws no random phase, which shifts the random values used
    // afterwards.
    if (f >= 0.45 * kSampleRate) continue;
    size_t n = Frames(attack + p.decay * 7.0);
    EnsureFrames(out, start + n);
    size_t na = Frames(attack);
    StrikeEnvelope env(na, p.decay);
    double phase = rng.Uniform();
    const double w = f / kSampleRate, g = p.gain * gain;
    for (size_t i = 0; i < n; ++i) {
      out[start + i] += static_cast<float>(Sine(phase) * env.Next(i) * g);
      phase += w;
      // One subtraction is enough, since the phase advances by less than 0.45 per sample.
      if (phase >= 1.0) phase -= 1.0;
    }
  }
}

void AddWhoosh(Mono& out, double at, double length, double peak, double fStart, double fPeak,
               double fEnd, double q, double gain, Rng& rng) {
  Svf a, b;
  // The sweep turns at the same `peak` as the Swell envelope, so the highest filter frequency and
  // the loudest moment coincide.
  Render(out, at, length, [&](double t) {
    double x = t / length, f;
    if (x < peak) f = GeoLerp(fStart, fPeak, SmoothStep(0.0, 1.0, x / peak));
    else f = GeoLerp(fPeak, fEnd, SmoothStep(0.0, 1.0, (x - peak) / (1.0 - peak)));
    a.Set(f, q);
    b.Set(f * 1.5, q * 0.7);
    double n = rng.Bipolar();
    // Two stacked bands: a focused core and a brighter edge that keeps it airy.
    return (a.Band(n) + 0.35 * b.Band(n)) * Swell(t, length, peak) * gain;
  });
}

void AddNoiseHit(Mono& out, double at, char mode, double cutoff, double q, double attack,
                 double decay, double gain, Rng& rng) {
  Svf f(cutoff, q);
  size_t start = Frames(at), len = Frames(attack + decay * 7.0), na = Frames(attack);
  EnsureFrames(out, start + len);
  StrikeEnvelope env(na, decay);
  for (size_t i = 0; i < len; ++i) {
    const double e = env.Next(i);
    double n = rng.Bipolar();
    // Any mode other than 'l' or 'h' selects the band-pass.
    double y = mode == 'l' ? f.Low(n) : mode == 'h' ? f.High(n) : f.Band(n);
    out[start + i] += static_cast<float>(y * e * gain);
  }
}

void AddSquelch(Mono& out, double at, double fFrom, double fTo, double tau, double q, double decay,
                double gain, Rng& rng) {
  Svf f;
  Render(out, at, decay * 7.0, [&](double t) {
    f.Set(Glide(t, fFrom, fTo, tau), q);
    return f.Low(rng.Bipolar()) * Perc(t, 0.002, decay) * gain;
  });
}

void AddGrains(Mono& out, double at, double length, int count, double fLow, double fHigh,
               double grainDecay, double gain, Rng& rng) {
  for (int i = 0; i < count; ++i) {
    double u = rng.Uniform();
    // Squaring crowds the grains forward: u = 0.5 lands at a quarter of the length, so about half
    // of them fall in the first quarter.
    double t = at + length * u * u;                        // denser early
    double g = gain * (1.0 - 0.7 * u) * rng.Range(0.4, 1.0);  // and louder early
    AddNoiseHit(out, t, 'b', GeoLerp(fLow, fHigh, rng.Uniform()), 2.5, 0.0004, grainDecay, g, rng);
  }
}

void AddGlints(Mono& out, double at, double length, int count, double fLow, double fHigh, double decay,
               double gain, Rng& rng) {
  for (int i = 0; i < count; ++i) {
    double u = rng.Uniform();
    // Each glint is a single sine partial of random pitch and decay, placed and weakened by the
    // same u, as with the grains above.
    const Partial glint[] = {{GeoLerp(fLow, fHigh, rng.Uniform()), 1.0, decay * rng.Range(0.6, 1.2)}};
    AddPartials(out, at + length * u * u, glint, gain * (1.0 - 0.6 * u) * rng.Range(0.5, 1.0), rng, 0.002);
  }
}

// Overtones fade sooner than the fundamental, so the chime grows purer as it rings. Brightness
// scales the overtones alone; at 0 just the fundamental remains.
void AddChime(Mono& out, double at, double freq, double decay, double gain, double brightness, Rng& rng) {
  const Partial partials[] = {
      {freq, 1.0, decay},
      {freq * 2.0, 0.35 * brightness, decay * 0.45},
      {freq * 3.0, 0.18 * brightness, decay * 0.3},
      {freq * 4.16, 0.10 * brightness, decay * 0.18},  // a slightly sharp partial gives the "ting"
  };
  AddPartials(out, at, partials, gain, rng, 0.0015);
}

void AddFmBell(Mono& out, double at, double freq, double ratio, double index, double decay,
               double gain) {
  double pc = 0.0, pm = 0.0;
  Render(out, at, decay * 7.0, [&](double t) {
    double env = Perc(t, 0.0015, decay);
    // The modulation dies away twice as fast as the level, so a bright strike settles into a
    // nearly plain sine.
    double mod = Sine(pm) * index * std::exp(-t / (decay * 0.5));
    // Phases are counted in whole turns while the index is in radians, hence the division.
    double v = Sine(pc + mod / kTwoPi) * env * gain;
    Advance(pc, freq);
    Advance(pm, freq * ratio);
    return v;
  });
}

void AddRoom(Mono& buf, double wet, double roomSize, double damping, double tailSeconds) {
  size_t n = buf.size();
  // The silence is added before the reverb runs, so the tail has room to ring out.
  buf.resize(n + Frames(tailSeconds), 0.0f);
  Reverb rv(roomSize, damping, 0.0, 0.012);
  for (float& s : buf) {
    float l, r;
    rv.Process(s, s, l, r);
    // The dry signal stays at full level; being mono, the buffer feeds both inputs and takes just
    // the left output.
    s += static_cast<float>(wet) * l;
  }
}

void StereoBuffer::Add(size_t at, const Mono& src, double gain, double pan) {
  // Pan maps to an angle from 0 to 90 degrees, so the squares of the two gains sum to a constant:
  // the centre gives about 0.707 on each side, -1 puts everything on the left.
  double theta = (std::clamp(pan, -1.0, 1.0) + 1.0) * 0.25 * kPi;
  float gl = static_cast<float>(std::cos(theta) * gain), gr = static_cast<float>(std::sin(theta) * gain);
  if (Frames() < at + src.size()) Resize(at + src.size());
  for (size_t i = 0; i < src.size(); ++i) {
    l[at + i] += src[i] * gl;
    r[at + i] += src[i] * gr;
  }
}

}  // namespace vt::sfx
