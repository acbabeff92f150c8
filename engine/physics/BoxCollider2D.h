#pragma once
// An axis-aligned box in the object's local space (turns and scales with the transform).
#include "engine/physics/Collider2D.h"

namespace vt {

class BoxCollider2D : public Collider2D {
 public:
  explicit BoxCollider2D(Vec2 size = {1, 1}) : m_size(size) {}

  Vec2 size() const { return m_size; }
  void SetSize(Vec2 size) {
    if (size == m_size) return;
    m_size = size;
    MarkShapeDirty();
  }

 protected:
  Shape BuildShape(const Affine2D& toFrame) const override { return MakeBox(toFrame, m_size); }

 private:
  Vec2 m_size;
};

}  // namespace vt
