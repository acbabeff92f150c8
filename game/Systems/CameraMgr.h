#pragma once
// Camera feedback for combat: impulse shakes tuned per hit and the short battle zoom on a parry,
// a held parry or a perfect dash. The screen overlays it carries (the shock wave, the mask) follow
// its set-up and its reset.
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"
#include "game/Foundation/MonoSingleTon.h"
#include "game/Systems/FeedbackArgs.h"

namespace vt {
class Camera;
class VirtualCamera;
class ImpulseListener;
class ImpulseSource;
}  // namespace vt

class CameraMgr : public MonoSingleTon<CameraMgr> {
 public:
  static constexpr float c_orthoSize = 8.4375f;
  static constexpr float c_battleOrthographicSize = 6.0f;
  static constexpr float c_battleTweenDuration = 0.35f;
  static constexpr float c_battleTweenOverDuration = 0.35f;
  static constexpr int c_battleTweenEase = 1;  // linear

  // Raised by Init (at boot) and by ResetCamera (between runs), for the overlays on the camera.
  vt::Event<> OnCameraInit;
  vt::Event<> OnCameraReset;

  void Init();
  void CameraShakeFromProfile(vt::ImpulseSource* _impulseSource, const CameraShakeData* _shakeData);
  void PlayForwardOrReverseBattleTween(bool _isForward, std::function<void()> _callback = nullptr);
  void ResetCamera();

  vt::Camera* MainCamera();
  vt::VirtualCamera* ActiveVirtualCamera();
  vt::ImpulseListener* Listener();
  float OrthographicSize();

 private:
  vt::Routine BattleTimer(std::function<void()> callback);
  void ZoomTo(float size, float duration);

  vt::ObjectRef<vt::Camera> m_camera;
  vt::ObjectRef<vt::VirtualCamera> m_virtualCamera;
  vt::ObjectRef<vt::ImpulseListener> m_impulseListener;
  vt::TweenHandle m_battleTween;
  vt::RoutineHandle m_battleTweenTimer;
};
