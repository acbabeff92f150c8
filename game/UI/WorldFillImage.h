#pragma once
// A horizontal fill drawn in the world: its sprite pivots on its left edge and the object's
// width scales with the fill amount (0..1). Works without art: the amount is kept either way.
#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

class WorldFillImage : public vt::Component {
 public:
  float fillAmount() const { return m_fill; }
  void SetFillAmount(float v) {
    m_fill = std::clamp(v, 0.0f, 1.0f);
    vt::Vec3 s = transform().localScale();
    s.x = m_fill;
    transform().SetLocalScale(s);
  }

 private:
  float m_fill = 1;
};
