#pragma once
// Flashes a character's sprite when it is hit (hit colour) or healed (heal colour, twice as long).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

namespace vt {
class SpriteRenderer;
}

class HitEffect : public vt::Component {
 public:
  bool DisableEffect = false;
  vt::Color m_defalutColor{1, 1, 1, 1};
  vt::Color m_recoverColor{0.35f, 1, 0.45f, 1};
  static constexpr float c_endValue = 1, c_startValue = 0;
  static constexpr float c_duration = 0.2f;
  static constexpr float c_recoverDurationRatio = 2;
  static constexpr int c_startTweenEase = 12;  // out-quart
  static constexpr int c_endTweenEase = 11;    // in-quart

  void Start() override;
  void OnDestroy() override;
  void Hurt(bool _hurt);
  void SetHurtColor(bool _hurt);
  bool IsFlashing() const { return m_sq.IsActive(); }

 private:
  vt::SpriteRenderer* m_render = nullptr;
  vt::TweenHandle m_sq;
  bool m_isHurtColor = false;
  bool m_colorSet = false;
  vt::Subscription m_sub;
};
