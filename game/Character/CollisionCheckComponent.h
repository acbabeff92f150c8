#pragma once
// The two geometric questions states ask: is the character on the ground, and is there a wall in
// front of it. Probed against GroundLayer.
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/physics/RaycastHit2D.h"

namespace vt {
class Collider2D;
class Transform;
class GameObject;
}  // namespace vt

class CollisionCheckComponent : public vt::Component {
 public:
  // Authored with the scene object.
  vt::LayerMask GroundLayer = 0;
  vt::ObjectRef<vt::GameObject> GroundCheck;  // child point at the feet
  float GroudCheckRadius = 0.1f;
  vt::ObjectRef<vt::GameObject> WallFrontCheck;
  float WallCheckDis = 0.3f;

  void Init(vt::Transform* _trans, vt::Collider2D* _collider);
  bool IsInit() const { return m_IsInit; }
  vt::Transform* Trans() const { return m_trans; }
  vt::Collider2D* Col() const { return m_col; }

  vt::Collider2D* IsGrounded() const;
  vt::RaycastHit2D IsWallFront() const;
  vt::RaycastHit2D IsWallRight() const;
  void SetWallCheckDis(float _wallCheckDis) { WallCheckDis = _wallCheckDis; }
  float GetWallCheckDis() const { return WallCheckDis; }
  void SetColliderActive(bool _value);

 private:
  vt::RaycastHit2D Ray(vt::Vec2 dir) const;
  bool m_IsInit = false;
  vt::Transform* m_trans = nullptr;
  vt::Collider2D* m_col = nullptr;
};
