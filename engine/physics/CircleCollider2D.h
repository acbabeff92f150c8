#pragma once
// A circle in the object's local space; the radius follows the larger scale axis.
#include "engine/physics/Collider2D.h"

namespace vt {

class CircleCollider2D : public Collider2D {
 public:
  explicit CircleCollider2D(float radius = 0.5f) : m_radius(radius) {}

  float radius() const { return m_radius; }
  void SetRadius(float radius) {
    if (radius == m_radius) return;
    m_radius = radius;
    MarkShapeDirty();
  }

 protected:
  Shape BuildShape(const Affine2D& toFrame) const override { return MakeCircle(toFrame, m_radius); }

 private:
  float m_radius;
};

}  // namespace vt
