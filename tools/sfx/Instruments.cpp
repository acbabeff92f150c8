/*
 * Synthesises single notes and drum hits from oscillators, filtered noise and envelopes, each call
 * filling and returning a fresh buffer that starts at the onset. The sustained instruments run a
 * sample loop in which ControlCurve envelopes drive level and pitch, phases are read and then
 * advanced, and moving filters are retuned every kControlRate samples. Lute instead sends a noise
 * burst round a delay line, and the drums mostly stack shared thump, noise and partial helpers.
 * The caller's Rng is the only state that carries over between calls, so adding or moving a draw
 * changes the sounds that follow.
 */
#include "tools/sfx/Instruments.h"

#include <algorithm>

#include "tools/sfx/ControlCurve.h"
#include "tools/sfx/Partial.h"
#include "tools/sfx/Rng.h"
#include "tools/sfx/Svf.h"

namespace vt::sfx {

namespace {
// Filters under an envelope only need new coefficients now and then; tan() every sample would
// dominate the cost of the music.
constexpr size_t kControlRate = 16;
constexpr double kDt = 1.0 / kSampleRate;
}  // namespace

// The two saws sit 0.3% either side of the note and beat at 0.006 times its frequency, 2.6 Hz for
// a 440 Hz note. The square runs an octave below.
Mono Horn(double freq, double dur, double vel, Rng& rng) {
  const double rel = 0.16;
  Mono out(Frames(dur + rel * 1.5));  // Adsr is at -40 dB at `rel`; run on to silence
  double p1 = rng.Uniform(), p2 = rng.Uniform(), p3 = rng.Uniform(), vib = rng.Uniform();
  Svf lp, lp2;
  Svf breath(freq * 3.0, 1.0);
  ControlCurve env([&](double t) { return Adsr(t, dur, 0.035, 0.25, 0.78, rel); });
  // The note starts 2.5% flat, about 44 cents, and closes the gap with a 25 ms time constant.
  // Vibrato of 0.45% either way fades in between 0.18 and 0.45 s, so short notes stay straight.
  ControlCurve pitch([&](double t) {
    return (1.0 + 0.0045 * Sine(vib + 5.3 * t) * SmoothStep(0.18, 0.45, t)) *
           (1.0 - 0.025 * std::exp(-t / 0.025));  // lips scoop up into the note
  });
  for (size_t i = 0; i < out.size(); ++i) {
    // Next() is given no time, so the curve keeps its own clock: call it once per sample, outside
    // the control-rate branch.
    double amp = env.Next();
    double f = freq * pitch.Next();
    if (i % kControlRate == 0) {
      // At vel 1 and full level this is 8.2 times the note, 3608 Hz for 440 Hz; as the level falls
      // to zero it closes to 1.2 times.
      double cut = freq * (1.2 + (2.5 + 4.5 * vel) * amp);  // brighter when blown harder
      lp.Set(std::min(cut, 9000.0), 0.9);
      lp2.Set(std::min(cut * 1.4, 12000.0), 0.6);
    }
    // Saw and Square want the step in cycles per sample, hence kDt, while Advance takes Hz. Both
    // must be given the same frequency for each phase.
    double s = Saw(p1, f * 1.003 * kDt) + Saw(p2, f * 0.997 * kDt) + 0.4 * Square(p3, f * 0.5 * kDt);
    Advance(p1, f * 1.003);
    Advance(p2, f * 0.997);
    Advance(p3, f * 0.5);
    double air = breath.Band(rng.Bipolar()) * 0.12;
    out[i] = static_cast<float>((lp2.Low(lp.Low(s)) + air) * amp * vel * 0.4);
  }
  return out;
}

// Even voices feed the left side and odd ones the right, each side through its own pair of
// low-passes with slightly different cutoffs, so the two never match exactly.
StereoBuffer Strings(double freq, double dur, double vel, Rng& rng, double width) {
  const double rel = 0.6;
  StereoBuffer out(Frames(dur + rel * 1.5));
  constexpr int kVoices = 4;  // two per side
  double phase[kVoices], detune[kVoices], vib[kVoices];
  for (int v = 0; v < kVoices; ++v) {
    phase[v] = rng.Uniform();
    // Up to 9 cents either way, a factor of at most about 1.0052.
    detune[v] = std::pow(2.0, rng.Range(-9.0, 9.0) / 1200.0);
    vib[v] = rng.Uniform();
  }
  Svf lpL, lpR, lpL2, lpR2;
  ControlCurve env([&](double t) { return Adsr(t, dur, 0.28, 0.4, 0.85, rel); });
  double bow[kVoices] = {1.0, 1.0, 1.0, 1.0};
  for (size_t i = 0; i < out.Frames(); ++i) {
    double t = static_cast<double>(i) * kDt;
    double amp = env.Next();
    if (i % kControlRate == 0) {
      // The vibrato rates are 4.6, 5.0, 5.4 and 5.8 Hz, so the players drift in and out of step.
      // This branch runs at i = 0, before bow is first read.
      for (int v = 0; v < kVoices; ++v) bow[v] = detune[v] * (1.0 + 0.003 * Sine(vib[v] + (4.6 + 0.4 * v) * t));
      double cut = 700.0 + freq * 2.2 + 1400.0 * vel * amp;
      lpL.Set(cut, 0.7);
      lpR.Set(cut * 1.05, 0.7);
      lpL2.Set(cut * 1.6, 0.6);
      lpR2.Set(cut * 1.7, 0.6);
    }
    double side[2] = {0.0, 0.0};
    for (int v = 0; v < kVoices; ++v) {
      double f = freq * bow[v];
      side[v & 1] += Saw(phase[v], f * kDt);
      Advance(phase[v], f);
    }
    double g = amp * vel * 0.2;
    double a = lpL2.Low(lpL.Low(side[0])) * g, b = lpR2.Low(lpR.Low(side[1])) * g;
    // The weights sum to 1, so width moves the sides without changing their sum: 0.5 gives 0.75
    // and 0.25, and 0 gives both channels the same signal.
    double near = 0.5 * (1.0 + width), far = 0.5 * (1.0 - width);
    out.l[i] = static_cast<float>(a * near + b * far);
    out.r[i] = static_cast<float>(b * near + a * far);
  }
  return out;
}

// The sine starts at phase zero and bypasses the low-pass, so the fundamental stays steady while
// the filter closes over the saw and square.
Mono Bass(double freq, double dur, double vel, Rng& rng) {
  const double rel = 0.06;
  Mono out(Frames(dur + rel * 1.5));  // Adsr is at -40 dB at `rel`; run on to silence
  double p1 = rng.Uniform(), p2 = rng.Uniform(), p3 = 0.0;
  Svf lp;
  ControlCurve env([&](double t) { return Adsr(t, dur, 0.004, 0.12, 0.75, rel); });
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) * kDt;
    // The pluck follows time since the onset, not dur. At 55 Hz and vel 0.85 the cutoff falls from
    // about 2313 Hz towards 222.5 Hz, passing 991 Hz after 80 ms.
    if (i % kControlRate == 0) lp.Set(140.0 + freq * 1.5 + (900.0 + 1400.0 * vel) * std::exp(-t / 0.08), 1.3);
    double s = Saw(p1, freq * kDt) + 0.5 * Square(p2, freq * 1.002 * kDt);
    double sub = Sine(p3);
    Advance(p1, freq);
    Advance(p2, freq * 1.002);
    Advance(p3, freq);
    out[i] = static_cast<float>((lp.Low(s) * 0.7 + sub * 0.6) * env.Next() * vel * 0.5);
  }
  return out;
}

