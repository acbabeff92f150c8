// Bosses, the mage, the hat monster, the flying eye, the soul and the wolf.
#include "tools/sfx/Effects.h"
#include "tools/sfx/Partial.h"
#include "tools/sfx/Rng.h"
#include "tools/sfx/Svf.h"

namespace vt::sfx {

namespace {

// A beast's growl: a rough buzzing voice (jittery pitch, flickering level) through three vowel
// formants. `size` scales the formants down for a bigger throat.
void AddGrowl(Mono& out, double at, double len, double f0, double f1, double size, double gain, Rng& rng) {
  Svf fa(520.0 / size, 5.0), fb(1050.0 / size, 6.0), fc(2500.0 / size, 8.0);
  double ph = 0.0, jitter = 0.0, rough = 1.0, roughTarget = 1.0;
  Render(out, at, len, [&](double t) {
    jitter += (rng.Bipolar() * 0.06 - jitter) * 0.002;
    if (rng.Uniform() < 45.0 / kSampleRate) roughTarget = rng.Range(0.35, 1.0);
    rough += (roughTarget - rough) * 0.01;
    double f = GeoLerp(f0, f1, SmoothStep(0.0, 1.0, t / len)) * (1.0 + jitter);
    double src = Saw(ph, f / kSampleRate) + 0.35 * rng.Bipolar();
    Advance(ph, f);
    double v = fa.Band(src) + 0.6 * fb.Band(src) + 0.25 * fc.Band(src);
    return v * rough * Swell(t, len, 0.2, 1.0, 1.2) * gain;
  });
}

}  // namespace

Sound BossHumanShield(Rng& rng) {
  Mono out;
  // Straps and plate dragging up...
  AddWhoosh(out, 0.0, 0.3, 0.7, 300.0, 1200.0, 500.0, 1.0, 0.45, rng);
  Svf scrape;
  double gate = 0.0;
  Render(out, 0.0, 0.28, [&](double t) {
    scrape.Set(GeoLerp(1800.0, 2600.0, t / 0.28), 4.0);
    if (rng.Uniform() < 0.012) gate = rng.Range(0.4, 1.0);
    gate *= 0.999;
    return scrape.Band(rng.Bipolar()) * gate * Swell(t, 0.28, 0.8, 1.5, 1.0) * 0.5;
  });
  // ...then locked in place with a heavy clank.
  const double hit = 0.26;
  const Partial plate[] = {{178, 0.9, 0.35}, {409, 0.8, 0.30}, {688, 0.6, 0.25},
                           {1041, 0.45, 0.20}, {1529, 0.3, 0.15}, {2213, 0.2, 0.10}, {3170, 0.12, 0.07}};
  AddPartials(out, hit, plate, 0.3, rng, 0.0006);
  AddThump(out, hit, 95.0, 52.0, 0.03, 0.15, 0.9);
  AddNoiseHit(out, hit, 'l', 2200.0, 0.7, 0.0004, 0.02, 0.8, rng);
  Saturate(out, 1.5);
  AddRoom(out, 0.2, 0.7, 0.4, 1.0);
  return {out};
}

Sound MinotaurAttack(Rng& rng) {
  Mono out;
  // A bull's roar winding up the blow...
  AddGrowl(out, 0.0, 0.62, 82.0, 70.0, 1.25, 1.6, rng);
  // ...and the great axe cleaving the air, with a low whump of weight.
  AddWhoosh(out, 0.32, 0.5, 0.45, 170.0, 1100.0, 240.0, 1.4, 1.1, rng);
  double ph = 0.0;
  Render(out, 0.32, 0.5, [&](double t) {
    double v = Sine(ph) * Swell(t, 0.5, 0.5, 2.0, 2.0) * 0.4;
    Advance(ph, 48.0 + 22.0 * Swell(t, 0.5, 0.5));
    return v;
  });
  AddRoom(out, 0.15, 0.7, 0.4, 0.8);
  return {out};
}

Sound MinotaurDash(Rng& rng) {
  Mono out;
  // Two snorts...
  for (int i = 0; i < 2; ++i) {
    Svf bp(850.0, 1.4), lp(2500.0, 0.7);
    double at = 0.11 * i;
    Render(out, at, 0.1, [&](double t) {
      double n = rng.Bipolar();
      return (bp.Band(n) + 0.3 * lp.Low(n)) * Swell(t, 0.1, 0.15, 1.0, 1.5) * 0.7;
    });
  }
  // ...hooves pounding, faster and faster...
  const double hooves[] = {0.26, 0.45, 0.61, 0.74, 0.85, 0.94, 1.02};
  for (int i = 0; i < 7; ++i) {
    double w = 0.7 + 0.045 * i;
    AddThump(out, hooves[i], 78.0, 44.0, 0.02, 0.08, w);
    AddNoiseHit(out, hooves[i], 'l', 420.0, 0.7, 0.001, 0.05, 0.7 * w, rng);
    AddGrains(out, hooves[i] + 0.005, 0.05, 4, 1200.0, 3000.0, 0.004, 0.15 * w, rng);
  }
  // ...a rush of air building with the charge, and a short bellow.
  Svf rush;
  Render(out, 0.25, 0.95, [&](double t) {
    rush.Set(GeoLerp(250.0, 1600.0, t / 0.95), 0.9);
    return rush.Low(rng.Bipolar()) * Swell(t, 0.95, 0.85, 1.5, 1.0) * 0.5;
  });
  AddGrowl(out, 0.24, 0.42, 95.0, 120.0, 1.2, 0.55, rng);
  return {out};
}

Sound MinotaurReady(Rng& rng) {
  Mono out;
  // A long snort through the nostrils...
  Svf bp(700.0, 1.2), lp(1800.0, 0.7);
  Render(out, 0.0, 0.45, [&](double t) {
    bp.Set(GeoLerp(900.0, 520.0, t / 0.45), 1.2);
    double n = rng.Bipolar();
    return (bp.Band(n) + 0.35 * lp.Low(n)) * Swell(t, 0.45, 0.25, 1.2, 1.8) * 0.75;
  });
  // ...a hoof scraping the ground twice, and a low grumble under it.
  for (int i = 0; i < 2; ++i) {
    const double at = 0.42 + 0.22 * i;
    AddNoiseHit(out, at, 'b', 650.0, 1.1, 0.01, 0.12, 0.55, rng);
    AddGrains(out, at + 0.01, 0.12, 10, 900.0, 2600.0, 0.006, 0.18, rng);
    AddThump(out, at, 70.0, 45.0, 0.02, 0.09, 0.45);
  }
  AddGrowl(out, 0.3, 0.55, 62.0, 58.0, 1.2, 0.6, rng);
  AddRoom(out, 0.12, 0.6, 0.5, 0.6);
  return {out};
}

Sound BossEnter(Rng& rng) {
  Mono out;
  // Two war-drum hits...
  for (double at : {0.0, 0.28}) {
    AddThump(out, at, 92.0, 40.0, 0.05, 0.45, 1.0);
    AddNoiseHit(out, at, 'l', 300.0, 0.8, 0.002, 0.12, 0.5, rng);
  }
  // ...under a low horn that swells and fades: something big has come into the arena.
  double ph1 = 0.0, ph2 = 0.0;
  Svf tone(600.0, 0.8);
  Render(out, 0.3, 1.4, [&](double t) {
    const double f = 73.4 * (1.0 + 0.01 * Sine(t * 5.0));
    const double v = Saw(ph1, f / kSampleRate) + 0.6 * Saw(ph2, 1.5 * f / kSampleRate);
    Advance(ph1, f);
    Advance(ph2, 1.5 * f);
    tone.Set(300.0 + 900.0 * Swell(t, 1.4, 0.35), 0.9);
    return tone.Low(v) * Swell(t, 1.4, 0.3, 1.5, 1.6) * 0.35;
  });
  AddRoom(out, 0.25, 0.85, 0.4, 1.2);
  return {out};
}

Sound MageBullet(Rng& rng) {
  Mono out;
  // Gathering the spell: a rising glassy tone with crackles.
  double pc = 0.0;
  Render(out, 0.0, 0.16, [&](double t) {
    double v = Sine(pc) * Swell(t, 0.16, 0.9, 1.5, 1.0) * 0.18;
    Advance(pc, GeoLerp(600.0, 1900.0, t / 0.16));
    return v;
  });
  AddGrains(out, 0.0, 0.16, 10, 4000.0, 9000.0, 0.006, 0.1, rng);
  // Release: an FM zap falling away, riding a hiss of fire.
  double car = 0.0, mod = 0.0;
  Render(out, 0.14, 0.8, [&](double t) {
    double f = Glide(t, 1150.0, 240.0, 0.1);
    double index = 5.5 * std::exp(-t / 0.12) + 0.4;
    double v = Sine(car + index * Sine(mod) / kTwoPi);
    Advance(car, f);
    Advance(mod, f * 1.5);
    return v * Perc(t, 0.004, 0.11) * 0.4;
  });
  AddWhoosh(out, 0.13, 0.38, 0.2, 2500.0, 3800.0, 500.0, 1.2, 0.55, rng);
  AddThump(out, 0.14, 160.0, 70.0, 0.02, 0.06, 0.35);
  AddRoom(out, 0.22, 0.6, 0.3, 0.8);
  return {out};
}

Sound HatAttack(Rng& rng) {
  Mono out;
  // A small creature's snarl, a lunge, and the snap of its jaws.
  AddGrowl(out, 0.0, 0.17, 150.0, 210.0, 0.8, 0.5, rng);
  AddWhoosh(out, 0.09, 0.18, 0.55, 500.0, 2600.0, 800.0, 1.6, 0.7, rng);
  const double snap = 0.24;
  AddNoiseHit(out, snap, 'b', 3600.0, 1.2, 0.0003, 0.004, 0.8, rng);
  const Partial jaw[] = {{262, 0.8, 0.04}, {517, 0.6, 0.03}, {884, 0.4, 0.025}, {1420, 0.25, 0.015}};
  AddPartials(out, snap, jaw, 0.45, rng, 0.0006);
  AddThump(out, snap, 160.0, 85.0, 0.015, 0.05, 0.6);
  AddSquelch(out, snap + 0.01, 1400.0, 400.0, 0.03, 4.0, 0.03, 0.25, rng);
  Saturate(out, 1.5);
  return {out};
}

Sound EyeBoom(Rng& rng) {
  Mono out;
  // The crack of bursting...
  AddNoiseHit(out, 0.0, 'h', 800.0, 0.7, 0.0004, 0.008, 1.0, rng);
  AddSquelch(out, 0.0, 2500.0, 300.0, 0.04, 4.0, 0.06, 0.5, rng);
  // ...the fireball: noise whose brightness collapses as it expands...
  Svf body;
  Render(out, 0.0, 2.0, [&](double t) {
    body.Set(Glide(t, 7000.0, 220.0, 0.22), 0.8);
    return body.Low(rng.Bipolar()) * Perc(t, 0.003, 0.32) * 1.2;
  });
  // ...the pressure wave felt in the chest...
  AddThump(out, 0.0, 70.0, 30.0, 0.09, 0.38, 1.3, 0.004);
  // ...a long rumble and falling debris.
  Svf rumble(170.0, 0.7);
  Render(out, 0.0, 4.0, [&](double t) {
    return rumble.Low(rng.Bipolar()) * Perc(t, 0.06, 0.6) * 1.4;
  });
  AddGrains(out, 0.05, 1.3, 45, 1200.0, 5500.0, 0.006, 0.28, rng);
  Saturate(out, 2.2);
  AddRoom(out, 0.18, 0.75, 0.5, 1.2);
  return {out};
}

Sound EyeHitWall(Rng& rng) {
  Mono out;
  // A fleshy bonk against stone.
  AddThump(out, 0.0, 210.0, 105.0, 0.02, 0.05, 1.0);
  const Partial stone[] = {{243, 0.8, 0.05}, {531, 0.6, 0.04}, {1013, 0.4, 0.03}, {1730, 0.2, 0.02}};
  AddPartials(out, 0.0, stone, 0.4, rng, 0.0006);
  AddSquelch(out, 0.003, 1900.0, 340.0, 0.03, 6.0, 0.045, 0.45, rng);
  AddNoiseHit(out, 0.0, 'b', 2000.0, 0.9, 0.0004, 0.01, 0.4, rng);
  AddGrains(out, 0.01, 0.12, 5, 1500.0, 4000.0, 0.004, 0.15, rng);
  Saturate(out, 1.6);
  return {out};
}

Sound SoulCharge(Rng& rng) {
  Mono out;
  // The wisp draws itself in: a hollow, rising moan with a breathy inhale under it, lasting the
  // whole wind-up so the charge is heard coming even off screen.
  double p1 = 0.0, p2 = 0.0;
  Svf breath;
  Render(out, 0.0, 0.42, [&](double t) {
    double f = GeoLerp(330.0, 620.0, SmoothStep(0.0, 1.0, t / 0.42));
    double wob = 1.0 + 0.03 * Sine(t * 7.0);
    double v = Sine(p1) + 0.45 * Sine(p2);
    Advance(p1, f * wob);
    Advance(p2, f * 1.5 * wob);
    breath.Set(GeoLerp(700.0, 2400.0, t / 0.42), 1.2);
    return (v * 0.35 + breath.Band(rng.Bipolar()) * 0.6) * Swell(t, 0.42, 0.85, 1.5, 3.0);
  });
  AddGlints(out, 0.2, 0.2, 4, 2500.0, 5000.0, 0.05, 0.08, rng);
  AddRoom(out, 0.25, 0.6, 0.4, 0.6);
  return {out};
}

Sound SoulHit(Rng& rng) {
  Mono out;
  // A cold, hissing brush as the wisp passes through its victim.
  AddWhoosh(out, 0.0, 0.22, 0.3, 1800.0, 4200.0, 1200.0, 1.2, 0.8, rng);
  AddNoiseHit(out, 0.02, 'b', 900.0, 1.5, 0.002, 0.05, 0.5, rng);
  AddThump(out, 0.02, 220.0, 120.0, 0.02, 0.05, 0.35);
  AddGlints(out, 0.03, 0.12, 3, 3000.0, 6000.0, 0.04, 0.12, rng);
  return {out};
}

Sound WolfCharge(Rng& rng) {
  Mono out;
  // A low snarl building through the crouch, claws scrabbling as it springs.
  AddGrowl(out, 0.0, 0.42, 95.0, 130.0, 1.0, 1.0, rng);
  for (int i = 0; i < 3; ++i)
    AddGrains(out, 0.34 + 0.03 * i, 0.03, 3, 1800.0, 4500.0, 0.003, 0.2, rng);
  Saturate(out, 1.3);
  return {out};
}

Sound WolfBite(Rng& rng) {
  Mono out;
  // A short bark and the snap of jaws closing.
  AddGrowl(out, 0.0, 0.1, 260.0, 180.0, 0.9, 0.7, rng);
  const double snap = 0.07;
  AddNoiseHit(out, snap, 'b', 3000.0, 1.2, 0.0003, 0.005, 0.8, rng);
  const Partial jaw[] = {{210, 0.8, 0.05}, {430, 0.6, 0.035}, {760, 0.4, 0.025}, {1250, 0.25, 0.015}};
  AddPartials(out, snap, jaw, 0.5, rng, 0.0006);
  AddThump(out, snap, 140.0, 70.0, 0.015, 0.06, 0.7);
  Saturate(out, 1.5);
  return {out};
}

}  // namespace vt::sfx
