#pragma once
// The game clock. One process-wide clock, advanced by the frame loop (a headless clock advances
// by a fixed dt per frame, so runs are deterministic). Seconds throughout.
#include <cstdint>

namespace vt {

class Time {
 public:
  // Scaled seconds of this frame (the fixed step while inside a fixed step).
  static float deltaTime();
  static float unscaledDeltaTime();
  // Scaled seconds since start.
  static float time();
  static float unscaledTime();
  static float timeScale();
  // Negative values are clamped to 0.
  static void SetTimeScale(float scale);
  static float fixedDeltaTime();
  // Values at or below 0 are refused (an accumulator with a zero step never ends).
  static void SetFixedDeltaTime(float step);
  static float fixedTime();
  static int64_t frameCount();
  static int64_t fixedStepCount();
  static bool inFixedTimeStep();
  // Longest scaled frame the clock accepts; longer frames are cut (avoids a spiral of steps).
  static float maximumDeltaTime();

  // Frame loop only.
  static void BeginFrame(float unscaledDt);
  static void BeginFixedStep();
  static void EndFixedStep();
  static void Reset();

  static constexpr float kDefaultFixedDeltaTime = 0.02f;
  static constexpr float kMinFixedDeltaTime = 1e-5f;
};

}  // namespace vt
