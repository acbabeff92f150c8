#pragma once
// A full-screen tint flashed when the knight dies (red) or kills a boss (light grey). It is drawn
// over the scenery and behind the fighters, the sparks and the HUD, so the fallen knight and the
// bars stay readable in front of it; with reduced flashes it starts at low opacity. While it
// shows, objects on the "Light" layer are hidden. Gone when the knight revives and when a run
// starts (the run clears it).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

namespace vt {
class SpriteRenderer;
}

class MaskEffect : public vt::Component {
 public:
  static constexpr vt::Color s_defaultColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
  static constexpr vt::Color s_deadColor{1, 0, 0, 1};
  // Last of the scenery's layer: everything on "Character" and above draws in front.
  static constexpr const char* c_sortingLayer = "Default";
  static constexpr int c_sortingOrder = 30000;

  // Set up with the camera (CameraMgr's OnCameraInit).
  void Awake() override;
  void Init();
  void ShowMask(float _duration, bool _isDead);
  void SetActive(bool _active);
  void LateUpdate() override;
  void OnDestroy() override;
  vt::Color CurrentColor() const { return m_color; }
  bool Showing() const;

 private:
  void Apply();
  void FollowCamera();
  int m_lightLayer = -1;
  vt::Color m_color{0, 0, 0, 0};
  vt::SpriteRenderer* m_render = nullptr;
  vt::TweenHandle m_fade;
  vt::Subscription m_maskSub, m_reviveSub, m_cameraInitSub;
};
