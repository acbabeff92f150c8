#pragma once
// Result of a ray query; false when nothing was hit.
#include "engine/core/Math.h"

namespace vt {

class Collider2D;
class Rigidbody2D;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Rigidbody2D* rigidbody = nullptr;  // the collider's body, null for a body-less collider
  Vec2 point{};
  Vec2 normal{};        // surface normal at the hit, facing the ray
  float distance = 0;   // from the origin along the ray
  float fraction = 0;   // distance / the ray length asked for
  explicit operator bool() const { return collider != nullptr; }
};

}  // namespace vt
