#pragma once
// The single door through which a character's velocity, facing and position change. A knockback
// closes the velocity gate (CanSetVelocity) so no state overwrites it until it ends.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace vt {
class Rigidbody2D;
class Transform;
}  // namespace vt

class MoveComponent : public vt::Component {
 public:
  int FacingDir = 1;  // +1 right, -1 left; shown by the sign of the transform's x scale
  bool CanFilp = true;
  bool CanSetVelocity = true;

  void Init(vt::Rigidbody2D* _rig, vt::Transform* _trans);
  vt::Rigidbody2D* Rig() const { return m_rig; }
  vt::Transform* Trans() const { return m_trans; }

  vt::Vec2 GetVelocity() const;
  float GetXVelocity() const { return GetVelocity().x; }
  float GetYVelocity() const { return GetVelocity().y; }
  bool IsUp() const { return GetYVelocity() > 0.01f; }
  bool IsRight() const { return GetXVelocity() > 0.01f; }

  void SetVelocity(vt::Vec2 _velocity);
  void SetXVelocity(float _x);
  void SetYVelocity(float _y);
  void AddXVelocity(float _x);
  void AddYVelocity(float _y);
  void ResetVelocityToZero() { SetVelocity({0, 0}); }
  void ResetXVelocityToZero() { SetXVelocity(0); }
  void ResetYVelocityZero() { SetYVelocity(0); }
  // Speed along (dir.x * facing, dir.y) normalised; a direction shorter than 1e-5 gives zero.
  void SetVelocity(float _velocity, vt::Vec2 _dir, int _facingDir);

  void Flip();
  void FlipByXInput(int _inputX);
  void ResetFacingDir();

  vt::Vec2 Pos() const;
  void SetPos(vt::Vec2 _pos);
  vt::Vec3 LocalScale() const;
  void SetLocalScale(vt::Vec3 s);

 private:
  vt::Rigidbody2D* m_rig = nullptr;
  vt::Transform* m_trans = nullptr;
};
