#pragma once
// A screen-space ring where a parry or a clash happens, drawn by the post-processing chain.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

namespace vt {
class PostProcessVolume;
}

class ShockWaveEffect : public vt::Component {
 public:
  static constexpr float c_tweenDuration = 0.35f;
  static constexpr int c_ease = 17;  // in-expo
  static constexpr float c_startValue = 0.1f;
  static constexpr float c_endValue = 1.0f;

  // Follows the camera's set-up (Init) and reset (ResetEffect).
  void Awake() override;
  void Init();
  void ResetEffect();
  void CreateWaveEffect(vt::Vec3 _worldPos);
  void OnDestroy() override;
  bool IsWaving() const { return m_tween.IsActive(); }

 private:
  vt::PostProcessVolume* Volume();
  void Finish();
  vt::TweenHandle m_tween;
  vt::Subscription m_parrySub, m_cameraInitSub, m_cameraResetSub;
};
