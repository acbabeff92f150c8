#pragma once
// A pooled burst of particles for one effect kind. It goes back to its pool once its particles
// have stopped.
#include <functional>

#include "engine/core/Component.h"
#include "game/Character/E_EffectType.h"

class ParticleEffect : public vt::Component {
 public:
  E_EffectType effectType = E_EffectType::None;
  bool IsPlaying = false;

  // Stops the particle system at once (pool hand-out resets to this).
  virtual void StopParticles() {}
};
