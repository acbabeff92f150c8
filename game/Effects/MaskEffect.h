#pragma once
// A full-screen tint flashed when the knight dies (red) or kills a boss (light grey). While it
// shows, objects on the "Light" layer are hidden. Gone when the knight revives and when a run
// starts (the run clears it).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

namespace vt {
class PostProcessVolume;
}

class MaskEffect : public vt::Component {
 public:
  static constexpr vt::Color s_defaultColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
  static constexpr vt::Color s_deadColor{1, 0, 0, 1};

  // Set up with the camera (CameraMgr's OnCameraInit).
  void Awake() override;
  void Init();
  void ShowMask(float _duration, bool _isDead);
  void SetActive(bool _active);
  void OnDestroy() override;
  vt::Color CurrentColor() const { return m_color; }

 private:
  vt::PostProcessVolume* Volume();
  void Apply();
  int m_lightLayer = -1;
  vt::Color m_color{0, 0, 0, 0};
  vt::TweenHandle m_fade;
  vt::Subscription m_maskSub, m_reviveSub, m_cameraInitSub;
};
