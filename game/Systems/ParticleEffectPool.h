#pragma once
#include "game/Systems/ParticleEffect.h"
#include "game/Foundation/BasePool.h"

// Hands out effects stopped, not playing and at scale 1, whatever state they came back in.
class ParticleEffectPool : public BasePool<ParticleEffect> {
 protected:
  void OnGetPoolItem(ParticleEffect* _obj) override {
    _obj->StopParticles();
    _obj->IsPlaying = false;
    _obj->transform().SetLocalScale({1, 1, 1});
    BasePool<ParticleEffect>::OnGetPoolItem(_obj);
  }
};
