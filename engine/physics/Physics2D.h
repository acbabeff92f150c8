#pragma once
// The 2D physics module in one include, and queries over the current scene's world
// (Scene::Current()). PhysicsWorld2D offers the same queries for a given world.
// With no current scene the queries find nothing.
#include <limits>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/ExitCallbacks2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace vt {

class Physics2D {
 public:
  // The current scene's world (created on first use), or null without a current scene.
  static PhysicsWorld2D* World();

  static Vec2 gravity();
  static void SetGravity(Vec2 g);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  static int OverlapBox(Vec2 center, Vec2 size, float angleDeg, Collider2D** buffer, int capacity,
                        LayerMask mask = kAllLayers);
  static Collider2D* OverlapBox(Vec2 center, Vec2 size, float angleDeg, LayerMask mask = kAllLayers);
  static int OverlapCircle(Vec2 center, float radius, Collider2D** buffer, int capacity,
                           LayerMask mask = kAllLayers);
  static Collider2D* OverlapCircle(Vec2 center, float radius, LayerMask mask = kAllLayers);
  static Collider2D* OverlapPoint(Vec2 point, LayerMask mask = kAllLayers);
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction,
                              float distance = std::numeric_limits<float>::infinity(),
                              LayerMask mask = kAllLayers);
};

}  // namespace vt
