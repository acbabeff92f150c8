/*
 * Passes this listener's gains and the unscaled clock to the scene's ImpulseSystem, which sums the
 * running impulses afresh on each call, so a changed gain counts at once.
 */
#include "engine/camera/ImpulseListener.h"

#include <algorithm>

#include "engine/camera/ImpulseSystem.h"
#include "engine/core/Time.h"

namespace vt {

void ImpulseListener::SetDurationScale(float s) {
  m_durationScale = s > 0 ? std::min(s, ImpulseSystem::kMaxDurationScale) : 0.0f;  // NaN reads as 0
}

Vec2 ImpulseListener::Offset() {
  if (!isActiveAndEnabled()) return {};
  return scene().GetSystem<ImpulseSystem>().Evaluate(Time::unscaledTime(), m_amplitudeGain, m_frequencyGain,
                                                      m_durationScale);
}

}  // namespace vt
