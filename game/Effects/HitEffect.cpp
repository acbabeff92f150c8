/*
 * Drives two shader values on its object's sprite: a tint colour, and an amount that a two-part
 * tween raises and lowers again. Start subscribes to the character's hurt event, whose flag
 * chooses between the hit and the heal colour, and each event restarts the flash from
 * c_startValue. DisableEffect is read in Start as well as in Hurt, so setting it before the start
 * also prevents the subscription.
 */
#include "game/Effects/HitEffect.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/Character/CharacterBase.h"
#include "game/Systems/ComfortSettings.h"

void HitEffect::Start() {
  if (DisableEffect) return;
  if (auto* c = gameObject().GetComponent<CharacterBase>()) m_sub = c->OnHurtEvent.Subscribe([this](bool h) { Hurt(h); });
  m_render = gameObject().GetComponent<vt::SpriteRenderer>();
  SetHurtColor(true);
}

void HitEffect::OnDestroy() {
  m_sub.Reset();
  if (m_sq.IsActive()) m_sq.Kill(false);
}

void HitEffect::SetHurtColor(bool hurt) {
  if (!m_render) return;
  // m_colorSet forces the first write: m_isHurtColor starts false, so a first heal would otherwise
  // look already applied.
  if (hurt && (!m_isHurtColor || !m_colorSet)) {
    m_render->SetColor("_HitEffectColor", m_defalutColor);
    m_isHurtColor = true;
  } else if (!hurt && (m_isHurtColor || !m_colorSet)) {
    m_render->SetColor("_HitEffectColor", m_recoverColor);
    m_isHurtColor = false;
  }
  m_colorSet = true;
}

void HitEffect::Hurt(bool hurt) {
  if (DisableEffect || !m_render) return;
  SetHurtColor(hurt);
  if (m_sq.IsActive()) m_sq.Kill(false);
  // Length of each half: a hit takes 0.2 s up and 0.2 s down, a heal 0.4 s each way, 0.8 s in all.
  const float d = hurt ? c_duration : c_duration * c_recoverDurationRatio;
  vt::ObjectRef<vt::SpriteRenderer> r(m_render);
  auto get = [r] { return r ? r->GetFloat("_HitEffectAmount") : 0.0f; };
  auto set = [r](float v) { if (r) r->SetFloat("_HitEffectAmount", v); };
  vt::TweenManager& tw = vt::Tweens();
  m_render->SetFloat("_HitEffectAmount", c_startValue);
  vt::Sequence sq = tw.CreateSequence();
  // Reduced flashes: the sprite only tints part of the way.
  sq.Append(tw.To(get, set, c_endValue * ComfortSettings::FlashScale(), d).SetEase(vt::Ease::OutQuart));
  sq.Append(tw.To(get, set, c_startValue, d).SetEase(vt::Ease::InQuart));
  sq.SetUpdate(true);
  vt::ObjectRef<HitEffect> self(this);
  sq.OnKill([self] { if (HitEffect* h = self.Get()) h->m_sq = {}; });
  m_sq = sq;
}
