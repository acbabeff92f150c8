/*
 * Each emit method narrows down to the velocity one, which stamps the impulse with the unscaled
 * clock, the same clock the listener evaluates against.
 */
#include "engine/camera/ImpulseSource.h"

#include "engine/camera/ImpulseSystem.h"
#include "engine/core/Time.h"

namespace vt {

void ImpulseSource::GenerateImpulse() { GenerateImpulseWithForce(m_definition.force); }

void ImpulseSource::GenerateImpulseWithForce(float force) {
  GenerateImpulseWithVelocity(m_definition.defaultVelocity * force);
}

void ImpulseSource::GenerateImpulseWithVelocity(Vec2 velocity) {
  if (IsDestroyed()) return;
  scene().GetSystem<ImpulseSystem>().Emit(m_definition, velocity, Time::unscaledTime());
}

}  // namespace vt
