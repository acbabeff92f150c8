/*
 * A static front that forwards to the physics world of the current scene. The world is looked up
 * again on every call, so making another scene current redirects the next one. The lookup creates
 * the world if the scene has none yet, even for a plain getter or query. With no current scene,
 * setters do nothing and queries report no hit.
 */
#include "engine/physics/Physics2D.h"

namespace vt {

PhysicsWorld2D* Physics2D::World() {
  Scene* s = Scene::Current();
  return s ? &s->GetSystem<PhysicsWorld2D>() : nullptr;
}

Vec2 Physics2D::gravity() {
  PhysicsWorld2D* w = World();
  // Without a scene the answer is this constant, whatever was passed to SetGravity before.
  return w ? w->gravity() : Vec2{0, -9.81f};
}

void Physics2D::SetGravity(Vec2 g) {
  if (PhysicsWorld2D* w = World()) w->SetGravity(g);
}

bool Physics2D::queriesHitTriggers() {
  PhysicsWorld2D* w = World();
  return w ? w->queriesHitTriggers() : true;
}

void Physics2D::SetQueriesHitTriggers(bool hit) {
  if (PhysicsWorld2D* w = World()) w->SetQueriesHitTriggers(hit);
}

int Physics2D::OverlapBox(Vec2 center, Vec2 size, float angleDeg, Collider2D** buffer, int capacity,
                          LayerMask mask) {
  PhysicsWorld2D* w = World();
  // On the 0 path the buffer is left untouched, so callers must read only as many entries as the
  // count returned.
  return w ? w->OverlapBox(center, size, angleDeg, buffer, capacity, mask) : 0;
}

Collider2D* Physics2D::OverlapBox(Vec2 center, Vec2 size, float angleDeg, LayerMask mask) {
  PhysicsWorld2D* w = World();
  return w ? w->OverlapBox(center, size, angleDeg, mask) : nullptr;
}

int Physics2D::OverlapCircle(Vec2 center, float radius, Collider2D** buffer, int capacity,
                             LayerMask mask) {
  PhysicsWorld2D* w = World();
  return w ? w->OverlapCircle(center, radius, buffer, capacity, mask) : 0;
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, LayerMask mask) {
  PhysicsWorld2D* w = World();
  return w ? w->OverlapCircle(center, radius, mask) : nullptr;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, LayerMask mask) {
  PhysicsWorld2D* w = World();
  return w ? w->OverlapPoint(point, mask) : nullptr;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
  PhysicsWorld2D* w = World();
  return w ? w->Raycast(origin, direction, distance, mask) : RaycastHit2D{};
}

}  // namespace vt
