/*
 * Finds and caches the scene's cameras, fires impulse shakes through them and runs the timed
 * battle zoom. A shake sets up the source and the listener, then fires. A forward zoom starts a
 * tween and a timer together, and the timer runs the callback and zooms back out. Both zoom
 * directions share one tween handle, so a new zoom replaces the one in progress.
 */
#include "game/Systems/CameraMgr.h"

#include "engine/camera/ImpulseListener.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/ComfortSettings.h"

void CameraMgr::Init() { OnCameraInit(); }

vt::Camera* CameraMgr::MainCamera() {
  // Looked up again when the reference is empty, so a lost camera is replaced on the next call.
  if (!m_camera) m_camera = vt::Camera::main();
  return m_camera.Get();
}

vt::VirtualCamera* CameraMgr::ActiveVirtualCamera() {
  if (!m_virtualCamera) m_virtualCamera = vt::VirtualCamera::Active(scene());
  return m_virtualCamera.Get();
}

vt::ImpulseListener* CameraMgr::Listener() {
  if (!m_impulseListener)
    if (vt::VirtualCamera* v = ActiveVirtualCamera()) m_impulseListener = v->gameObject().GetComponent<vt::ImpulseListener>();
  return m_impulseListener.Get();
}

float CameraMgr::OrthographicSize() {
  vt::VirtualCamera* v = ActiveVirtualCamera();
  return v ? v->orthographicSize() : c_orthoSize;
}

void CameraMgr::CameraShakeFromProfile(vt::ImpulseSource* source, const CameraShakeData* data) {
  if (!source || !data || !data->enabe) return;
  // The player's shake strength scales every shake; at 0 the camera does not move at all.
  const float strength = ComfortSettings::CameraShakeStrength();
  if (EventLog::Enabled())
    EventLog::Record("cameraShake", {{"source", source->gameObject().name()}, {"force", data->sourceImpactForce},
                                     {"duration", data->sourceImpactDuration}, {"strength", strength},
                                     {"amplitude", data->listenerAmplitude * strength}});
  if (strength <= 0) return;
  vt::ImpulseDefinition& def = source->impulseDefinition();
  def.impulseDuration = data->sourceImpactDuration;
  def.defaultVelocity = data->sourceDefalutVelocity;
  if (data->impulseShape != 0) {
    vt::ImpulseShape shape;
    vt::ImpulseShapeFromCode(data->impulseShape, shape);
    def.impulseShape = shape;
  } else {
    // A custom record only replaces the stored curve; the shape in use stays.
    std::vector<vt::ImpulseCurve::Key> keys;
    for (const CurveKey& k : data->sourceImpluseAnimCurve) keys.push_back({k.time, k.value});
    def.customImpulseShape.SetKeys(std::move(keys));
  }
  // The comfort strength scales the listener's amplitude, not the source's force: amplitude 2 at
  // strength 0.5 gives 1. The gains are set before the impulse is generated, so it starts with its
  // own tuning.
  if (vt::ImpulseListener* l = Listener()) {
    l->SetAmplitudeGain(data->listenerAmplitude * strength);
    l->SetFrequencyGain(data->listenerFrequently);
    l->SetDurationScale(data->listenerDuration);
  }
  source->GenerateImpulseWithForce(data->sourceImpactForce);
}

void CameraMgr::ZoomTo(float size, float duration) {
  // Two live tweens would both write the size each frame, so the old one is killed first. The new
  // one starts from the camera's current size, which avoids a jump when a zoom is interrupted.
  if (m_battleTween.IsActive()) m_battleTween.Kill(false);
  vt::VirtualCamera* v = ActiveVirtualCamera();
  if (!v) return;
  // The tween's functions hold a reference instead of the raw pointer, because the camera may go
  // away before the tween ends.
  vt::ObjectRef<vt::VirtualCamera> ref(v);
  m_battleTween = vt::Tweens()
                      .To([ref] { return ref ? ref->orthographicSize() : c_orthoSize; },
                          [ref](float s) { if (ref) ref->SetOrthographicSize(s); }, size, duration)
                      .SetEase(vt::Ease::Linear)
                      .SetUpdate(true)
                      .SetTarget(v);
}

vt::Routine CameraMgr::BattleTimer(std::function<void()> callback) {
  // The wait runs on real time, so a slowed game clock doesn't stretch it. Zooming from 8.4375 to
  // 6 takes 0.35 s, then the way back takes another 0.35 s.
  co_await vt::WaitRealtime(c_battleTweenDuration);
  // The handle is cleared before the callback, so a callback that starts a new forward zoom
  // doesn't stop the routine it is running in.
  m_battleTweenTimer = {};
  if (callback) callback();
  PlayForwardOrReverseBattleTween(false);
}

void CameraMgr::PlayForwardOrReverseBattleTween(bool forward, std::function<void()> callback) {
  if (!forward) {
    ZoomTo(c_orthoSize, c_battleTweenOverDuration);
    return;
  }
  ZoomTo(c_battleOrthographicSize, c_battleTweenDuration);
  // A timer left from an earlier zoom would pull the camera back out in the middle of this one.
  StopCoroutine(m_battleTweenTimer);  // the old callback is dropped
  m_battleTweenTimer = StartCoroutine(BattleTimer(std::move(callback)));
}

void CameraMgr::ResetCamera() {
  if (vt::ImpulseListener* l = Listener()) {
    l->SetAmplitudeGain(0);
    l->SetFrequencyGain(0);
    l->SetDurationScale(0);
  }
  OnCameraReset();
  // The tween must end before the size is set, or its next step would overwrite it.
  if (m_battleTween.IsActive()) m_battleTween.Kill(false);
  if (vt::VirtualCamera* v = ActiveVirtualCamera()) v->SetOrthographicSize(c_orthoSize);
}
