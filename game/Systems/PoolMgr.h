/*
 * Gives game code one place to borrow and return after-images and particle effects. The templates
 * must be filled in before Init, which passes them to the pools it creates. An effect has to come
 * back with the kind it was borrowed under, since that kind alone selects the pool.
 */
#pragma once
// Owns the after-image pool and one particle-effect pool per effect kind.
#include <map>
#include <string>
#include <vector>

#include "game/Foundation/MonoSingleTon.h"
#include "game/Systems/ParticleEffectPool.h"
#include "game/Systems/ShadowPool.h"


struct PoolSizes {
  int defaultSize;
  int maxSize;
  int preloadSize;
};

class PoolMgr : public MonoSingleTon<PoolMgr> {
 public:
  // Templates, set when the scene is assembled.
  vt::Scene::Template m_shadowPrefab;
  std::vector<vt::Scene::Template> m_particleEffectPrefabList;  // indexed by E_EffectType 0..4

  static const std::map<E_EffectType, PoolSizes> s_psPoolInitDic;
  static constexpr PoolSizes c_shadowPoolSizes{4, 8, 4};

  void Init();
  Shadow* GetShadow();
  void ReleaseShadow(Shadow* _shadow);
  ParticleEffect* GetParticleEffect(E_EffectType _effectType);
  void ReleaseParticleEffect(ParticleEffect* _particleEffect, E_EffectType _effectType);

  ShadowPool* ShadowPoolOf() const { return m_shadowPool; }
  ParticleEffectPool* ParticlePoolOf(E_EffectType t) const;

 private:
  // Defined in PoolMgr.cpp, so it can only be instantiated there.
  template <class P>
  P* CreatePool(const std::string& name);

  // Null until Init; the pool is a component on a child object.
  ShadowPool* m_shadowPool = nullptr;
  std::map<E_EffectType, ParticleEffectPool*> m_psEffectPoolDic;
};
