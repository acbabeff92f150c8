// The knight's movement, healing and revive.
#include "tools/sfx/Effects.h"
#include "tools/sfx/Partial.h"
#include "tools/sfx/Rng.h"
#include "tools/sfx/Svf.h"

namespace vt::sfx {

Sound PlayerDash(Rng& rng) {
  Mono out;
  const double len = 0.34;
  // A broad gust rather than a blade's focused swish.
  AddWhoosh(out, 0.0, len, 0.3, 320.0, 1900.0, 480.0, 0.9, 1.0, rng);
  // Cloak and cloth flapping in the gust: low noise with a ragged, flickering level.
  Svf lp(700.0, 0.8);
  double flutter = 0.0, target = 0.0;
  Render(out, 0.0, len, [&](double t) {
    if (rng.Uniform() < 40.0 / kSampleRate) target = rng.Range(0.3, 1.0);
    flutter += (target - flutter) * 0.004;
    return lp.Low(rng.Bipolar()) * flutter * Swell(t, len, 0.3, 1.5, 2.0) * 0.9;
  });
  // The push-off scuff.
  AddNoiseHit(out, 0.0, 'b', 1500.0, 1.0, 0.001, 0.02, 0.25, rng);
  return {out};
}

namespace {

// One boot touching down: heel thud, grit under the sole, and a faint jingle of armour.
void AddFootstep(Mono& out, double at, double weight, double pitch, bool left, Rng& rng) {
  AddThump(out, at, 100.0 * pitch, 58.0 * pitch, 0.02, 0.045, 0.9 * weight);
  AddNoiseHit(out, at, 'l', 650.0 * pitch, 0.7, 0.001, 0.035, 0.8 * weight, rng);
  AddNoiseHit(out, at + 0.004, 'b', 1700.0 * pitch, 1.2, 0.002, 0.022, 0.35 * weight, rng);
  AddGrains(out, at + 0.01, 0.06, 5, 1800.0, 4200.0, 0.003, 0.12 * weight, rng);
  const Partial chinkL[] = {{2730, 0.5, 0.04}, {4120, 0.35, 0.03}, {5640, 0.2, 0.02}};
  const Partial chinkR[] = {{3010, 0.5, 0.04}, {4480, 0.35, 0.03}, {6120, 0.2, 0.02}};
  AddPartials(out, at + 0.012, left ? chinkL : chinkR, 0.05 * weight, rng, 0.001, pitch);
}

}  // namespace

Sound PlayerLand(Rng& rng) {
  Mono out;
  // Both feet and the knees taking the weight: soft, low and short.
  AddThump(out, 0.0, 92.0, 50.0, 0.025, 0.08, 1.0);
  Svf lp;
  Render(out, 0.0, 0.4, [&](double t) {
    lp.Set(Glide(t, 600.0, 160.0, 0.04), 0.7);
    return lp.Low(rng.Bipolar()) * Perc(t, 0.002, 0.06) * 1.1;
  });
  AddFootstep(out, 0.018, 0.45, 0.95, true, rng);
  AddGrains(out, 0.01, 0.14, 10, 1500.0, 3800.0, 0.004, 0.14, rng);
  return {out};
}

Sound PlayerRun(Rng& rng) {
  // Four strides in 1.2 s, rendered on a circle so the last step's tail runs into the first
  // step and the loop has no seam.
  const size_t loop = Frames(1.2);
  const double steps[] = {0.004, 0.302, 0.598, 0.904};  // a hair of unevenness, like real feet
  const double weights[] = {1.0, 0.86, 0.95, 0.82};
  const double pitches[] = {1.0, 1.04, 0.98, 1.05};
  Mono ring(loop, 0.0f);
  for (int i = 0; i < 4; ++i) {
    Mono step;
    AddFootstep(step, 0.0, weights[i], pitches[i], i % 2 == 0, rng);
    size_t start = Frames(steps[i]);
    for (size_t k = 0; k < step.size(); ++k) ring[(start + k) % loop] += step[k];
  }
  return {ring};
}

Sound Heal(Rng& rng) {
  Mono out;
  // A rising arpeggio of soft bells (D major) over a swelling glow.
  const double notes[] = {587.33, 739.99, 880.0, 1174.66, 1479.98, 1760.0};
  for (int i = 0; i < 6; ++i) AddChime(out, 0.07 * i, notes[i], 0.42, 0.32 * (1.0 - 0.06 * i), 0.7, rng);
  double p1 = 0.0, p2 = 0.0, p3 = 0.0;
  Render(out, 0.0, 1.0, [&](double t) {
    double f = GeoLerp(440.0, 880.0, SmoothStep(0.0, 0.6, t));
    double v = Sine(p1) + 0.7 * Sine(p2) + 0.35 * Sine(p3);
    Advance(p1, f);
    Advance(p2, f * 1.5 * 1.003);
    Advance(p3, f * 2.0 * 0.997);
    return v * Swell(t, 1.0, 0.35, 1.5, 1.2) * 0.12;
  });
  // Shimmer: a narrow band of noise sweeping up, trembling.
  Svf bp;
  Render(out, 0.05, 0.9, [&](double t) {
    bp.Set(GeoLerp(2500.0, 9000.0, t / 0.9), 5.0);
    double trem = 0.6 + 0.4 * Sine(13.0 * t);
    return bp.Band(rng.Bipolar()) * trem * Swell(t, 0.9, 0.45) * 0.22;
  });
  AddGlints(out, 0.1, 0.7, 14, 3000.0, 8000.0, 0.06, 0.05, rng);
  AddRoom(out, 0.3, 0.7, 0.3, 1.0);
  return {out};
}

Sound UseCoin(Rng& rng) {
  Mono out;
  // Coins dropping onto each other...
  for (int i = 0; i < 3; ++i) {
    double f = 2200.0 * rng.Range(0.93, 1.08);
    const Partial coin[] = {{f, 1.0, 0.22}, {f * 1.63, 0.7, 0.16}, {f * 2.42, 0.5, 0.11}, {f * 3.3, 0.3, 0.07}};
    AddPartials(out, 0.065 * i * (1.0 + 0.2 * i), coin, 0.22 * (1.0 - 0.25 * i), rng, 0.0004);
  }
  // ...and the bright two-note chime of coming back.
  const double chime[] = {1318.5, 1975.5};
  for (int i = 0; i < 2; ++i) {
    double ph = 0.0, at = 0.13 + 0.09 * i, len = i == 0 ? 0.12 : 0.6;
    Render(out, at, len, [&](double t) {
      double v = Sine(ph) + 0.3 * Sine(3.0 * ph) + 0.1 * Sine(5.0 * ph);
      Advance(ph, chime[i]);
      return v * Perc(t, 0.002, i == 0 ? 0.05 : 0.18) * Swell(t, len, 0.02, 1.0, 0.5) * 0.22;
    });
  }
  AddGlints(out, 0.22, 0.5, 10, 4000.0, 9000.0, 0.05, 0.05, rng);
  AddRoom(out, 0.18, 0.55, 0.3, 0.8);
  return {out};
}

}  // namespace vt::sfx
