#pragma once
// A simulated body. Colliders on this object and on children without their own body move with
// it. The transform and the body stay in sync: a transform moved by code teleports the body
// before the next step, and after each step the transform takes the body's pose.
// Deactivating the object (or disabling this component) takes the body out of the world; its
// velocity is kept for when it comes back. A body under another body's object is simulated on
// its own: the parent moving does not carry it.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

namespace vt {

class Collider2D;
class PhysicsWorld2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

enum class ForceMode2D { Force, Impulse };

// Bit flags. Frozen position axes are held by zeroing that axis of the velocity before a step
// and putting the coordinate back after it (contacts cannot push the body along the axis).
enum class RigidbodyConstraints2D : uint8_t {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePosition = 3,
  FreezeRotation = 4,
  FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return static_cast<RigidbodyConstraints2D>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
  return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flag)) == static_cast<uint8_t>(flag);
}

class Rigidbody2D : public Component {
 public:
  explicit Rigidbody2D(RigidbodyType2D type = RigidbodyType2D::Dynamic) : m_type(type) {}
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return m_type; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return m_type == RigidbodyType2D::Kinematic; }

  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);

  float gravityScale() const { return m_gravityScale; }
  void SetGravityScale(float scale);
  float drag() const { return m_drag; }
  void SetDrag(float drag);
  float angularDrag() const { return m_angularDrag; }
  void SetAngularDrag(float drag);

  // Mass from the colliders' density unless set; a set mass survives collider changes.
  // SetMass with a value <= 0 goes back to the density-derived mass.
  float mass() const;
  void SetMass(float mass);

  RigidbodyConstraints2D constraints() const { return m_constraints; }
  void SetConstraints(RigidbodyConstraints2D c);
  bool freezeRotation() const { return HasConstraint(m_constraints, RigidbodyConstraints2D::FreezeRotation); }
  void SetFreezeRotation(bool freeze);

  // Forces act over the next step; impulses change the velocity at once.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddImpulse(Vec2 impulse) { AddForce(impulse, ForceMode2D::Impulse); }
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  // Moves the body to `target` during the next step, sweeping through contacts (the velocity
  // is restored afterwards). Kinematic bodies end exactly on the target.
  void MovePosition(Vec2 target);

  // World pose of the body (the transform's when the body is not in the world).
  Vec2 position() const;
  float rotation() const;  // degrees
  // Teleports body and transform.
  void SetPosition(Vec2 p);
  void SetRotation(float degrees);

  bool IsSleeping() const;
  void WakeUp();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld2D;
  friend class Collider2D;

  void ApplyMass();

  RigidbodyType2D m_type;
  Vec2 m_velocity{};
  float m_angularVelocity = 0;  // degrees per second
  float m_gravityScale = 1.0f;
  float m_drag = 0.0f;
  float m_angularDrag = 0.05f;
  float m_massOverride = 0.0f;
  RigidbodyConstraints2D m_constraints = RigidbodyConstraints2D::None;

  // World state, owned by PhysicsWorld2D.
  PhysicsWorld2D* m_world = nullptr;
  b2Body* m_body = nullptr;
  std::vector<Collider2D*> m_attached;
  Vec2 m_syncedPosition{};  // transform pose at the last sync (teleport detection)
  float m_syncedRotation = 0;
  Vec2 m_bodyPosition{};    // body pose at the last sync (transforms are written on change only)
  float m_bodyAngle = 0;    // radians
  bool m_hasMoveTarget = false;
  Vec2 m_moveTarget{};
  Vec2 m_velocityBeforeMove{};
  Vec2 m_frozenPosition{};
};

}  // namespace vt
