#include "game/Effects/MaskEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/tween/Tweens.h"
#include "game/Character/CharacterBase.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/CameraMgr.h"

vt::PostProcessVolume* MaskEffect::Volume() {
  vt::GameObject* go = scene().FindWithTag("GlobalVolumeSetting");
  return go ? go->GetComponentInChildren<vt::PostProcessVolume>(true) : nullptr;
}

void MaskEffect::Apply() {
  if (vt::PostProcessVolume* v = Volume()) v->settings.maskColor = gameObject().activeSelf() ? m_color : vt::Color{0, 0, 0, 0};
}

void MaskEffect::Awake() {
  if (CameraMgr* cm = CameraMgr::Instance()) m_cameraInitSub = cm->OnCameraInit.Subscribe([this] { Init(); });
}

void MaskEffect::Init() {
  m_lightLayer = vt::Layers::NameToLayer("Light");
  vt::GameObject* player = scene().FindWithTag("Player");
  if (!player) return;
  auto* c = player->GetComponent<CharacterBase>();
  if (!c) return;
  m_maskSub = c->OnMaskEffectEvent.Subscribe([this](float d, bool dead) { ShowMask(d, dead); });
  SetActive(false);
  m_reviveSub = c->OnReviveEvent.Subscribe([this] { SetActive(false); });
}

void MaskEffect::SetActive(bool active) {
  gameObject().SetActive(active);
  if (vt::Camera* cam = vt::Camera::main(); cam && m_lightLayer >= 0) {
    if (active) cam->cullingMask &= ~vt::Layers::Bit(m_lightLayer);
    else cam->cullingMask |= vt::Layers::Bit(m_lightLayer);
  }
  if (!active && m_fade.IsActive()) m_fade.Kill(false);
  Apply();
}

void MaskEffect::ShowMask(float duration, bool isDead) {
  m_color = isDead ? s_deadColor : s_defaultColor;
  if (m_fade.IsActive()) m_fade.Kill(false);
  vt::ObjectRef<MaskEffect> self(this);
  m_fade = vt::Tweens()
               .To([self] { return self ? self->m_color.a : 0.0f; },
                   [self](float a) {
                     if (MaskEffect* m = self.Get()) {
                       m->m_color.a = a;
                       m->Apply();
                     }
                   },
                   0.0f, duration)
               .SetEase(vt::Ease::InQuart)
               .SetUpdate(true)
               .OnComplete([self] { if (MaskEffect* m = self.Get()) m->SetActive(false); });
  SetActive(true);
  if (EventLog::Enabled()) EventLog::Record("mask", {{"color", isDead ? "red" : "grey"}, {"duration", static_cast<double>(duration)}});
}

void MaskEffect::OnDestroy() {
  m_maskSub.Reset();
  m_reviveSub.Reset();
  m_cameraInitSub.Reset();
  if (m_fade.IsActive()) m_fade.Kill(false);
}
