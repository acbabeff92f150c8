/*
 * Runs one pooled particle burst from start to return. Init stores the arguments, places and
 * scales the object, restarts the particles and, when a flip-book name and a "Flash" child both
 * exist, arms the flash timer. Update then advances the flash and polls the particles, and once
 * both are over it hands the object back to PoolMgr under the effect type kept from Init.
 */
#include "game/Systems/ParticleEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/PoolMgr.h"

vt::ParticleSystem* ParticleEffect::PS() {
  if (!m_ps) m_ps = gameObject().GetComponentInChildren<vt::ParticleSystem>(true);
  return m_ps.Get();
}

void ParticleEffect::StopParticles() {
  if (vt::ParticleSystem* ps = PS()) ps->Stop(true);
}

void ParticleEffect::Init(const EffectArgs& args, vt::Vec3 pos) {
  m_effectArgs = args;
  transform().SetPosition(pos);
  transform().SetLocalScale({args.scale, args.scale, args.scale});
  if (vt::ParticleSystem* ps = PS()) {
    ps->Stop(true);
    ps->Play();
  }
  m_flash = gameObject().FindChild("Flash");
  // -1 means no flash is pending, so FlashDone is true at once and the particles alone decide when
  // the effect ends.
  m_flashTime = flashAnimation.empty() || !m_flash ? -1 : 0;
  if (vt::GameObject* f = m_flash.Get()) {
    f->SetActive(m_flashTime >= 0);
    f->transform().SetLocalRotation(vt::Random::Range(0.0f, 360.0f));  // no two sparks alike
  }
  IsPlaying = true;
  if (EventLog::Enabled())
    EventLog::Record("spark", {{"type", static_cast<int>(args.effectType)}, {"x", static_cast<double>(pos.x)}, {"y", static_cast<double>(pos.y)}});
}

bool ParticleEffect::FlashDone() const { return m_flashTime < 0; }

void ParticleEffect::Update() {
  if (!IsPlaying) return;
  if (m_flashTime >= 0) {
    m_flashTime += vt::Time::unscaledDeltaTime();
    const vt::AtlasAnimation* a = vt::SpriteLibrary::FindAnimation(flashAnimation);
    vt::GameObject* f = m_flash.Get();
    if (!a || !f || m_flashTime >= a->Length()) {
      m_flashTime = -1;
      if (f) f->SetActive(false);
    } else if (auto* r = f->GetComponent<vt::SpriteRenderer>()) {
      // Walks the frames by subtracting durations: with frames of 0.05 s each, a time of 0.12
      // leaves 0.02 after two frames, so the third is drawn.
      float t = m_flashTime;
      for (const auto& fr : a->frames) {
        if (t < fr.duration) {
          r->SetSprite(fr.frame);
          break;
        }
        t -= fr.duration;
      }
    }
  }
  vt::ParticleSystem* ps = PS();
  if ((ps && ps->IsAlive()) || !FlashDone()) return;
  // Cleared before the release so that a further Update returns early instead of releasing the
  // same object twice.
  IsPlaying = false;
  if (PoolMgr* pools = PoolMgr::Instance()) pools->ReleaseParticleEffect(this, m_effectArgs.effectType);
}
