/*
 * Animates a ring by writing its centre and its distance into the settings of the scene's
 * post-process volume. Awake ties the component to the camera's init and reset events, and Init
 * hooks the player's parry event and clears the ring. CreateWaveEffect starts a ring and keeps the
 * object active while it grows; Finish then deactivates the object and writes the off value.
 */
#include "game/Effects/ShockWaveEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/tween/Tweens.h"
#include "game/Character/CharacterBase.h"
#include "game/Systems/CameraMgr.h"

namespace {
constexpr const char* kDistance = "_WaveDistanceFromCenter";
constexpr const char* kCenter = "_RingSpawnPosition";
}  // namespace

// Looks the volume up by tag on each call instead of keeping a pointer. The result is null when
// the tagged object or its volume is absent, so callers check it.
vt::PostProcessVolume* ShockWaveEffect::Volume() {
  vt::GameObject* go = scene().FindWithTag("GlobalVolumeSetting");
  return go ? go->GetComponentInChildren<vt::PostProcessVolume>(true) : nullptr;
}

void ShockWaveEffect::Awake() {
  CameraMgr* cm = CameraMgr::Instance();
  if (!cm) return;
  m_cameraInitSub = cm->OnCameraInit.Subscribe([this] { Init(); });
  m_cameraResetSub = cm->OnCameraReset.Subscribe([this] { ResetEffect(); });
}

void ShockWaveEffect::Init() {
  vt::GameObject* player = scene().FindWithTag("Player");
  if (!player) return;
  if (auto* c = player->GetComponent<CharacterBase>())
    m_parrySub = c->OnParryEvent.Subscribe([this](vt::Vec3 p) { CreateWaveEffect(p); });
  ResetEffect();
}

void ShockWaveEffect::Finish() {
  m_tween = {};
  gameObject().SetActive(false);
  // The ring is off below the start radius; the shader treats c_startValue as "just born".
  if (vt::PostProcessVolume* v = Volume()) v->settings.SetFloat(kDistance, vt::PostProcessSettings::kShockWaveOff);
}

void ShockWaveEffect::ResetEffect() {
  if (m_tween.IsActive()) m_tween.Kill(false);
  // Called even when no tween was active, so that Init also leaves the ring off; running Finish
  // twice gives the same result.
  Finish();
}

void ShockWaveEffect::CreateWaveEffect(vt::Vec3 worldPos) {
  vt::Camera* cam = vt::Camera::main();
  vt::PostProcessVolume* v = Volume();
  if (!cam || !v) return;
  // The old tween has to end before the new ring is set up: its kill callback runs Finish, which
  // would deactivate the object and overwrite the start value.
  if (m_tween.IsActive()) m_tween.Kill(false);
  // The centre is converted once, so the ring keeps its place on the screen if the camera moves
  // meanwhile.
  const vt::Vec3 vp = cam->WorldToViewportPoint(worldPos);
  v->settings.SetVector(kCenter, {vp.x, vp.y});
  gameObject().SetActive(true);
  v->settings.SetFloat(kDistance, c_startValue);
  vt::ObjectRef<vt::PostProcessVolume> ref(v);
  vt::ObjectRef<ShockWaveEffect> self(this);
  auto done = [self] { if (ShockWaveEffect* s = self.Get()) s->Finish(); };
  m_tween = vt::Tweens()
                .To([ref] { return ref ? ref->settings.GetFloat(kDistance) : c_endValue; },
                    [ref](float d) { if (ref) ref->settings.SetFloat(kDistance, d); }, c_endValue, c_tweenDuration)
                .SetEase(vt::Ease::InExpo)
                .SetUpdate(true)
                .OnComplete(done)
                .OnKill(done);
}

void ShockWaveEffect::OnDestroy() {
  m_parrySub.Reset();
  m_cameraInitSub.Reset();
  m_cameraResetSub.Reset();
  if (m_tween.IsActive()) m_tween.Kill(false);
}
