#pragma once
// A pooled burst of particles for one effect kind. It goes back to its pool once its particles
// have stopped.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/Systems/FeedbackArgs.h"

namespace vt {
class ParticleSystem;
}

class ParticleEffect : public vt::Component {
 public:
  bool IsPlaying = false;
  // Name of an atlas flip-book ("fx/hit_spark") played once on the "Flash" child, on real time.
  std::string flashAnimation;

  void Init(const EffectArgs& _effectArgs, vt::Vec3 _pos);
  void Update() override;
  // Stops the particle system at once (pool hand-out resets to this).
  virtual void StopParticles();
  vt::ParticleSystem* PS();
  const EffectArgs& GetEffectArgs() const { return m_effectArgs; }

 private:
  bool FlashDone() const;
  vt::ObjectRef<vt::ParticleSystem> m_ps;
  vt::ObjectRef<vt::GameObject> m_flash;
  float m_flashTime = -1;
  EffectArgs m_effectArgs;
};
