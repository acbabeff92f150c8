#pragma once
// Position, rotation (degrees about z) and scale of a game object, local to its parent.
#include "engine/core/Math.h"

namespace vt {

class GameObject;

// 2D affine matrix: [a c tx; b d ty].
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine2D Inverse() const;
  static Affine2D TRS(Vec2 t, float degrees, Vec2 s);
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : m_owner(owner) {}

  GameObject& gameObject() const { return m_owner; }
  Transform* parent() const;

  Vec3 localPosition() const { return m_localPosition; }
  void SetLocalPosition(Vec3 p) { m_localPosition = p; }
  float localRotation() const { return m_localRotation; }  // degrees about z
  void SetLocalRotation(float degrees) { m_localRotation = degrees; }
  Vec3 localScale() const { return m_localScale; }
  void SetLocalScale(Vec3 s) { m_localScale = s; }

  // World space.
  Vec3 position() const;
  void SetPosition(Vec3 p);
  float rotation() const;
  void SetRotation(float degrees);
  Vec3 lossyScale() const;
  // The object's +x axis in world space (turns with rotation, flips with negative scale).
  Vec2 right() const;
  Vec2 up() const;

  Affine2D LocalToWorld() const;
  Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return LocalToWorld().Inverse().Apply(world); }
  void Translate(Vec3 d) { SetPosition(position() + d); }

 private:
  GameObject& m_owner;
  Vec3 m_localPosition{};
  float m_localRotation = 0;
  Vec3 m_localScale{1, 1, 1};
};

}  // namespace vt
