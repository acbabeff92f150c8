#pragma once
// The scene's 2D physics world (one per scene: scene.GetSystem<PhysicsWorld2D>()).
// Step() advances the simulation; contacts that begin during a step are queued and handed to
// components by DeliverCallbacks() right after it, so callbacks never run inside the solver.
// The frame loop drives both through BindHooks().
// Contacts are kept per collider pair: a pair enters once, however long it overlaps, and a
// fixture rebuilt under it (size, offset, scale, body type) does not make it enter again.
// Every enter goes to the active, enabled components of the collider's object and of its
// body's object; exits go to components that also derive from ExitCallbacks2D.
// As in Box2D, at least one side of a contact must be a dynamic body: kinematic bodies do not
// touch static colliders or other kinematic bodies, triggers included.
#include <limits>
#include <memory>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/physics/RaycastHit2D.h"

namespace vt {

class Collider2D;
class Rigidbody2D;
struct FrameHooks;

class PhysicsWorld2D : public SceneSystem {
 public:
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;
  // Rays asked to go "forever" stop here.
  static constexpr float kMaxRayDistance = 1.0e4f;

  explicit PhysicsWorld2D(Scene& scene);
  ~PhysicsWorld2D() override;

  Scene& scene() const { return m_scene; }

  Vec2 gravity() const;
  void SetGravity(Vec2 g);  // wakes sleeping bodies

  // Advances by dt seconds; dt <= 0 does nothing.
  void Step(float dt);
  // Hands the contacts queued by Step() to the components (see Component callbacks).
  void DeliverCallbacks();
  // Sets hooks.physicsStep / physicsCallbacks to this world.
  void BindHooks(FrameHooks& hooks);

  // Layer collision matrix; by default every layer collides with every layer.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool GetLayerCollision(int layerA, int layerB) const;

  // Query settings. Triggers are hit by default; a ray starting inside a collider hits it at
  // distance 0 by default; queries first take over transforms moved by code by default.
  bool queriesHitTriggers() const { return m_queriesHitTriggers; }
  void SetQueriesHitTriggers(bool hit) { m_queriesHitTriggers = hit; }
  bool queriesStartInColliders() const { return m_queriesStartInColliders; }
  void SetQueriesStartInColliders(bool hit) { m_queriesStartInColliders = hit; }
  bool autoSyncTransforms() const { return m_autoSyncTransforms; }
  void SetAutoSyncTransforms(bool sync) { m_autoSyncTransforms = sync; }
  // Takes over transforms moved by code and pending collider changes now.
  void SyncTransforms();

  // Queries use exact shapes. Disabled colliders and inactive objects are never reported.
  // Buffer variants write at most `capacity` entries and return how many they wrote.
  int OverlapBox(Vec2 center, Vec2 size, float angleDeg, Collider2D** buffer, int capacity,
                 LayerMask mask = kAllLayers);
  Collider2D* OverlapBox(Vec2 center, Vec2 size, float angleDeg, LayerMask mask = kAllLayers);
  int OverlapCircle(Vec2 center, float radius, Collider2D** buffer, int capacity,
                    LayerMask mask = kAllLayers);
  Collider2D* OverlapCircle(Vec2 center, float radius, LayerMask mask = kAllLayers);
  int OverlapPoint(Vec2 point, Collider2D** buffer, int capacity, LayerMask mask = kAllLayers);
  Collider2D* OverlapPoint(Vec2 point, LayerMask mask = kAllLayers);
  // Closest hit along `direction` (need not be unit length) within `distance`.
  RaycastHit2D Raycast(Vec2 origin, Vec2 direction,
                       float distance = std::numeric_limits<float>::infinity(),
                       LayerMask mask = kAllLayers);

  // Counts, mostly for tests and debug overlays.
  int BodyCount() const;     // Box2D bodies, implicit static ones included
  int ContactCount() const;  // contacts Box2D tracks (touching or not)

  struct Impl;  // Box2D side, engine/physics/detail/WorldImpl.h

 private:
  friend class Rigidbody2D;
  friend class Collider2D;

  Scene& m_scene;
  std::unique_ptr<Impl> m_impl;
  bool m_queriesHitTriggers = true;
  bool m_queriesStartInColliders = true;
  bool m_autoSyncTransforms = true;
};

}  // namespace vt