Mono Lute(double freq, double dur, double vel, Rng& rng) {
  const double ring = 0.5;
  Mono out(Frames(dur + ring));
  const double period = kSampleRate / freq;
  // The spare cells keep the delay shorter than the line, with room for the interpolated read.
  const size_t cap = static_cast<size_t>(period) + 4;
  std::vector<double> line(cap);
  // The pluck: a burst of noise, brighter when plucked harder, without DC so the string
  // doesn't start off-centre.
  Svf pick(1800.0 + 4200.0 * vel, 0.7);
  // The loop's averaging passes a constant offset unchanged, so only the small loop loss would
  // wear it down.
  double mean = 0.0;
  for (double& s : line) {
    s = pick.Low(rng.Bipolar());
    mean += s;
  }
  mean /= static_cast<double>(cap);
  for (double& s : line) s -= mean;
  // The string makes freq passes a second, so 1.8 * freq passes multiply up to 0.001. At 220 Hz
  // that is 396 passes at about 0.983 each; the damped string loses 0.882 a pass over 55.
  const double held = std::pow(10.0, -3.0 / (1.8 * freq));    // loop loss for 1.8 s to -60 dB
  const double damped = std::pow(10.0, -3.0 / (0.25 * freq)); // fingers lifting the string
  Svf bodyLow(190.0, 2.0), bodyHigh(1150.0, 3.0);
  size_t w = 0;
  double prev = 0.0;
  const double delay = period - 0.5;  // the averaging filter adds half a sample
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) * kDt;
    // At 220 Hz the period is 200.45, cap 204 and delay 199.95, so the first read is at -199.95,
    // which wraps to 4.05: mostly cell 4 with a little of cell 5.
    double rp = static_cast<double>(w) - delay;
    while (rp < 0.0) rp += static_cast<double>(cap);
    size_t i0 = static_cast<size_t>(rp);
    double frac = rp - static_cast<double>(i0);
    // i1 is taken before i0 is wrapped; both stay in range even if rounding brings rp up to cap
    // itself.
    size_t i1 = (i0 + 1) % cap;
    i0 %= cap;
    double y = line[i0] * (1.0 - frac) + line[i1] * frac;
    double loss = t < dur ? held : damped;
    line[w] = 0.5 * (y + prev) * loss;
    prev = y;
    w = (w + 1) % cap;
    double v = y + 0.35 * bodyLow.Band(y) + 0.2 * bodyHigh.Band(y);
    // The fade covers the last 0.2 s of the ring, so the buffer ends at zero.
    out[i] = static_cast<float>(v * vel * 0.55 * (1.0 - SmoothStep(dur + ring * 0.6, dur + ring, t)));
  }
  return out;
}

