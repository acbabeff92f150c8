#pragma once
// The scene's live camera impulses. Sources add impulses; listeners sum them. Impulses run on
// real (unscaled) time, so a shake keeps its pace through bullet time and a frozen time scale.
// Every impulse gets its own noise seed from the system's seed and a counter: a run replays
// exactly, and shakes never draw from the game's random stream.
#include <cstdint>
#include <vector>

#include "engine/camera/ImpulseDefinition.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace vt {

struct ImpulseEvent {
  float startTime = 0;  // real seconds (Time::unscaledTime)
  float duration = 0;   // real seconds, before the listener's duration scale
  Vec2 velocity{};
  ImpulseShape shape = ImpulseShape::Bump;
  ImpulseCurve curve;  // the custom envelope, copied when the shape is Custom
  std::uint32_t seed = 0;
};

class ImpulseSystem : public SceneSystem {
 public:
  // The longest a listener may stretch an impulse; older impulses are dropped.
  static constexpr float kMaxDurationScale = 8.0f;
  // Impulses kept at once; the oldest gives way.
  static constexpr std::size_t kMaxImpulses = 64;
  // Shudder speed of the noisy shapes, in noise cells per second at frequency gain 1.
  static constexpr float kNoiseRate = 24.0f;

  explicit ImpulseSystem(Scene& scene);

  void SetSeed(std::uint32_t seed) { m_seed = seed; m_counter = 0; }
  std::uint32_t seed() const { return m_seed; }

  // Adds an impulse starting at `startTime` (real seconds). Durations <= 0 are ignored.
  void Emit(const ImpulseDefinition& def, Vec2 velocity, float startTime);
  // The summed offset at real time `now`, heard with the given listener gains. Drops impulses that
  // can no longer be heard.
  Vec2 Evaluate(float now, float amplitudeGain, float frequencyGain, float durationScale);

  std::size_t activeCount() const { return m_events.size(); }
  std::int64_t emittedCount() const { return m_emitted; }
  void Clear() { m_events.clear(); }

  // Raised on every emitted impulse (the harness logs camera shakes).
  Event<const ImpulseEvent&> OnImpulse;

 private:
  std::vector<ImpulseEvent> m_events;
  std::uint32_t m_seed = 0x5EED;
  std::uint32_t m_counter = 0;
  std::int64_t m_emitted = 0;
};

}  // namespace vt
