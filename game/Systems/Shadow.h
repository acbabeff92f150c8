#pragma once
// A pooled after-image: a copy of a sprite that fades out (dash trails, parry and clash echoes).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"
#include "game/Foundation/IRecycle.h"
#include "game/Systems/FeedbackArgs.h"

namespace vt {
class SpriteRenderer;
}

class Shadow : public vt::Component, public IRecycle {
 public:
  // `_scale` other than (1,1,1) starts the echo larger and shrinks it on real time while it fades.
  void Init(const ShadowArgs& _args, const vt::SpriteRenderer* _render, vt::Vec3 _pos, int _facingDir,
            float _rotation = 0, vt::Vec3 _scale = {1, 1, 1});
  void SetRecycle() override;
  // Stops every value animation running on its sprite and transform (pool hand-out).
  virtual void KillTweens();
  vt::SpriteRenderer* Render();

 private:
  vt::ObjectRef<vt::SpriteRenderer> m_render;
  vt::TweenHandle m_fade, m_shrink;
  float m_shrinkFactor = 1;
};