Mono Flute(double freq, double dur, double vel, Rng& rng) {
  const double rel = 0.15;
  Mono out(Frames(dur + rel * 1.5));  // Adsr is at -40 dB at `rel`; run on to silence
  double ph = rng.Uniform(), vib = rng.Uniform();
  Svf breath(freq, 6.0), chiff(5000.0, 0.7);
  ControlCurve env([&](double t) { return Adsr(t, dur, 0.07, 0.3, 0.85, rel); });
  ControlCurve pitch([&](double t) { return 1.0 + 0.005 * Sine(vib + 5.0 * t) * SmoothStep(0.2, 0.5, t); });
  ControlCurve chiffEnv([](double t) { return std::exp(-t / 0.03); });
  for (size_t i = 0; i < out.size(); ++i) {
    double f = freq * pitch.Next();
    // The overtones are whole multiples of one phase, so they stay locked to it and remain
    // continuous when it wraps by a full cycle.
    double tone = Sine(ph) + 0.2 * Sine(2.0 * ph) + 0.08 * Sine(3.0 * ph);
    Advance(ph, f);
    double n = rng.Bipolar();
    double air = breath.Band(n) * 0.35 + chiff.High(n) * 0.25 * chiffEnv.Next();
    out[i] = static_cast<float>((tone + air) * env.Next() * vel * 0.35);
  }
  return out;
}

