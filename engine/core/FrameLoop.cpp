#include "engine/core/FrameLoop.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace vt {

void FrameLoop::RunFrame(float unscaledDt) {
  Time::BeginFrame(unscaledDt);
  MainThreadQueue::Drain();
  if (m_hooks.events) m_hooks.events();

  // Fixed steps. The scaled frame time feeds the accumulator, so at time scale 0 nothing steps;
  // the step is read every iteration because a step may change it (bullet time).
  m_scene.RunStarts();
  FollowStep(Time::fixedDeltaTime());
  m_accumulator += Time::deltaTime();
  m_stepsLastFrame = 0;
  const float tolerance = 1e-6f;
  while (Time::timeScale() > 0) {
    const float step = Time::fixedDeltaTime();
    FollowStep(step);
    if (!(step > 0) || m_accumulator + tolerance < step) break;
    m_accumulator -= step;
    ++m_stepsLastFrame;
    Time::BeginFixedStep();
    m_scene.FixedUpdate();
    if (m_hooks.physicsStep) m_hooks.physicsStep(step);
    if (m_hooks.physicsCallbacks) m_hooks.physicsCallbacks();
    m_scene.Routines().TickFixed();
    Time::EndFixedStep();
  }
  if (m_accumulator < 0) m_accumulator = 0;
  if (m_stepsLastFrame > m_mostSteps) m_mostSteps = m_stepsLastFrame;

  m_scene.Update();
  m_scene.Routines().TickFrame(Time::deltaTime(), Time::unscaledDeltaTime(), Time::frameCount());

  if (m_hooks.tweens) m_hooks.tweens(Time::deltaTime(), Time::unscaledDeltaTime());
  if (m_hooks.animators) m_hooks.animators(Time::deltaTime(), Time::unscaledDeltaTime());
  if (m_hooks.particles) m_hooks.particles(Time::deltaTime(), Time::unscaledDeltaTime());
  m_scene.LateUpdate();

  if (m_hooks.render) m_hooks.render();
  m_scene.FlushDestroyed();
}

void FrameLoop::FollowStep(float step) {
  // The step follows the time scale, and so does the scaled time that fills the accumulator. A
  // rest left at the old step, kept in seconds, would run in thousands of the tiny steps of a
  // bullet time leaving a time scale of 0; kept as a share of a step it runs in at most one, and
  // whatever is counted in steps sees the same steps at the same moments of the scaled time.
  if (!(step > 0)) return;
  if (m_accumulatorStep > 0 && step != m_accumulatorStep) m_accumulator *= step / m_accumulatorStep;
  m_accumulatorStep = step;
}

}  // namespace vt
