#pragma once
// Building blocks shared by every clip: time and pitch conversions, envelopes, band-limited
// oscillators, buffer utilities and a few layers that many sounds are made of (pitched thumps,
// struck partials, filtered-noise sweeps, grain clouds).
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace vt::sfx {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Mono = std::vector<float>;
// One buffer per channel: one for effects, two for music and jingles.
using Sound = std::vector<Mono>;

class Rng;
struct Partial;

inline size_t Frames(double seconds) {
  return seconds <= 0.0 ? 0 : static_cast<size_t>(seconds * kSampleRate + 0.5);
}
inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double GainToDb(double g) { return g > 1e-12 ? 20.0 * std::log10(g) : -240.0; }

// ---- envelopes (t in seconds from the onset) ----

// Smooth 0..1 over [a, b].
double SmoothStep(double a, double b, double x);
// Raised-sine rise over `attack`, then exponential fall with time constant `decay`.
double Perc(double t, double attack, double decay);
// Attack/decay/sustain while the gate is held for `gate` seconds, then exponential release.
double Adsr(double t, double gate, double attack, double decay, double sustain, double release);
// A swell that rises from 0 to 1 at `peak` (0..1 of `length`) and back to 0 at `length`; the
// exponents shape the rise and the fall. Whooshes and swells.
double Swell(double t, double length, double peak, double rise = 2.0, double fall = 1.5);
// Exponential glide from `from` towards `to` with time constant `tau`.
inline double Glide(double t, double from, double to, double tau) {
  return to + (from - to) * std::exp(-t / tau);
}
// Geometric interpolation between two frequencies, x in 0..1.
inline double GeoLerp(double a, double b, double x) { return a * std::pow(b / a, x); }

// ---- oscillators (phase in cycles, 0..1; dt = freq / rate) ----

namespace detail {
constexpr int kSineTableSize = 4096;
extern const float* const g_sineTable;  // kSineTableSize + 1 entries, one full cycle
}  // namespace detail

// sin(2π·cycles) from a table with linear interpolation (error below -120 dB): the generator
// evaluates hundreds of millions of sines and libm's would dominate its run time.
inline double Sine(double cycles) {
  double w = cycles - static_cast<double>(static_cast<long long>(cycles));
  if (w < 0.0) w += 1.0;  // may round up to exactly 1.0, which the table's last entry covers
  double x = w * detail::kSineTableSize;
  int i = static_cast<int>(x);
  if (i >= detail::kSineTableSize) i = detail::kSineTableSize - 1;
  double f = x - i;
  const float* t = detail::g_sineTable;
  return t[i] + (t[i + 1] - t[i]) * f;
}

// Band-limited step correction for saws and squares.
inline double PolyBlep(double phase, double dt) {
  if (phase < dt) {
    double u = phase / dt;
    return u + u - u * u - 1.0;
  }
  if (phase > 1.0 - dt) {
    double u = (phase - 1.0) / dt;
    return u * u + u + u + 1.0;
  }
  return 0.0;
}
inline double Saw(double phase, double dt) { return 2.0 * phase - 1.0 - PolyBlep(phase, dt); }
inline double Square(double phase, double dt) {
  double v = phase < 0.5 ? 1.0 : -1.0;
  double p2 = phase + 0.5;
  if (p2 >= 1.0) p2 -= 1.0;
  return v + PolyBlep(phase, dt) - PolyBlep(p2, dt);
}
inline void Advance(double& phase, double freq) {
  phase += freq / kSampleRate;
  if (phase >= 1.0 || phase < 0.0) phase -= std::floor(phase);
}

// ---- buffers ----

// Grows `buf` so it holds at least `frames`.
void EnsureFrames(Mono& buf, size_t frames);
void Scale(Mono& buf, double gain);
float Peak(const Mono& buf);
// tanh saturation normalised so full scale stays full scale; drive > 1 adds density.
void Saturate(Mono& buf, double drive);
// Removes DC and sub-sonic drift with a gentle high-pass.
void RemoveDc(Mono& buf, double cutoffHz = 18.0);
// The same filter on a buffer that plays as a loop: it first runs over the loop's last second,
// so at the seam it carries the state the end of the loop leaves, and the loop stays continuous.
void RemoveDcLooped(Mono& buf, double cutoffHz = 18.0);
// Raised-cosine fades at the ends of a one-shot.
void FadeEdges(Mono& buf, double inSeconds, double outSeconds);
// Short-term loudness: the loudest 100 ms window of the signal weighted the way ears weigh it
// (lows count less, presence more). Returned as linear RMS.
double ShortTermLoudness(const Mono& buf);
// The same weighting over the whole signal: the level of a bed that plays on and on (music).
double MeanLoudness(const Mono& buf);

// ---- layers ----

// Render f(t) for `length` seconds from `at`, added into `out`.
template <class F>
void Render(Mono& out, double at, double length, F&& f) {
  size_t start = Frames(at), n = Frames(length);
  EnsureFrames(out, start + n);
  for (size_t i = 0; i < n; ++i) out[start + i] += static_cast<float>(f(static_cast<double>(i) / kSampleRate));
}

// A pitched body thump: a sine gliding from f0 to f1 (time constant `glide`) under Perc.
void AddThump(Mono& out, double at, double f0, double f1, double glide, double decay, double gain,
              double attack = 0.0015);
// Struck modes. Phases are random so layered strikes don't cancel.
void AddPartials(Mono& out, double at, std::span<const Partial> partials, double gain, Rng& rng,
                 double attack = 0.0008, double pitch = 1.0);
// Noise through a band-pass whose centre follows a swell from fStart up to fPeak and down to
// fEnd; loudness follows the same swell. The sound of something moving fast through air.
void AddWhoosh(Mono& out, double at, double length, double peak, double fStart, double fPeak,
               double fEnd, double q, double gain, Rng& rng);
// Short noise burst through one filter mode ('l'ow, 'b'and, 'h'igh) under Perc.
void AddNoiseHit(Mono& out, double at, char mode, double cutoff, double q, double attack,
                 double decay, double gain, Rng& rng);
// A resonant low-pass sweeping down through noise: wet, fleshy squelch.
void AddSquelch(Mono& out, double at, double fFrom, double fTo, double tau, double q, double decay,
                double gain, Rng& rng);
// Sparse clicks (grit, debris, crackle): `count` grains over `length` seconds, denser at the
// start, each a tiny band-passed noise tick between fLow and fHigh.
void AddGrains(Mono& out, double at, double length, int count, double fLow, double fHigh,
               double grainDecay, double gain, Rng& rng);
// Sparkle: `count` tiny sine glints scattered between fLow and fHigh, denser early.
void AddGlints(Mono& out, double at, double length, int count, double fLow, double fHigh, double decay,
               double gain, Rng& rng);
// A mallet-struck chime: a sine with a few quieter harmonics that die faster.
void AddChime(Mono& out, double at, double freq, double decay, double gain, double brightness, Rng& rng);
// A two-operator FM bell.
void AddFmBell(Mono& out, double at, double freq, double ratio, double index, double decay,
               double gain);
// Adds a room: dry plus `wet` of a mono reverb; the buffer grows by the tail.
void AddRoom(Mono& buf, double wet, double roomSize, double damping, double tailSeconds = 1.2);

}  // namespace vt::sfx
