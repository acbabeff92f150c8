#pragma once
// The dissolve of a dead neutral creature: a copy of its body, drawn with the dissolve material,
// that burns away (across, or sweeping down) over 1.5 s and then removes itself.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

namespace vt {
class SpriteRenderer;
class Transform;
}  // namespace vt

class DisappearEffect : public vt::Component {
 public:
  static constexpr float c_tweenDuraiton = 1.5f;
  static constexpr int c_tweenEase = 1;  // linear
  static constexpr float c_tweenEndValue = 1.1f;

  // Colour of the burning edge.
  vt::Color m_defalutColor{1.0f, 0.82f, 0.42f, 1};

  void Awake() override;
  void OnDestroy() override;
  // Takes the place, facing, tint and drawing order of `_render` on `_trans`, then starts the
  // dissolves asked for. The sprite drawn is this effect's own.
  void Init(vt::SpriteRenderer* _render, vt::Transform* _trans, bool _dissoloveTween, bool _verticalDissolveTween);

  float DissolveAmount() const;
  float VerticalDissolve() const;
  bool IsDestroyed() const { return m_isDestroy; }

 private:
  void DestroySelf();

  vt::SpriteRenderer* m_render = nullptr;
  vt::TweenHandle m_dissolve, m_vertical;
  bool m_isDestroy = false;
};
