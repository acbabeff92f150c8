/*
 * Keeps the game clock in one file-level struct that the getters read and the frame loop advances.
 * BeginFrame sets the scaled and unscaled deltas of the frame. BeginFixedStep then swaps the fixed
 * step in as the delta and EndFixedStep puts the frame's own back; the two must be paired and not
 * nested, as only one delta is saved.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace vt {
namespace {
struct Clock {
  float delta = 0, unscaledDelta = 0, time = 0, unscaledTime = 0, scale = 1;
  float fixedDelta = Time::kDefaultFixedDeltaTime, fixedTime = 0;
  int64_t frames = 0, fixedSteps = 0;
  bool inFixed = false;
  float savedDelta = 0;
};
Clock g;
}  // namespace

float Time::deltaTime() { return g.delta; }
float Time::unscaledDeltaTime() { return g.unscaledDelta; }
float Time::time() { return g.time; }
float Time::unscaledTime() { return g.unscaledTime; }
float Time::timeScale() { return g.scale; }
void Time::SetTimeScale(float s) { g.scale = s > 0 ? s : 0; }
float Time::fixedDeltaTime() { return g.fixedDelta; }
void Time::SetFixedDeltaTime(float step) {
  // The negated comparison also refuses NaN, which compares false with everything.
  if (!(step >= kMinFixedDeltaTime)) {
    Log::Warningf("fixed step {} refused (must be > 0)", step);
    return;
  }
  g.fixedDelta = step;
}
float Time::fixedTime() { return g.fixedTime; }
int64_t Time::frameCount() { return g.frames; }
int64_t Time::fixedStepCount() { return g.fixedSteps; }
bool Time::inFixedTimeStep() { return g.inFixed; }
float Time::maximumDeltaTime() { return 1.0f / 3.0f; }

void Time::BeginFrame(float unscaledDt) {
  unscaledDt = std::max(0.0f, unscaledDt);
  ++g.frames;
  g.unscaledDelta = unscaledDt;
  g.unscaledTime += unscaledDt;
  // The cut comes after scaling: 0.5 s at scale 0.5 passes as 0.25, at scale 1 it becomes 1/3.
  // Unscaled time keeps the full length.
  g.delta = std::min(unscaledDt * g.scale, maximumDeltaTime());
  g.time += g.delta;
}

void Time::BeginFixedStep() {
  g.inFixed = true;
  g.savedDelta = g.delta;
  g.delta = g.fixedDelta;
  g.fixedTime += g.fixedDelta;
  ++g.fixedSteps;
}

void Time::EndFixedStep() {
  g.inFixed = false;
  g.delta = g.savedDelta;
}

void Time::Reset() { g = Clock{}; }

}  // namespace vt
