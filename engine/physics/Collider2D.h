#pragma once
// Base of the 2D colliders. A collider belongs to the nearest enabled Rigidbody2D on its object
// or a parent (placed by its local pose under that body, keeping its own layer); with no body
// anywhere it gets an implicit static body that follows its transform. The shape follows the
// object's scale (and its local pose under the body), picked up before each step and query.
// Changing the shape or `isTrigger` at run time rebuilds the fixture; a pair that still touches
// afterwards does not enter again (toggling `isTrigger` swaps its trigger and solid contacts).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

class b2Body;
class b2Fixture;

namespace vt {

class PhysicsWorld2D;
class Rigidbody2D;

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  Vec2 offset() const { return m_offset; }
  void SetOffset(Vec2 offset);
  bool isTrigger() const { return m_isTrigger; }
  void SetIsTrigger(bool trigger);
  // Material. Density feeds the body's mass unless the body has a mass set.
  float density() const { return m_density; }
  void SetDensity(float density);
  float friction() const { return m_friction; }
  void SetFriction(float friction);
  float bounciness() const { return m_bounciness; }
  void SetBounciness(float bounciness);

  // World bounding box of the actual shape (no contact skin); from the transform when the
  // collider is not in the world (disabled or inactive).
  Rect bounds() const;
  // The body this collider moves with; null when it sits on an implicit static body or is off.
  Rigidbody2D* attachedRigidbody() const;
  // Exact point test against the shape; false when the collider is not in the world.
  bool OverlapPoint(Vec2 worldPoint) const;

 protected:
  // The shape in a frame given by `toFrame` (collider local space -> body or world space).
  struct Shape {
    enum class Kind { Box, Circle } kind = Kind::Box;
    Vec2 center{};
    Vec2 halfExtents{};  // box
    float angle = 0;     // box, radians
    float radius = 0;    // circle
  };
  virtual Shape BuildShape(const Affine2D& toFrame) const = 0;
  // For the subclasses: a box or circle of local geometry mapped through `toFrame`.
  Shape MakeBox(const Affine2D& toFrame, Vec2 size) const;
  Shape MakeCircle(const Affine2D& toFrame, float radius) const;
  // Call when the geometry changed: the fixture is rebuilt before the next step or query.
  void MarkShapeDirty();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld2D;
  friend class Rigidbody2D;

  Vec2 m_offset{};
  bool m_isTrigger = false;
  float m_density = 1.0f;
  float m_friction = 0.4f;
  float m_bounciness = 0.0f;

  // World state, owned by PhysicsWorld2D.
  PhysicsWorld2D* m_world = nullptr;
  b2Fixture* m_fixture = nullptr;
  b2Body* m_ownBody = nullptr;          // implicit static body, when no Rigidbody2D
  Rigidbody2D* m_rigidbody = nullptr;   // the body the fixture sits on
  GameObject* m_frameObject = nullptr;  // object whose pose is the body frame
  Affine2D m_toFrame{};                 // collider local -> body frame, as built
  Vec2 m_syncedPosition{};              // implicit static body: last pose taken from the transform
  float m_syncedRotation = 0;
  int m_layer = 0;                      // layer the contact filter uses
  bool m_registered = false;
  bool m_dirty = false;
};

}  // namespace vt
