#pragma once
// Hears the scene's impulses and turns them into a camera offset. Lives on the virtual camera,
// which adds the offset after its follow. The gains apply to every impulse still running, so the
// last settings win. Real time: the offset moves on during bullet time.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace vt {

class ImpulseListener : public Component {
 public:
  // Scales the offset; 0 silences every impulse.
  float amplitudeGain() const { return m_amplitudeGain; }
  void SetAmplitudeGain(float g) { m_amplitudeGain = g; }
  // Scales how fast the noisy shapes (explosion, rumble) shudder.
  float frequencyGain() const { return m_frequencyGain; }
  void SetFrequencyGain(float g) { m_frequencyGain = g < 0 ? 0 : g; }
  // Stretches each impulse: 1 plays it for its own duration, 0 drops it. Clamped to 0..8.
  float durationScale() const { return m_durationScale; }
  void SetDurationScale(float s);

  // The summed offset at the current real time (world units). Zero while disabled.
  Vec2 Offset();

 private:
  float m_amplitudeGain = 1;
  float m_frequencyGain = 1;
  float m_durationScale = 1;
};

}  // namespace vt
