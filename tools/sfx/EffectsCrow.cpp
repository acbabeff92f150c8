// The ambient crows: the caw when the knight walks into one, and the clatter of wings taking off.
#include <cmath>

#include "tools/sfx/Effects.h"
#include "tools/sfx/Rng.h"
#include "tools/sfx/Svf.h"

namespace vt::sfx {

namespace {

// One "kraa": a hoarse nasal voice, a buzzing source falling in pitch through two throat formants
// and a crackle of breath noise. Far off and dry, so it sits behind the fight.
void AddCaw(Mono& out, double at, double len, double f0, double f1, double gain, Rng& rng) {
  Svf fa(1250.0, 4.0), fb(2300.0, 5.0), hiss(3200.0, 1.2);
  double ph = 0.0, jitter = 0.0;
  Render(out, at, len, [&](double t) {
    jitter += (rng.Bipolar() * 0.08 - jitter) * 0.004;
    const double f = GeoLerp(f0, f1, SmoothStep(0.0, 1.0, t / len)) * (1.0 + jitter);
    const double src = Saw(ph, f / kSampleRate) + 0.5 * rng.Bipolar();
    Advance(ph, f);
    const double voice = fa.Band(src) + 0.7 * fb.Band(src) + 0.15 * hiss.Band(rng.Bipolar());
    // a rasp: the level flutters at ~60 Hz
    const double rasp = 0.7 + 0.3 * Sine(t * 61.0);
    return voice * rasp * Swell(t, len, 0.15, 1.2, 1.6) * gain;
  });
}

}  // namespace

Sound CrowCaw(Rng& rng) {
  Mono out;
  // Two caws, the second a touch lower, as the shout clip opens its beak twice.
  AddCaw(out, 0.0, 0.24, 610.0, 470.0, 0.9, rng);
  AddCaw(out, 0.3, 0.28, 560.0, 420.0, 0.8, rng);
  AddRoom(out, 0.25, 0.8, 0.5, 1.0);
  return {out};
}

Sound CrowWings(Rng& rng) {
  Mono out;
  // Wingbeats slowing as the crow climbs away: soft low whooshes with a papery edge.
  const double beats[] = {0.0, 0.16, 0.34, 0.56, 0.82};
  for (int i = 0; i < 5; ++i) {
    const double g = 1.0 - 0.15 * i;
    AddWhoosh(out, beats[i], 0.16, 0.35, 300.0, 900.0, 400.0, 1.1, 0.7 * g, rng);
    AddNoiseHit(out, beats[i] + 0.05, 'b', 2600.0, 1.5, 0.004, 0.04, 0.18 * g, rng);
  }
  AddRoom(out, 0.2, 0.6, 0.5, 0.8);
  return {out};
}

}  // namespace vt::sfx
