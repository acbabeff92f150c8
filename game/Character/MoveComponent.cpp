/*
 * Reads and writes a body's velocity, facing and position through the rigidbody and transform
 * handed to Init. Every velocity setter ends in the one-vector SetVelocity, so its gate check
 * covers them all. Until Init supplies the pointers, getters return defaults and those setters do
 * nothing.
 */
#include "game/Character/MoveComponent.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"

void MoveComponent::Init(vt::Rigidbody2D* _rig, vt::Transform* _trans) {
  m_rig = _rig;
  m_trans = _trans;
  CanFilp = true;
  CanSetVelocity = true;
  FacingDir = 1;
}

vt::Vec2 MoveComponent::GetVelocity() const { return m_rig ? m_rig->velocity() : vt::Vec2{}; }

void MoveComponent::SetVelocity(vt::Vec2 v) {
  if (!CanSetVelocity || !m_rig) return;
  m_rig->SetVelocity(v);
}
void MoveComponent::SetXVelocity(float x) { SetVelocity({x, GetYVelocity()}); }
void MoveComponent::SetYVelocity(float y) { SetVelocity({GetXVelocity(), y}); }
void MoveComponent::AddXVelocity(float x) { SetVelocity({GetXVelocity() + x, GetYVelocity()}); }
void MoveComponent::AddYVelocity(float y) { SetVelocity({GetXVelocity(), GetYVelocity() + y}); }

// Only x is mirrored by the facing. Speed 10 along (3, 4) with facing -1 becomes (-3, 4), length
// 5, hence a velocity of (-6, 8).
void MoveComponent::SetVelocity(float speed, vt::Vec2 dir, int facing) {
  vt::Vec2 d{dir.x * static_cast<float>(facing), dir.y};
  if (d.Length() < 0.00001f) {
    SetVelocity(vt::Vec2{0, 0});
    return;
  }
  SetVelocity(d.Normalized() * speed);
}

void MoveComponent::Flip() {
  if (!CanFilp || !m_trans) return;
  FacingDir = -FacingDir;
  vt::Vec3 s = m_trans->localScale();
  // Taking the absolute value first keeps the width and makes the sign agree with FacingDir
  // whatever it was before.
  s.x = std::fabs(s.x) * static_cast<float>(FacingDir);
  m_trans->SetLocalScale(s);
}

// The input is compared with FacingDir directly, so it must be -1, 0 or 1.
void MoveComponent::FlipByXInput(int inputX) {
  if (inputX != 0 && inputX != FacingDir) Flip();
}

// The reverse of Flip: here the scale decides the facing, and an x scale of zero counts as left.
void MoveComponent::ResetFacingDir() {
  if (!m_trans) return;
  m_trans->SetLocalRotation(0);
  FacingDir = m_trans->localScale().x > 0 ? 1 : -1;
}

vt::Vec2 MoveComponent::Pos() const { return m_trans ? m_trans->position().xy() : vt::Vec2{}; }
void MoveComponent::SetPos(vt::Vec2 p) {
  if (m_trans) m_trans->SetPosition({p, 0});
}
vt::Vec3 MoveComponent::LocalScale() const { return m_trans ? m_trans->localScale() : vt::Vec3{1, 1, 1}; }
void MoveComponent::SetLocalScale(vt::Vec3 s) {
  if (m_trans) m_trans->SetLocalScale(s);
}
