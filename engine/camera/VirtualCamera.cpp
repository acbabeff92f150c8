/*
 * Each Tick moves an unshaken centre towards the followed object, clamps it to the bounds and adds
 * the listener's shake only on output. Keeping m_centre apart from m_final stops the shake from
 * feeding back into the follow. An enabled virtual camera follows even when it is not live, but
 * only the one the registry ranks highest writes to the output Camera.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/ImpulseListener.h"
#include "engine/camera/VirtualCameraRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace vt {
namespace {

// Damping times are "99% of the gap closed": ln(100) for the exponential, and the x solving
// (1 + x) e^-x = 0.01 for the critically damped spring.
constexpr float kExpRate = 4.605170f;
constexpr float kSpringRate = 6.638352f;

float ExpBlend(float dt, float seconds) {
  if (!(seconds > 0)) return 1;
  return 1 - std::exp(-kExpRate * dt / seconds);
}

}  // namespace

void VirtualCamera::SetOutputCamera(Camera* camera) { m_output = camera; }

Camera* VirtualCamera::outputCamera() const {
  if (Camera* c = m_output.Get()) return c;
  if (Camera* c = gameObject().GetComponent<Camera>()) return c;
  return Camera::main();
}

// Sorts the corners per axis, because std::clamp is undefined when its lower limit exceeds the
// upper.
void VirtualCamera::SetBounds(Vec2 min, Vec2 max) {
  m_boundsMin = {std::min(min.x, max.x), std::min(min.y, max.y)};
  m_boundsMax = {std::max(min.x, max.x), std::max(min.y, max.y)};
  m_hasBounds = true;
}

void VirtualCamera::SetOrthographicSize(float size) {
  if (size > 0) m_orthoSize = size;
}

Vec2 VirtualCamera::Clamp(Vec2 p) const {
  if (!m_hasBounds) return p;
  return {std::clamp(p.x, m_boundsMin.x, m_boundsMax.x), std::clamp(p.y, m_boundsMin.y, m_boundsMax.y)};
}

// Takes the starting centre from the transform once, unless ForceCameraPosition came first. Later
// ticks must not read it back, since a Camera on the same object leaves the shake in it.
void VirtualCamera::EnsureInitialised() {
  if (m_initialised) return;
  m_initialised = true;
  m_centre = Clamp(transform().position().xy());
  m_final = m_centre;
}

void VirtualCamera::ForceCameraPosition(Vec2 centre) {
  m_initialised = true;
  m_centre = Clamp(centre);
  m_final = m_centre;
  m_velocity = {};
}

void VirtualCamera::SnapToTarget() {
  GameObject* target = m_follow.Get();
  if (!target) return;
  const Vec2 p = target->transform().position().xy();
  m_lookAhead = {};
  // Without a fresh sample, a target that has just teleported would look very fast to the
  // look-ahead.
  m_lastTarget = p;
  m_hasTargetSample = true;
  ForceCameraPosition(p + followOffset);
}

Vec2 VirtualCamera::TargetPoint(float dt) {
  const Vec2 p = m_follow.Get()->transform().position().xy();
  if (lookAheadTime > 0) {
    if (m_hasTargetSample && dt > 0) {
      // Velocity times lead time: 0.1 units in 0.02 s with lookAheadTime 0.5 gives a lead of 2.5
      // units.
      Vec2 lead = (p - m_lastTarget) / dt * lookAheadTime;
      if (lookAheadIgnoreY) lead.y = 0;
      m_lookAhead += (lead - m_lookAhead) * ExpBlend(dt, lookAheadSmoothing);
    }
  } else {
    m_lookAhead = {};
  }
  m_lastTarget = p;
  m_hasTargetSample = true;
  return p + followOffset + m_lookAhead;
}

float VirtualCamera::StepAxis(float pos, float goal, float damp, float& vel, float dt) const {
  if (!(damp > 0)) {
    vel = 0;
    return goal;
  }
  if (dampingMode == CameraDamping::Exponential) {
    vel = 0;
    return pos + (goal - pos) * ExpBlend(dt, damp);
  }
  // Exact step of a critically damped spring towards a goal held still over the step.
  const float w = kSpringRate / damp;
  // The closed-form solution is evaluated instead of integrated, so a long frame cannot make the
  // spring unstable. From rest, with dt equal to damp, about 1% of x remains.
  const float x = pos - goal;
  const float e = std::exp(-w * dt);
  const float temp = (vel + w * x) * dt;
  vel = (vel - w * temp) * e;
  return goal + (x + temp) * e;
}

void VirtualCamera::Tick(float dt) {
  EnsureInitialised();
  if (m_follow.Get() && dt > 0) {
    const Vec2 target = TargetPoint(dt);
    // The goal is the nearest point that puts the target back inside the dead zone.
    auto goalOf = [](float centre, float t, float zone) {
      // With centre 0 and zone 1, a target at 3 gives goal 2, and a target at 0.5 gives the centre
      // itself.
      const float d = t - centre;
      if (std::fabs(d) <= zone) return centre;
      return t - (d > 0 ? zone : -zone);
    };
    const Vec2 zone{std::max(0.0f, deadZone.x), std::max(0.0f, deadZone.y)};
    const Vec2 goal{goalOf(m_centre.x, target.x, zone.x), goalOf(m_centre.y, target.y, zone.y)};
    Vec2 next{StepAxis(m_centre.x, goal.x, damping.x, m_velocity.x, dt),
              StepAxis(m_centre.y, goal.y, damping.y, m_velocity.y, dt)};
    const Vec2 clamped = Clamp(next);
    // An axis stopped by the bounds loses its spring speed; otherwise it would keep pushing at the
    // edge and be slow to turn back.
    if (clamped.x != next.x) m_velocity.x = 0;
    if (clamped.y != next.y) m_velocity.y = 0;
    m_centre = clamped;
  } else if (!m_follow.Get()) {
    // Forgets the old sample, so the first position of a later target is not read as movement.
    m_hasTargetSample = false;
    m_centre = Clamp(m_centre);
  }
  // Runs even when dt is 0, so the shake keeps moving while the follow is frozen.
  WriteOutput();
}

void VirtualCamera::WriteOutput() {
  Camera* cam = outputCamera();
  ImpulseListener* listener = gameObject().GetComponent<ImpulseListener>();
  if (!listener && cam) listener = cam->gameObject().GetComponent<ImpulseListener>();
  const Vec2 shake = listener ? listener->Offset() : Vec2{};
  m_final = m_centre + shake;

  const bool sameObject = cam && &cam->gameObject() == &gameObject();
  // A Camera on this same object shares the transform, which then takes the shaken position below
  // while live.
  if (!sameObject) transform().SetPosition({m_centre, transform().position().z});
  if (cam && IsLive()) {
    cam->transform().SetPosition({m_final, cam->transform().position().z});
    cam->SetOrthographicSize(m_orthoSize);
  }
}

void VirtualCamera::LateUpdate() { Tick(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void VirtualCamera::OnEnable() { scene().GetSystem<VirtualCameraRegistry>().Add(this); }

void VirtualCamera::OnDisable() {
  if (auto* registry = scene().FindSystem<VirtualCameraRegistry>()) registry->Remove(this);
}

bool VirtualCamera::IsLive() const { return isActiveAndEnabled() && Active(scene()) == this; }

VirtualCamera* VirtualCamera::Active(Scene& scene) {
  auto* registry = scene.FindSystem<VirtualCameraRegistry>();
  return registry ? registry->Highest() : nullptr;
}

}  // namespace vt
