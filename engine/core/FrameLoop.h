#pragma once
// One frame, in the order that one-frame pulses and step-counted windows rely on:
//   1. posted main-thread work, platform events (UI)
//   2. fixed steps while the scaled time allows: FixedUpdate, physics step, physics callbacks,
//      routines waiting for steps
//   3. Update, then routines waiting for a frame, seconds or a condition
//   4. tweens, animators (clip events), particles, LateUpdate
//   5. render, end-of-frame destruction
// Engine modules plug into the phases through the hooks; unset hooks are skipped. Every host
// (the game, tests, benchmarks) plugs the standard ones in with InstallStandardSystems
// (engine/platform/StandardSystems.h) and adds its own input phase.
#include <functional>

namespace vt {

class Scene;

struct FrameHooks {
  std::function<void()> events;                                    // phase 1
  std::function<void(float step)> physicsStep;                     // phase 2
  std::function<void()> physicsCallbacks;                          // phase 2, after the step
  std::function<void(float scaledDt, float unscaledDt)> tweens;    // phase 4
  std::function<void(float scaledDt, float unscaledDt)> animators; // phase 4
  std::function<void(float scaledDt, float unscaledDt)> particles; // phase 4, after the clip events
  std::function<void()> render;                                    // phase 5
};

class FrameLoop {
 public:
  explicit FrameLoop(Scene& scene) : m_scene(scene) {}
  FrameHooks& Hooks() { return m_hooks; }
  Scene& scene() const { return m_scene; }

  // Advances one frame of `unscaledDt` real seconds.
  void RunFrame(float unscaledDt);
  int StepsLastFrame() const { return m_stepsLastFrame; }
  // The most fixed steps any one frame has run since the loop was made.
  int MostStepsInAFrame() const { return m_mostSteps; }
  void ResetAccumulator() {
    m_accumulator = 0;
    m_accumulatorStep = 0;
  }

 private:
  // Carries the accumulated rest over a change of the fixed step as the same share of a step.
  void FollowStep(float step);

  Scene& m_scene;
  FrameHooks m_hooks;
  float m_accumulator = 0;
  float m_accumulatorStep = 0;  // the step the accumulator's seconds are counted against
  int m_stepsLastFrame = 0;
  int m_mostSteps = 0;
};

}  // namespace vt
