// Interface clicks, the dialog alert and pickups.
#include <algorithm>

#include "tools/sfx/Effects.h"
#include "tools/sfx/Partial.h"
#include "tools/sfx/Rng.h"
#include "tools/sfx/Svf.h"

namespace vt::sfx {

namespace {

// A small wooden click: a short tonal tick over a tock of body.
void AddClick(Mono& out, double at, double tick, double tock, double gain, Rng& rng) {
  const Partial p[] = {{tick, 0.8, 0.008}, {tick * 2.13, 0.3, 0.004}, {tock, 0.7, 0.016}};
  AddPartials(out, at, p, gain, rng, 0.0004);
  AddNoiseHit(out, at, 'h', 3000.0, 0.7, 0.0002, 0.0018, gain * 0.5, rng);
}

}  // namespace

Sound UiButton(Rng& rng) {
  Mono out;
  AddClick(out, 0.0, 1150.0, 430.0, 1.0, rng);
  return {out};
}

Sound UiSlider(Rng& rng) {
  Mono out;
  // Tiny and high: it plays many times in a row while dragging.
  const Partial p[] = {{2650, 0.8, 0.006}, {5300, 0.2, 0.003}};
  AddPartials(out, 0.0, p, 1.0, rng, 0.0004);
  AddNoiseHit(out, 0.0, 'h', 4500.0, 0.7, 0.0002, 0.0012, 0.3, rng);
  return {out};
}

Sound UiToggle(Rng& rng) {
  Mono out;
  // A switch: the press and the latch, the latch higher.
  AddClick(out, 0.0, 1450.0, 520.0, 0.8, rng);
  AddClick(out, 0.045, 2100.0, 700.0, 1.0, rng);
  return {out};
}

Sound UiEnter(Rng& rng) {
  Mono out;
  AddChime(out, 0.0, 880.0, 0.1, 0.5, 0.6, rng);
  AddChime(out, 0.075, 1318.5, 0.16, 0.55, 0.6, rng);
  AddClick(out, 0.0, 1300.0, 480.0, 0.3, rng);
  return {out};
}

Sound Alert(Rng& rng) {
  Mono out;
  // A clear two-note bell call: up a fourth, the second note left to ring.
  AddFmBell(out, 0.0, 784.0, 3.5, 1.4, 0.16, 0.45);
  AddFmBell(out, 0.12, 1046.5, 3.5, 1.6, 0.3, 0.5);
  AddChime(out, 0.12, 2093.0, 0.1, 0.08, 0.3, rng);
  AddRoom(out, 0.15, 0.5, 0.4, 0.6);
  return {out};
}

Sound UseProp(Rng& rng) {
  Mono out;
  // Power flowing in: a rising FM swoop, then a sparkling G-major arpeggio.
  double car = 0.0, mod = 0.0;
  Render(out, 0.0, 0.32, [&](double t) {
    double f = GeoLerp(392.0, 1175.0, SmoothStep(0.0, 1.0, t / 0.32));
    double v = Sine(car + 1.2 * Sine(mod) / kTwoPi) * (1.0 + 0.01 * Sine(9.0 * t));
    Advance(car, f);
    Advance(mod, f * 2.0);
    return v * Swell(t, 0.32, 0.7, 1.0, 1.0) * 0.3;
  });
  const double notes[] = {783.99, 987.77, 1174.66, 1567.98};
  for (int i = 0; i < 4; ++i) AddChime(out, 0.14 + 0.055 * i, notes[i], 0.28, 0.3, 0.8, rng);
  Svf bp;
  Render(out, 0.1, 0.5, [&](double t) {
    bp.Set(GeoLerp(3000.0, 8000.0, t / 0.5), 4.0);
    return bp.Band(rng.Bipolar()) * Swell(t, 0.5, 0.4) * 0.15;
  });
  AddRoom(out, 0.22, 0.6, 0.3, 0.8);
  return {out};
}

Sound CreateProp(Rng& rng) {
  Mono out;
  // Pop! A bubble-like rising blip, then two twinkles.
  double ph = 0.0;
  Render(out, 0.0, 0.15, [&](double t) {
    double v = Sine(ph) * Perc(t, 0.002, 0.02) * 0.7;
    Advance(ph, GeoLerp(320.0, 1250.0, std::min(t / 0.07, 1.0)));
    return v;
  });
  AddNoiseHit(out, 0.0, 'b', 1200.0, 1.0, 0.0005, 0.006, 0.2, rng);
  AddChime(out, 0.06, 2093.0, 0.18, 0.3, 0.5, rng);
  AddChime(out, 0.13, 3136.0, 0.22, 0.25, 0.4, rng);
  AddGlints(out, 0.08, 0.3, 6, 4500.0, 9000.0, 0.04, 0.05, rng);
  AddRoom(out, 0.2, 0.5, 0.4, 0.6);
  return {out};
}

}  // namespace vt::sfx
