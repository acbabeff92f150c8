/*
 * Ties a collider to its scene's physics world: enabling fetches the world and registers,
 * disabling or destruction takes the collider out. Shape setters only mark it dirty and leave the
 * rebuild to the world, so the queries here flush the world before reading fixture or body.
 * Material setters store the value and, if a fixture exists, write it through at once.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/detail/WorldImpl.h"

namespace vt {
namespace {

// Box2D welds polygon points closer than half a linear slop; keep boxes above that.
constexpr float kMinHalfExtent = b2_linearSlop;

void Grow(Vec2 p, Vec2& lo, Vec2& hi) {
  lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
  hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
}

}  // namespace

Collider2D::~Collider2D() {
  if (m_world && m_registered) m_world->m_impl->RemoveCollider(*this);
}

void Collider2D::OnEnable() {
  m_world = &scene().GetSystem<PhysicsWorld2D>();
  m_world->m_impl->AddCollider(*this);
}

void Collider2D::OnDisable() {
  if (m_world) m_world->m_impl->RemoveCollider(*this);
}

void Collider2D::MarkShapeDirty() {
  // Before the first OnEnable there is no world to tell; the stored values are read when the shape
  // is built.
  if (m_world) m_world->m_impl->MarkDirty(*this);
}

void Collider2D::SetOffset(Vec2 offset) {
  if (offset == m_offset) return;
  m_offset = offset;
  MarkShapeDirty();
}

void Collider2D::SetIsTrigger(bool trigger) {
  if (trigger == m_isTrigger) return;
  m_isTrigger = trigger;
  MarkShapeDirty();
}

void Collider2D::SetDensity(float density) {
  m_density = density;
  if (!m_fixture) return;
  m_fixture->SetDensity(density);
  // Box2D does not update a body's mass when a fixture's density changes. This call recomputes it
  // from the fixtures, replacing any mass set on the body, so ApplyMass must come after it.
  m_fixture->GetBody()->ResetMassData();
  if (m_rigidbody) m_rigidbody->ApplyMass();
}

// Material changes keep the fixture (and so the contacts); live contacts re-mix the values.
void Collider2D::SetFriction(float friction) {
  m_friction = friction;
  if (!m_fixture) return;
  m_fixture->SetFriction(friction);
  // A Box2D contact keeps the friction mixed at its creation, so the fixture's new value alone
  // would not reach it. The list covers the whole body, hence the test for this fixture on either
  // side.
  for (b2ContactEdge* e = m_fixture->GetBody()->GetContactList(); e; e = e->next)
    if (e->contact->GetFixtureA() == m_fixture || e->contact->GetFixtureB() == m_fixture)
      e->contact->ResetFriction();
}

void Collider2D::SetBounciness(float bounciness) {
  m_bounciness = bounciness;
  if (!m_fixture) return;
  m_fixture->SetRestitution(bounciness);
  for (b2ContactEdge* e = m_fixture->GetBody()->GetContactList(); e; e = e->next)
    if (e->contact->GetFixtureA() == m_fixture || e->contact->GetFixtureB() == m_fixture)
      e->contact->ResetRestitution();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  if (m_world) m_world->m_impl->Flush();
  return m_rigidbody;
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
  if (m_world) m_world->m_impl->Flush();
  return m_fixture && isActiveAndEnabled() && m_fixture->TestPoint(ToB2(worldPoint));
}

Rect Collider2D::bounds() const {
  if (m_world) m_world->m_impl->Flush();
  Shape s;
  b2Transform xf;
  if (m_fixture) {
    s = BuildShape(m_toFrame);
    xf = m_fixture->GetBody()->GetTransform();
  } else {
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    // With no fixture, scale goes into the shape and position and rotation into `xf`, so both
    // branches share the code below.
    s = BuildShape(Affine2D{scale.x, 0, 0, scale.y, 0, 0});
    xf.Set(ToB2(t.position().xy()), t.rotation() * kDeg2Rad);
  }
  const Vec2 c = FromB2(b2Mul(xf, ToB2(s.center)));
  if (s.kind == Shape::Kind::Circle)
    return Rect::FromCenter(c, {2 * s.radius, 2 * s.radius});
  // The box is bounded by its four turned corners: half extents (1, 0.5) at 90 degrees give a
  // rectangle 1 wide and 2 high.
  const b2Rot r(xf.q.GetAngle() + s.angle);
  const Vec2 ax = FromB2(r.GetXAxis()) * s.halfExtents.x;
  const Vec2 ay = FromB2(r.GetYAxis()) * s.halfExtents.y;
  Vec2 lo = c, hi = c;
  for (Vec2 corner : {c + ax + ay, c + ax - ay, c - ax + ay, c - ax - ay}) Grow(corner, lo, hi);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Collider2D::Shape Collider2D::MakeBox(const Affine2D& toFrame, Vec2 size) const {
  const Vec2 ax{toFrame.a, toFrame.b}, ay{toFrame.c, toFrame.d};
  Shape s;
  s.kind = Shape::Kind::Box;
  s.center = toFrame.Apply(m_offset);
  // The angle follows the mapped x axis and the extents take the mapped axes' lengths, so skew
  // from the parents is dropped and the result stays a rectangle.
  s.angle = std::atan2(ax.y, ax.x);
  s.halfExtents = {std::max(std::fabs(size.x) * 0.5f * ax.Length(), kMinHalfExtent),
                   std::max(std::fabs(size.y) * 0.5f * ay.Length(), kMinHalfExtent)};
  return s;
}

Collider2D::Shape Collider2D::MakeCircle(const Affine2D& toFrame, float radius) const {
  const Vec2 ax{toFrame.a, toFrame.b}, ay{toFrame.c, toFrame.d};
  Shape s;
  s.kind = Shape::Kind::Circle;
  s.center = toFrame.Apply(m_offset);
  // Lengths ignore the sign of the scale: radius 0.5 at scale (2, -3) gives 1.5.
  s.radius = std::fabs(radius) * std::max(ax.Length(), ay.Length());
  return s;
}

}  // namespace vt
