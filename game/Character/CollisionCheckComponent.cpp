/*
 * Answers ground and wall questions with physics queries placed at two child points, and switches
 * the character's collider on or off. A check point that is not set gives the answer "nothing
 * there".
 */
#include "game/Character/CollisionCheckComponent.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

// Keeps plain pointers without owning them. IsWallFront and SetColliderActive depend on this call;
// IsGrounded does not.
void CollisionCheckComponent::Init(vt::Transform* trans, vt::Collider2D* collider) {
  m_trans = trans;
  m_col = collider;
  m_IsInit = true;
}

vt::Collider2D* CollisionCheckComponent::IsGrounded() const {
  vt::GameObject* g = GroundCheck.Get();
  if (!g) return nullptr;
  return vt::Physics2D::OverlapCircle(g->transform().position().xy(), GroudCheckRadius, GroundLayer);
}

vt::RaycastHit2D CollisionCheckComponent::Ray(vt::Vec2 dir) const {
  vt::GameObject* w = WallFrontCheck.Get();
  if (!w) return {};
  return vt::Physics2D::Raycast(w->transform().position().xy(), dir, WallCheckDis, GroundLayer);
}

vt::RaycastHit2D CollisionCheckComponent::IsWallFront() const {
  if (!m_trans) return {};
  // The facing is the x scale rounded to a whole number (halves to even), +1 or -1 here.
  const float r = std::nearbyint(m_trans->localScale().x);
  // With an x scale of -1 the ray goes left from the check point.
  return Ray({r, 0});
}

// Uses the component's own transform, so it works before Init.
vt::RaycastHit2D CollisionCheckComponent::IsWallRight() const { return Ray(transform().right()); }

void CollisionCheckComponent::SetColliderActive(bool v) {
  if (m_col) m_col->SetEnabled(v);
}
