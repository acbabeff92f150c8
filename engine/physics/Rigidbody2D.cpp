/*
 * Keeps a body's settings in the component and passes them to its Box2D body while it has one.
 * Setters such as SetDrag() store the value first, so they also work while there is no body;
 * velocity(), position() and their like read the live body and otherwise fall back to the stored
 * value or the transform. Enabling and disabling hand the component to the world for registration.
 * Changing the type or the rotation lock makes Box2D recompute the mass from the fixtures, so
 * ApplyMass() must follow both.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/detail/WorldImpl.h"

namespace vt {

// The world lists bodies by raw pointer, so one destroyed while still registered has to leave that
// list first.
Rigidbody2D::~Rigidbody2D() {
  if (m_world && m_body) m_world->m_impl->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() {
  m_world = &scene().GetSystem<PhysicsWorld2D>();
  m_world->m_impl->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
  if (m_world) m_world->m_impl->RemoveBody(*this);
}

// A set mass scales the density-derived mass data, so the centre of mass and the shape of the
// inertia stay those of the colliders.
void Rigidbody2D::ApplyMass() {
  if (!m_body || m_body->GetType() != b2_dynamicBody || m_massOverride <= 0) return;
  b2MassData md;
  m_body->GetMassData(&md);
  // Box2D gives inertia about the body origin, but only the part about the centre scales with
  // mass. With mass 2, centre (1, 0) and I 5, that part is 5 - 2 = 3; a set mass of 4 doubles it
  // to 6 and adds 4 * 1 back, giving 10.
  const float cc = b2Dot(md.center, md.center);
  const float aboutCenter = md.I - md.mass * cc;
  const float s = md.mass > 0 ? m_massOverride / md.mass : 1.0f;
  md.I = aboutCenter > 0 ? aboutCenter * s + m_massOverride * cc : 0.0f;
  md.mass = m_massOverride;
  m_body->SetMassData(&md);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (type == m_type) return;
  m_type = type;
  if (!m_body) return;
  // Box2D drops the body's contacts here; pairs that still touch after the next step carry on.
  m_world->m_impl->rebuilding = true;
  m_body->SetType(type == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                  : type == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                       : b2_staticBody);
  m_world->m_impl->rebuilding = false;
  // SetType() has just reset the mass data to the density-derived values.
  ApplyMass();
}

Vec2 Rigidbody2D::velocity() const { return m_body ? FromB2(m_body->GetLinearVelocity()) : m_velocity; }

void Rigidbody2D::SetVelocity(Vec2 v) {
  m_velocity = v;
  if (m_body) m_body->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
  return m_body ? m_body->GetAngularVelocity() * kRad2Deg : m_angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  m_angularVelocity = degreesPerSecond;
  if (m_body) m_body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::SetGravityScale(float scale) {
  m_gravityScale = scale;
  if (m_body) {
    m_body->SetGravityScale(scale);
    m_body->SetAwake(true);
  }
}

void Rigidbody2D::SetDrag(float drag) {
  m_drag = drag;
  if (m_body) m_body->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
  m_angularDrag = drag;
  if (m_body) m_body->SetAngularDamping(drag);
}

// Without a body this is the set mass, or 0 when none was set.
float Rigidbody2D::mass() const {
  if (m_world && m_body) m_world->m_impl->Flush();  // pending colliders change the mass
  if (m_body) return m_body->GetMass();
  return m_massOverride;
}

void Rigidbody2D::SetMass(float mass) {
  m_massOverride = mass > 0 ? mass : 0.0f;
  if (!m_body) return;
  if (m_massOverride > 0) ApplyMass();
  else m_body->ResetMassData();
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D c) {
  m_constraints = c;
  if (!m_body) return;
  const bool fixed = freezeRotation();
  // Changing only position flags must not get here, since SetFixedRotation() also zeroes the
  // angular velocity.
  if (m_body->IsFixedRotation() != fixed) {
    m_body->SetFixedRotation(fixed);  // resets the mass data
    ApplyMass();
  }
}

// Touches the rotation bit alone: unfreezing FreezeAll (7) leaves 7 & ~4 = 3, FreezePosition.
void Rigidbody2D::SetFreezeRotation(bool freeze) {
  const auto bits = static_cast<uint8_t>(m_constraints);
  const auto rot = static_cast<uint8_t>(RigidbodyConstraints2D::FreezeRotation);
  SetConstraints(static_cast<RigidbodyConstraints2D>(freeze ? (bits | rot) : (bits & ~rot)));
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  // Without a body the force is dropped, not kept for later.
  if (!m_body) return;
  if (mode == ForceMode2D::Impulse) m_body->ApplyLinearImpulseToCenter(ToB2(force), true);
  else m_body->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!m_body) return;
  if (mode == ForceMode2D::Impulse) m_body->ApplyAngularImpulse(torque, true);
  else m_body->ApplyTorque(torque, true);
}

void Rigidbody2D::MovePosition(Vec2 target) {
  if (!m_body) {
    transform().SetPosition(Vec3(target, transform().position().z));
    return;
  }
  // Only recorded here; a second call before the step replaces the first target.
  m_hasMoveTarget = true;
  m_moveTarget = target;
}

Vec2 Rigidbody2D::position() const {
  return m_body ? FromB2(m_body->GetPosition()) : transform().position().xy();
}

float Rigidbody2D::rotation() const {
  return m_body ? m_body->GetAngle() * kRad2Deg : transform().rotation();
}

void Rigidbody2D::SetPosition(Vec2 p) {
  Transform& t = transform();
  t.SetPosition(Vec3(p, t.position().z));
  if (!m_body) return;
  m_body->SetTransform(ToB2(p), m_body->GetAngle());
  if (m_type != RigidbodyType2D::Static) m_body->SetAwake(true);
  // Recording both poses keeps the next sync from taking this move for a teleport made by code.
  // The transform is read back instead of copying p, so rounding in it does not count as a move.
  m_syncedPosition = t.position().xy();
  m_bodyPosition = FromB2(m_body->GetPosition());
}

void Rigidbody2D::SetRotation(float degrees) {
  Transform& t = transform();
  t.SetRotation(degrees);
  if (!m_body) return;
  m_body->SetTransform(m_body->GetPosition(), degrees * kDeg2Rad);
  if (m_type != RigidbodyType2D::Static) m_body->SetAwake(true);
  m_syncedRotation = t.rotation();
  m_bodyAngle = m_body->GetAngle();
}

bool Rigidbody2D::IsSleeping() const { return !m_body || !m_body->IsAwake(); }

void Rigidbody2D::WakeUp() {
  if (m_body) m_body->SetAwake(true);
}

}  // namespace vt
