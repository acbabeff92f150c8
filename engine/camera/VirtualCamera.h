#pragma once
// A follow camera. Each LateUpdate the active virtual camera (highest priority among the enabled
// ones) moves its centre towards the target, then writes centre + impulse offset and its
// orthographic size to the output Camera. Follow runs on scaled time (frozen at time scale 0);
// the shake from an ImpulseListener on the same object runs on real time.
//
// Follow, per axis: the target point is the target's position + followOffset (+ look-ahead).
// Inside the dead zone (half-extents around the centre) the camera holds still; beyond it the
// camera chases the point to the zone's edge with the chosen damping. Finally the centre is
// clamped to the bounds.
//
// The live virtual camera owns the camera's position (x, y; the camera keeps its z) and its
// orthographic size: set the size here, not on the Camera.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace vt {

class Camera;

enum class CameraDamping {
  Exponential,       // closes a fixed share of the gap per second; never overshoots
  CriticallyDamped,  // a spring without overshoot: eases in and out of moves
};

class VirtualCamera : public Component {
 public:
  // The object to follow; null stops following (the camera holds where it is).
  void SetFollow(GameObject* target) { m_follow = target; m_hasTargetSample = false; }
  GameObject* follow() const { return m_follow.Get(); }
  // The camera to drive; null: a Camera on this object, else the main camera.
  void SetOutputCamera(Camera* camera);
  Camera* outputCamera() const;

  Vec2 followOffset{};  // world units, added to the target's position
  // Seconds to close 99% of a gap, per axis; 0 locks onto the target.
  Vec2 damping{0.3f, 0.3f};
  CameraDamping dampingMode = CameraDamping::Exponential;
  // Half-width and half-height of the zone the target may move in without moving the camera.
  Vec2 deadZone{};
  // Leads the target by its velocity times this many seconds (0: off), smoothed over
  // lookAheadSmoothing seconds (99%); lookAheadIgnoreY keeps the lead horizontal.
  float lookAheadTime = 0;
  float lookAheadSmoothing = 0.3f;
  bool lookAheadIgnoreY = true;
  // Follow on real time instead of scaled time.
  bool ignoreTimeScale = false;
  // Higher wins when several virtual cameras are enabled.
  int priority = 10;

  // Limits for the camera centre (not the view edges).
  void SetBounds(Vec2 min, Vec2 max);
  void ClearBounds() { m_hasBounds = false; }
  bool hasBounds() const { return m_hasBounds; }
  Vec2 boundsMin() const { return m_boundsMin; }
  Vec2 boundsMax() const { return m_boundsMax; }

  // Half the view height in world units; values <= 0 are refused. A tween may drive it.
  float orthographicSize() const { return m_orthoSize; }
  void SetOrthographicSize(float size);

  // The followed centre (no shake) and what was last written to the camera (with shake).
  Vec2 followPosition() const { return m_centre; }
  Vec2 finalPosition() const { return m_final; }
  // Jumps straight to where the follow wants to be (no damping, look-ahead reset).
  void SnapToTarget();
  // Places the centre (clamped to the bounds) and stops any motion.
  void ForceCameraPosition(Vec2 centre);

  // Whether this is the camera that drives the output.
  bool IsLive() const;
  // The enabled virtual camera with the highest priority in `scene` (first enabled on a tie).
  static VirtualCamera* Active(Scene& scene);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  // Advances the follow by `dt` seconds and writes the camera; LateUpdate calls it.
  void Tick(float dt);

 private:
  void EnsureInitialised();
  Vec2 TargetPoint(float dt);
  float StepAxis(float pos, float goal, float damp, float& vel, float dt) const;
  Vec2 Clamp(Vec2 p) const;
  void WriteOutput();

  ObjectRef<GameObject> m_follow;
  ObjectRef<Camera> m_output;
  bool m_initialised = false;
  Vec2 m_centre{}, m_final{};
  Vec2 m_velocity{};  // spring state of the critically damped mode
  Vec2 m_lookAhead{};
  Vec2 m_lastTarget{};
  bool m_hasTargetSample = false;
  bool m_hasBounds = false;
  Vec2 m_boundsMin{}, m_boundsMax{};
  float m_orthoSize = 5;
};

}  // namespace vt
