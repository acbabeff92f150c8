/*
 * Works out world pose from local pose by walking up the parent chain on every call. Nothing is
 * cached, so a parent's change shows at once and the cost grows with depth. The world-space
 * setters convert back through the parent and store local values only.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace vt {

Affine2D Affine2D::Inverse() const {
  float det = a * d - b * c;
  // A zero scale on an axis leaves no inverse; with the identity returned, SetPosition under such
  // a parent stores the world x and y as local ones.
  if (std::fabs(det) < 1e-12f) return {};
  float id = 1.0f / det;
  Affine2D r{d * id, -b * id, -c * id, a * id, 0, 0};
  // The translation is undone after the linear part: scale 2 with tx 4 inverts to scale 0.5 with
  // tx -2.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

Affine2D Affine2D::TRS(Vec2 t, float degrees, Vec2 s) {
  float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
  return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

Transform* Transform::parent() const {
  GameObject* p = m_owner.parent();
  return p ? &p->transform() : nullptr;
}

Affine2D Transform::LocalToWorld() const {
  Affine2D local = Affine2D::TRS(m_localPosition.xy(), m_localRotation, m_localScale.xy());
  const Transform* p = parent();
  return p ? p->LocalToWorld() * local : local;
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  if (!p) return m_localPosition;
  Vec2 w = p->LocalToWorld().Apply(m_localPosition.xy());
  // Depth is a plain sum up the chain, untouched by the parents' scale.
  return {w, p->position().z + m_localPosition.z};
}

void Transform::SetPosition(Vec3 pos) {
  const Transform* p = parent();
  if (!p) {
    m_localPosition = pos;
    return;
  }
  Vec2 l = p->LocalToWorld().Inverse().Apply(pos.xy());
  m_localPosition = {l, pos.z - p->position().z};
}

float Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() + m_localRotation : m_localRotation;
}

void Transform::SetRotation(float degrees) {
  const Transform* p = parent();
  m_localRotation = p ? degrees - p->rotation() : degrees;
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  if (!p) return m_localScale;
  Vec3 ps = p->lossyScale();
  return {ps.x * m_localScale.x, ps.y * m_localScale.y, ps.z * m_localScale.z};
}

Vec2 Transform::right() const { return LocalToWorld().ApplyVector({1, 0}).Normalized(); }
Vec2 Transform::up() const { return LocalToWorld().ApplyVector({0, 1}).Normalized(); }

}  // namespace vt
