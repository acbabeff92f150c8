#pragma once
// The light that goes with the flash of starting, restarting or leaving a run: a warm veil over
// every screen, fading to nothing over the flash's own 0.2 s. The aberration alone is a few pixels
// at the corners and reads as nothing on a phone. Kept low with reduced flashes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"

namespace vt {
class UIImage;
}

class ScreenFlash : public vt::Component {
 public:
  static constexpr vt::Color c_color{1.0f, 0.93f, 0.78f, 1};  // warm, never a pure white
  static constexpr float c_alpha = 0.45f;

  // Set with the scene: the veil stretched over the canvas, hidden until a flash.
  void SetVeil(vt::UIImage* veil);

  // Plays one flash of `duration` seconds of real time, replacing a running one.
  void Play(float duration);
  float Alpha() const;
  void OnDestroy() override;

 private:
  void SetAlpha(float a);
  vt::ObjectRef<vt::UIImage> img_veil;
  vt::TweenHandle m_fade;
};