// Layers are written into one buffer that starts empty. Only the noise layers take the Rng; vel
// scales every layer alike, so the balance doesn't change with force.
Mono WarDrum(double vel, Rng& rng) {
  Mono out;
  AddThump(out, 0.0, 98.0, 52.0, 0.04, 0.42, vel, 0.002);
  AddThump(out, 0.0, 150.0, 84.0, 0.03, 0.18, 0.35 * vel, 0.002);
  AddNoiseHit(out, 0.0, 'b', 600.0, 1.0, 0.001, 0.03, 0.3 * vel, rng);
  AddNoiseHit(out, 0.0, 'l', 220.0, 0.7, 0.002, 0.15, 0.35 * vel, rng);
  return out;
}

// Both thumps scale with freq, while the stick noise stays at 1000 Hz for every size of drum.
Mono Tom(double freq, double vel, Rng& rng) {
  Mono out;
  AddThump(out, 0.0, freq * 1.5, freq, 0.03, 0.22, vel, 0.0015);
  AddThump(out, 0.0, freq * 2.2, freq * 1.5, 0.03, 0.1, 0.3 * vel, 0.0015);
  AddNoiseHit(out, 0.0, 'b', 1000.0, 1.0, 0.0008, 0.02, 0.25 * vel, rng);
  return out;
}

Mono FrameDrum(double vel, Rng& rng) {
  Mono out;
  AddThump(out, 0.0, 200.0, 172.0, 0.02, 0.08, 0.55 * vel, 0.001);
  AddNoiseHit(out, 0.0, 'b', 2200.0, 0.8, 0.0008, 0.09, 0.9 * vel, rng);
  AddNoiseHit(out, 0.0, 'h', 6000.0, 0.7, 0.0005, 0.04, 0.25 * vel, rng);
  return out;
}

// One noise draw feeds both filters, so they colour the same grain rather than two unrelated ones.
Mono Shaker(double vel, Rng& rng) {
  Mono out;
  Svf hp(5500.0, 0.7), bp(8500.0, 1.2);
  Render(out, 0.0, 0.2, [&](double t) {
    double n = rng.Bipolar();
    return (hp.High(n) * 0.4 + bp.Band(n)) * Perc(t, 0.008, 0.025) * vel * 0.5;
  });
  return out;
}

// The long wash is faded to zero over the fifth second so the render doesn't cut it off. The bell
// partials lie outside that fade and rely on their own shorter decays.
Mono Crash(double vel, Rng& rng) {
  Mono out;
  Svf hp(3500.0, 0.7), lp(12000.0, 0.7);
  Render(out, 0.0, 5.0, [&](double t) {
    double n = rng.Bipolar();
    return lp.Low(hp.High(n)) * (Perc(t, 0.002, 0.9) * 0.8 + Perc(t, 0.001, 0.05) * 0.5) * vel *
           (1.0 - SmoothStep(4.0, 5.0, t));
  });
  const Partial bell[] = {{3147, 0.3, 0.6}, {4702, 0.25, 0.5}, {5919, 0.2, 0.45},
                          {7331, 0.15, 0.4}, {8806, 0.12, 0.3}, {10240, 0.1, 0.25}};
  AddPartials(out, 0.0, bell, 0.08 * vel, rng, 0.001);
  return out;
}

// The thump starts above the pitch and ends below it, 95 to 66 Hz for a 73.42 Hz drum, under the
// ringing modes.
Mono Timpani(double freq, double vel, Rng& rng) {
  Mono out;
  // Modes of a kettle drum sit near 1, 1.5, 2 and 2.5 times the pitch.
  const Partial modes[] = {{freq, 1.0, 0.45}, {freq * 1.504, 0.5, 0.33}, {freq * 1.742, 0.25, 0.23},
                           {freq * 2.0, 0.3, 0.26}, {freq * 2.245, 0.15, 0.2}, {freq * 2.494, 0.12, 0.16}};
  AddPartials(out, 0.0, modes, 0.45 * vel, rng, 0.002);
  AddThump(out, 0.0, freq * 1.3, freq * 0.9, 0.02, 0.15, 0.5 * vel, 0.002);
  AddNoiseHit(out, 0.0, 'l', 900.0, 0.7, 0.001, 0.03, 0.3 * vel, rng);
  return out;
}

}  // namespace vt::sfx
