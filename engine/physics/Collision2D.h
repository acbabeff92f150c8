#pragma once
// What a component learns about a solid contact. Named from the receiver's point of view:
// `collider` is the incoming (other) collider, `otherCollider` the receiver's own one.
#include <array>

#include "engine/core/Math.h"
#include "engine/physics/Collider2D.h"

namespace vt {

class Rigidbody2D;

struct Collision2D {
  static constexpr int kMaxContacts = 2;

  Collider2D* collider = nullptr;         // the incoming collider
  Collider2D* otherCollider = nullptr;    // the receiver's own collider
  Rigidbody2D* rigidbody = nullptr;       // the incoming collider's body (null when it has none)
  Rigidbody2D* otherRigidbody = nullptr;  // the receiver's body
  std::array<Vec2, kMaxContacts> points{};  // world contact points
  int contactCount = 0;                     // 0 in exit callbacks
  // Points from `collider` toward `otherCollider`: (0, 1) for a receiver landing on the ground.
  Vec2 normal{};
  // Velocity of the incoming body relative to the receiver's, taken as the contact began.
  Vec2 relativeVelocity{};

  Vec2 point() const { return contactCount > 0 ? points[0] : Vec2{}; }
  GameObject& gameObject() const { return collider->gameObject(); }
};

}  // namespace vt
