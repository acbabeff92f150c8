#pragma once
// Emits camera impulses into its scene's ImpulseSystem. Each character carries one; game code
// tunes the definition per hit and then emits.
#include "engine/camera/ImpulseDefinition.h"
#include "engine/core/Component.h"

namespace vt {

class ImpulseSource : public Component {
 public:
  ImpulseDefinition& impulseDefinition() { return m_definition; }
  const ImpulseDefinition& impulseDefinition() const { return m_definition; }

  // defaultVelocity * force of the definition.
  void GenerateImpulse();
  // defaultVelocity * force.
  void GenerateImpulseWithForce(float force);
  // An impulse along `velocity` (world units); starts now, on real time.
  void GenerateImpulseWithVelocity(Vec2 velocity);

 private:
  ImpulseDefinition m_definition;
};

}  // namespace vt
