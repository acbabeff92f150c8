#pragma once
// Box2D side of PhysicsWorld2D, shared by the physics .cpp files only (game code never sees
// Box2D). Colliders and bodies register here while they are active and enabled.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace vt {

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
inline Collider2D* ColliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

struct PhysicsWorld2D::Impl final : b2ContactListener, b2ContactFilter {
  enum class Kind : uint8_t { TriggerEnter, CollisionEnter, TriggerExit, CollisionExit };
  struct ContactEvent {
    Kind kind = Kind::TriggerEnter;
    ObjectRef<Collider2D> a, b;  // handles: either side may be destroyed before delivery
    Vec2 normal{};               // from a toward b
    std::array<Vec2, 2> points{};
    int pointCount = 0;
    Vec2 velocityA{}, velocityB{};  // body velocities at the contact
    bool rebuild = false;  // ended because a fixture was rebuilt, not by the objects parting
    uint32_t step = 0;     // the step this event belongs to
  };
  struct Entered {  // a collider pair whose enter was delivered
    HandleId a, b;
    bool trigger;
    bool rebuilt;   // its Box2D contact went away in a rebuild; may come back
    uint32_t step;  // step of that rebuild
  };

  explicit Impl(PhysicsWorld2D& owner);
  ~Impl() override;

  // Registration (from the components' enable/disable).
  void AddBody(Rigidbody2D& rb);
  void RemoveBody(Rigidbody2D& rb);
  void AddCollider(Collider2D& c);
  void RemoveCollider(Collider2D& c);
  void MarkDirty(Collider2D& c);
  void MarkSubtreeDirty(const GameObject& root);

  // Rebuilds dirty colliders.
  void Flush();
  // Flush, then takes over transforms moved by code (teleports) and hierarchy changes.
  void Sync();
  void PrepareQuery();

  void Step(float dt);
  void Deliver();
  void Dispatch(const ContactEvent& e, Collider2D& a, Collider2D& b);
  Entered* FindEntered(HandleId a, HandleId b, bool trigger);

  void Build(Collider2D& c);
  void WakeAround(b2Body& body);
  void DestroyFixture(Collider2D& c);
  Rigidbody2D* FindBodyFor(const Collider2D& c) const;
  bool ComputeToFrame(const Collider2D& c, const GameObject* frame, Affine2D& out) const;
  void OnLayerChanged(GameObject& go);
  void RefilterAll();

  bool Accept(const Collider2D* c, LayerMask mask) const;
  int OverlapShape(const b2Shape& shape, Collider2D** buffer, int capacity, LayerMask mask);
  int OverlapPoint(Vec2 p, Collider2D** buffer, int capacity, LayerMask mask);

  // b2ContactListener / b2ContactFilter
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

  PhysicsWorld2D& owner;
  b2World world;
  std::vector<Rigidbody2D*> bodies;   // registration order (keeps runs deterministic)
  std::vector<Collider2D*> colliders;
  std::vector<ContactEvent> events;      // queued during a step
  std::vector<ContactEvent> delivering;  // being delivered; swapped with `events`
  std::vector<uint64_t> writeOrder;      // (hierarchy depth << 32) | body index
  // Pairs in contact as the components know it: an exit is only sent after an enter.
  std::vector<Entered> entered;
  uint32_t stepIndex = 0;
  bool rebuilding = false;  // contacts ending now end because of a rebuild
  std::array<LayerMask, Layers::kCount> matrix{};
  bool anyDirty = false;
  bool deliveringNow = false;
  Subscription layerChanged;
};

}  // namespace vt
