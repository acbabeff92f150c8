// Blades, shields and blows.
#include <array>

#include "tools/sfx/Effects.h"
#include "tools/sfx/Partial.h"
#include "tools/sfx/Rng.h"
#include "tools/sfx/Svf.h"

namespace vt::sfx {

Sound Sword(Rng& rng, int comboStep) {
  struct Swing {
    double length, peak, fStart, fPeak, fEnd, q, body;
  };
  // Each step of the combo is longer, lower and carries more body than the last.
  static constexpr std::array<Swing, 4> kSwings = {{
      {0.20, 0.36, 750, 3600, 1300, 5.0, 0.00},
      {0.24, 0.42, 550, 2900, 950, 4.5, 0.15},
      {0.30, 0.45, 380, 2300, 650, 4.0, 0.35},
      {0.46, 0.44, 220, 1750, 380, 3.2, 0.70},
  }};
  const Swing& s = kSwings[static_cast<size_t>(comboStep)];
  Mono out;
  AddWhoosh(out, 0.0, s.length, s.peak, s.fStart, s.fPeak, s.fEnd, s.q, 1.0, rng);
  // The blade's edge: a thin hiss that peaks with the swing.
  Svf edge(7000.0, 0.7);
  Render(out, 0.0, s.length, [&](double t) {
    return edge.High(rng.Bipolar()) * Swell(t, s.length, s.peak, 4.0, 3.0) * 0.08;
  });
  if (s.body > 0.0) {
    // Air pushed by the arm and the weight of the blade.
    Svf lp;
    Render(out, 0.0, s.length, [&](double t) {
      lp.Set(180.0 + 500.0 * Swell(t, s.length, s.peak), 0.9);
      return lp.Low(rng.Bipolar()) * Swell(t, s.length, s.peak * 1.05, 2.0, 2.0) * s.body * 1.6;
    });
  }
  if (comboStep == 3) {
    // The finisher: a low whump under the swing and the blade ringing out as it stops.
    double ph = 0.0;
    Render(out, 0.0, s.length, [&](double t) {
      double v = Sine(ph) * Swell(t, s.length, 0.5, 2.0, 2.0) * 0.35;
      Advance(ph, 58.0 + 30.0 * Swell(t, s.length, 0.5));
      return v;
    });
    const Partial ring[] = {{2460, 0.5, 0.20}, {3890, 0.35, 0.15}, {5820, 0.25, 0.11}, {7710, 0.15, 0.07}};
    AddPartials(out, s.length * 0.35, ring, 0.12, rng, 0.03);
    AddRoom(out, 0.12, 0.5, 0.5, 0.5);
  }
  return {out};
}

Sound HitShield(Rng& rng) {
  Mono out;
  AddThump(out, 0.0, 115.0, 68.0, 0.03, 0.085, 1.0);
  // Boards of the shield: low, quickly damped modes.
  const Partial wood[] = {{182, 0.8, 0.10}, {296, 0.6, 0.07}, {418, 0.45, 0.05},
                          {571, 0.3, 0.04}, {763, 0.2, 0.03}};
  AddPartials(out, 0.0, wood, 0.55, rng, 0.001);
  // The iron boss and rim, muffled.
  const Partial iron[] = {{834, 0.5, 0.12}, {1318, 0.35, 0.09}, {1987, 0.2, 0.06}, {2710, 0.1, 0.04}};
  AddPartials(out, 0.0, iron, 0.12, rng, 0.001);
  AddNoiseHit(out, 0.0, 'l', 1400.0, 0.7, 0.0006, 0.022, 0.8, rng);
  // The arm giving a little: a second, softer knock.
  AddThump(out, 0.028, 95.0, 70.0, 0.02, 0.05, 0.35);
  AddNoiseHit(out, 0.028, 'l', 900.0, 0.7, 0.001, 0.02, 0.25, rng);
  Saturate(out, 1.6);
  return {out};
}

Sound ShieldParry(Rng& rng) {
  Mono out;
  // Bright strike transient.
  AddNoiseHit(out, 0.0, 'h', 2500.0, 0.7, 0.0003, 0.005, 0.9, rng);
  // A steel plate ringing; the near-unison pair beats slowly for shimmer.
  const Partial ring[] = {{1247, 1.0, 0.36}, {1252, 0.6, 0.34}, {2669, 0.55, 0.26}, {3617, 0.45, 0.2},
                          {4689, 0.35, 0.15}, {6023, 0.25, 0.11}, {7610, 0.15, 0.07}};
  AddPartials(out, 0.0, ring, 0.32, rng, 0.0008);
  // The shield itself: a short low knock beneath the ring.
  AddThump(out, 0.0, 190.0, 120.0, 0.02, 0.05, 0.35);
  AddRoom(out, 0.2, 0.6, 0.3, 1.0);
  return {out};
}

Sound HoldParry(Rng& rng) {
  Mono out;
  // Two blades meeting: free-bar modes of two different lengths, struck a few ms apart.
  const double bar[] = {1.0, 2.756, 5.404, 8.933};
  const double blades[] = {712.0, 967.0};
  for (int b = 0; b < 2; ++b) {
    std::array<Partial, 4> modes{};
    for (size_t m = 0; m < 4; ++m)
      modes[m] = {blades[b] * bar[m], 1.0 / (1.0 + 0.6 * static_cast<double>(m)), 0.34 / (1.0 + 0.7 * static_cast<double>(m))};
    AddPartials(out, b * 0.007, modes, b == 0 ? 0.3 : 0.24, rng, 0.0005);
  }
  // Clang: the bright crack of the impact.
  AddNoiseHit(out, 0.0, 'h', 2200.0, 0.8, 0.0003, 0.014, 1.0, rng);
  AddNoiseHit(out, 0.007, 'b', 4200.0, 1.2, 0.0003, 0.01, 0.6, rng);
  // Edge sliding on edge.
  Svf scrape;
  Svf grit(9000.0, 0.7);
  double gate = 0.0;
  Render(out, 0.02, 0.22, [&](double t) {
    scrape.Set(GeoLerp(4300.0, 2300.0, t / 0.22), 6.0);
    if (rng.Uniform() < 0.02) gate = rng.Range(0.3, 1.0);  // stick-slip grain
    gate *= 0.9985;
    double n = rng.Bipolar();
    return (scrape.Band(n) * 0.9 + grit.Low(n) * 0.05) * gate * Swell(t, 0.22, 0.25, 1.0, 1.5) * 0.55;
  });
  AddThump(out, 0.0, 210.0, 130.0, 0.015, 0.04, 0.45);
  Saturate(out, 1.3);
  AddRoom(out, 0.2, 0.65, 0.35, 1.0);
  return {out};
}

Sound Stun(Rng& rng) {
  Mono out;
  // A ding on the helmet...
  AddChime(out, 0.0, 1568.0, 0.18, 0.35, 0.8, rng);
  AddNoiseHit(out, 0.0, 'h', 3000.0, 0.7, 0.0003, 0.004, 0.3, rng);
  // ...then the head spins: two warbling voices a sixth apart, sagging in pitch.
  const double bases[] = {740.0, 1175.0};
  const double rates[] = {6.4, 5.1};
  for (int v = 0; v < 2; ++v) {
    double ph = 0.0;
    double len = 1.05;
    Render(out, 0.04, len, [&](double t) {
      double wob = 1.0 + 0.075 * Sine(rates[v] * t + v * 0.27);
      double sag = 1.0 - 0.18 * t / len;
      Advance(ph, bases[v] * wob * sag);
      double tone = Sine(ph) + 0.22 * Sine(2.0 * ph);
      double trem = 0.65 + 0.35 * Sine(rates[v] * 2.0 * t);
      return tone * trem * Swell(t, len, 0.12, 1.0, 1.3) * (v == 0 ? 0.3 : 0.18);
    });
  }
  // Little "tweets" circling.
  for (int i = 0; i < 3; ++i) {
    double at = 0.18 + 0.27 * i, ph = 0.0;
    Render(out, at, 0.06, [&](double t) {
      Advance(ph, 2700.0 + 900.0 * t / 0.06);
      return Sine(ph) * Swell(t, 0.06, 0.3) * 0.12 * (1.0 - 0.2 * i);
    });
  }
  AddRoom(out, 0.15, 0.5, 0.4, 0.6);
  return {out};
}

Sound PlayerDamage(Rng& rng) {
  Mono out;
  // A blow landing on armour: body thump, the plate's dull clank and a crunch.
  AddThump(out, 0.0, 150.0, 58.0, 0.025, 0.1, 1.0);
  const Partial plate[] = {{431, 0.9, 0.16}, {783, 0.7, 0.13}, {1227, 0.55, 0.11},
                           {1713, 0.4, 0.08}, {2461, 0.3, 0.06}, {3349, 0.2, 0.045}};
  AddPartials(out, 0.002, plate, 0.32, rng, 0.0006);
  AddNoiseHit(out, 0.0, 'b', 1300.0, 0.8, 0.0004, 0.03, 0.9, rng);
  AddNoiseHit(out, 0.0, 'h', 4000.0, 0.7, 0.0003, 0.008, 0.4, rng);
  // Chain mail shaking after the hit.
  AddGrains(out, 0.02, 0.16, 14, 3500.0, 7500.0, 0.004, 0.12, rng);
  Saturate(out, 2.0);
  return {out};
}

Sound EnemyDamage(Rng& rng) {
  Mono out;
  // A blade biting flesh: a heavy punch, a slap, a wet squelch and the slice on top.
  AddThump(out, 0.0, 175.0, 52.0, 0.03, 0.09, 1.0);
  AddNoiseHit(out, 0.0, 'b', 1800.0, 1.0, 0.0005, 0.013, 0.75, rng);
  AddSquelch(out, 0.004, 1700.0, 260.0, 0.045, 5.0, 0.055, 0.6, rng);
  AddNoiseHit(out, 0.0, 'h', 5000.0, 0.7, 0.0003, 0.01, 0.35, rng);
  AddNoiseHit(out, 0.0, 'l', 600.0, 0.7, 0.001, 0.05, 0.5, rng);
  Saturate(out, 2.4);
  return {out};
}

Sound EnemyDead(Rng& rng) {
  Mono out;
  // The final blow.
  AddThump(out, 0.0, 160.0, 55.0, 0.03, 0.08, 0.8);
  AddNoiseHit(out, 0.0, 'b', 1600.0, 1.0, 0.0005, 0.015, 0.5, rng);
  // A ghostly sigh as it dissolves: a falling buzzy voice through a sinking formant.
  double ph = 0.0;
  Svf formant, formant2;
  Render(out, 0.03, 0.85, [&](double t) {
    double f = GeoLerp(250.0, 85.0, t / 0.85) * (1.0 + 0.02 * Sine(5.5 * t));
    double dt = f / kSampleRate;
    double src = Saw(ph, dt) + 0.15 * rng.Bipolar();
    Advance(ph, f);
    formant.Set(GeoLerp(1100.0, 380.0, t / 0.85), 4.0);
    formant2.Set(GeoLerp(2300.0, 900.0, t / 0.85), 6.0);
    return (formant.Band(src) + 0.4 * formant2.Band(src)) * Swell(t, 0.85, 0.12, 1.0, 1.2) * 0.45;
  });
  // The body hitting the ground.
  AddThump(out, 0.3, 80.0, 44.0, 0.04, 0.12, 0.8);
  AddNoiseHit(out, 0.3, 'l', 350.0, 0.7, 0.002, 0.08, 0.7, rng);
  AddGrains(out, 0.3, 0.12, 8, 1200.0, 3000.0, 0.005, 0.15, rng);
  // Motes drifting away.
  AddGlints(out, 0.15, 0.9, 16, 3500.0, 8000.0, 0.05, 0.05, rng);
  AddRoom(out, 0.2, 0.6, 0.4, 0.8);
  return {out};
}

}  // namespace vt::sfx
