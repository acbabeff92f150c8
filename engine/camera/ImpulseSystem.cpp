/*
 * Keeps emitted impulses in the order they arrive and, on each evaluation, first prunes the
 * expired ones and then sums what the rest contribute at that moment.
 */
#include "engine/camera/ImpulseSystem.h"

#include <algorithm>

namespace vt {

ImpulseSystem::ImpulseSystem(Scene&) { m_events.reserve(16); }

void ImpulseSystem::Emit(const ImpulseDefinition& def, Vec2 velocity, float startTime) {
  if (!(def.impulseDuration > 0)) return;
  if (m_events.size() >= kMaxImpulses) m_events.erase(m_events.begin());
  ImpulseEvent& e = m_events.emplace_back();
  e.startTime = startTime;
  e.duration = def.impulseDuration;
  e.velocity = velocity;
  e.shape = def.impulseShape;
  if (e.shape == ImpulseShape::Custom) e.curve = def.customImpulseShape;
  e.seed = m_seed * 0x9E3779B9u + (++m_counter) * 0x7F4A7C15u;
  ++m_emitted;
  OnImpulse.Invoke(e);
}

Vec2 ImpulseSystem::Evaluate(float now, float amplitudeGain, float frequencyGain, float durationScale) {
  // Pruning uses the longest allowed stretch, not this caller's, so a listener with a larger
  // duration scale can still hear the impulse: one of 0.2 s stays listed for 1.6 s.
  std::erase_if(m_events, [now](const ImpulseEvent& e) { return now - e.startTime >= e.duration * kMaxDurationScale; });
  durationScale = std::clamp(durationScale, 0.0f, kMaxDurationScale);
  if (amplitudeGain == 0 || durationScale <= 0) return {};
  Vec2 sum{};
  for (const ImpulseEvent& e : m_events) {
    const float age = now - e.startTime;
    const float length = e.duration * durationScale;
    // The clocks are float sums of frame times: an impulse is over within 10 us of its end.
    if (age < 0 || age + 1e-5f >= length) continue;
    const ImpulseSample s = SampleImpulseShape(e.shape, e.curve, age / length, age * kNoiseRate * frequencyGain, e.seed);
    // The velocity turned a quarter circle at the same length: (0, -1) gives (1, 0).
    const Vec2 across{-e.velocity.y, e.velocity.x};
    sum += e.velocity * s.along + across * s.across;
  }
  return sum * amplitudeGain;
}

}  // namespace vt
