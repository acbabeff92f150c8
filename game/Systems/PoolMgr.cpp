/*
 * Builds the pools and routes each borrow and return to the right one. Init creates one holder
 * object per pool under this manager, gives it its template and sizes, and records the effect
 * pools by kind. The Get and Release methods then look a pool up; before Init has run, Get yields
 * null and Release does nothing.
 */
#include "game/Systems/PoolMgr.h"

#include "game/Foundation/MyDebug.h"

// Init reads this table with at(), which throws for a missing key, so a new effect kind needs a
// row here as well.
const std::map<E_EffectType, PoolSizes> PoolMgr::s_psPoolInitDic = {
    {E_EffectType::AttackEffect, {1, 4, 1}}, {E_EffectType::ParryEffect, {1, 2, 1}},
    {E_EffectType::ShieldEffect, {2, 2, 1}}, {E_EffectType::HurtEffect, {2, 5, 2}},
    {E_EffectType::DeadEffect, {2, 5, 2}},
};

template <class P>
P* PoolMgr::CreatePool(const std::string& name) {
  vt::GameObject* holder = scene().CreateGameObject("Pool_" + name, &gameObject());
  holder->transform().SetLocalPosition({0, 0, 0});
  holder->transform().SetLocalRotation(0);
  return holder->AddComponent<P>();
}

void PoolMgr::Init() {
  m_shadowPool = CreatePool<ShadowPool>("Shadow");
  m_shadowPool->Init(m_shadowPrefab, c_shadowPoolSizes.defaultSize, c_shadowPoolSizes.maxSize,
                     c_shadowPoolSizes.preloadSize, true);
  m_psEffectPoolDic.clear();
  // Relies on the kinds being numbered from 0 without gaps up to Count, because the same index
  // also picks the template.
  for (int i = 0; i < static_cast<int>(E_EffectType::Count); ++i) {
    auto kind = static_cast<E_EffectType>(i);
    const PoolSizes& sizes = s_psPoolInitDic.at(kind);
    auto* pool = CreatePool<ParticleEffectPool>("ParticleEffect");
    // A template list shorter than the enum gives the remaining kinds a null template rather than
    // reading past its end.
    vt::Scene::Template t = i < static_cast<int>(m_particleEffectPrefabList.size()) ? m_particleEffectPrefabList[i] : nullptr;
    pool->Init(t, sizes.defaultSize, sizes.maxSize, sizes.preloadSize, true);
    m_psEffectPoolDic[kind] = pool;
  }
  MyDebug::LogDebug("PoolMgr: shadow and particle-effect pools ready");
}

Shadow* PoolMgr::GetShadow() { return m_shadowPool ? m_shadowPool->Get() : nullptr; }

void PoolMgr::ReleaseShadow(Shadow* _shadow) {
  if (m_shadowPool) m_shadowPool->Release(_shadow);
}

ParticleEffectPool* PoolMgr::ParticlePoolOf(E_EffectType t) const {
  auto it = m_psEffectPoolDic.find(t);
  return it == m_psEffectPoolDic.end() ? nullptr : it->second;
}

ParticleEffect* PoolMgr::GetParticleEffect(E_EffectType _effectType) {
  ParticleEffectPool* p = ParticlePoolOf(_effectType);
  return p ? p->Get() : nullptr;
}

void PoolMgr::ReleaseParticleEffect(ParticleEffect* _particleEffect, E_EffectType _effectType) {
  if (ParticleEffectPool* p = ParticlePoolOf(_effectType)) p->Release(_particleEffect);
}
