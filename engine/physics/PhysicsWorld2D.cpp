/*
 * Mirrors colliders and rigidbodies into a Box2D world, steps it, and turns its contacts into
 * component callbacks and its shapes into query answers. Registering or changing a collider just
 * marks it dirty; Flush builds the fixtures later, when a step, a sync, a query or BodyCount needs
 * them. A step first pushes transforms into Box2D, advances it, then writes body poses back to the
 * transforms, keeping a copy of both so the next sync can tell a move made by code from a
 * simulated one. Contacts are queued as they begin and end, and reach components when the queue is
 * delivered, outside the Box2D step.
 */
#include "engine/physics/PhysicsWorld2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/ExitCallbacks2D.h"
#include "engine/physics/detail/WorldImpl.h"

namespace vt {
namespace {

// Smallest half extent of a query box, so a flat size still gives SetAsBox a polygon with an area:
// size (0, 2) becomes half extents 0.0001 by 1.
constexpr float kMinQueryExtent = 1e-4f;
// Rays reaching further than this are cast a second time with a shorter ray, see Raycast.
constexpr float kPreciseRayLength = 64.0f;

// Exact on purpose: both sides come from ComputeToFrame, so unchanged local transforms give
// identical values and no tolerance is needed.
bool SameAffine(const Affine2D& x, const Affine2D& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

// The usual case ends at the first Rigidbody2D. The scan is there so that a disabled one does not
// hide an enabled one further down the component list; null when all of them are off.
Rigidbody2D* LiveBodyOn(const GameObject& g) {
  Rigidbody2D* first = g.GetComponent<Rigidbody2D>();
  if (!first || first->isActiveAndEnabled()) return first;
  for (const auto& comp : g.components())
    if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()))
      if (rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

// Overlap of the real shapes: the query shape against a fixture, without the polygon skin
// Box2D keeps around polygons (b2TestOverlap counts it, so near misses would be reported).
bool ExactOverlap(const b2Shape& shape, const b2Transform& xf, const b2Fixture& f) {
  b2DistanceInput in;
  // Child index 0 is enough, since Build makes circles and polygons and both have a single child.
  in.proxyA.Set(&shape, 0);
  in.proxyB.Set(f.GetShape(), 0);
  // Just the polygon radius is skin. A circle's radius is its real size and has to stay, which is
  // also why useRadii is on.
  if (shape.GetType() == b2Shape::e_polygon) in.proxyA.m_radius = 0;
  if (f.GetShape()->GetType() == b2Shape::e_polygon) in.proxyB.m_radius = 0;
  in.transformA = xf;
  in.transformB = f.GetBody()->GetTransform();
  in.useRadii = true;
  b2SimplexCache cache;
  // An empty cache tells b2Distance that there is no earlier result to start from.
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &in);
  // Allows for rounding, so shapes that just touch count as overlapping.
  return out.distance < 10.0f * b2_epsilon;
}

// Number of ancestors: 0 for a root object, 1 for its child. Step sorts by it to write parents
// before children.
int Depth(const GameObject& g) {
  int d = 0;
  for (const GameObject* p = g.parent(); p; p = p->parent()) ++d;
  return d;
}

// Calls fn for every active, enabled component of the receiving side of a contact: the
// collider's object, and the body's object when the collider sits on a child.
template <class Fn>
void ForEachReceiver(Collider2D& self, Fn&& fn) {
  auto visit = [&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    const auto& comps = go.components();
    const size_t n = comps.size();  // components added by a callback wait for the next contact
    // The list is indexed and its size read again each time round, because a callback may add or
    // remove components and so move or shorten it.
    for (size_t i = 0; i < n && i < comps.size(); ++i) {
      Component* c = comps[i].get();
      if (c->isActiveAndEnabled()) fn(c);
    }
  };
  GameObject& own = self.gameObject();
  visit(own);
  // A body on the collider's own object was covered by the first visit; without the address test
  // its components would be called twice.
  if (Rigidbody2D* rb = self.attachedRigidbody())
    if (&rb->gameObject() != &own) visit(rb->gameObject());
}

}  // namespace

// ---- Impl: registration --------------------------------------------------------------------

PhysicsWorld2D::Impl::Impl(PhysicsWorld2D& o) : owner(o), world(b2Vec2(0.0f, -9.81f)) {
  // Every layer collides with every other until SetLayerCollision clears bits.
  matrix.fill(kAllLayers);
  // Box2D keeps plain pointers to this object as listener and filter; the destructor takes them
  // back.
  world.SetContactListener(this);
  world.SetContactFilter(this);
  events.reserve(64);
  delivering.reserve(64);
  writeOrder.reserve(64);
  entered.reserve(64);
  // The callback captures this, so the subscription must not outlive Impl.
  layerChanged = o.scene().OnLayerChanged.Subscribe([this](GameObject& go) { OnLayerChanged(go); });
}

PhysicsWorld2D::Impl::~Impl() {
  // Components normally leave before the world; cut any that did not.
  for (Collider2D* c : colliders) {
    // The fixtures and bodies are freed with the Box2D world, so a collider that outlives it must
    // not keep pointers to them.
    c->m_world = nullptr;
    c->m_fixture = nullptr;
    c->m_ownBody = nullptr;
    c->m_rigidbody = nullptr;
    c->m_registered = false;
  }
  for (Rigidbody2D* rb : bodies) {
    rb->m_world = nullptr;
    rb->m_body = nullptr;
    rb->m_attached.clear();
  }
  world.SetContactListener(nullptr);
  world.SetContactFilter(nullptr);
}

// Creates the Box2D body at the transform's current pose and stores that pose twice: as the
// transform gave it, and as Box2D reports it back. Sync compares transforms with the first, Step
// compares bodies with the second, so rounding in the degree to radian conversion never looks like
// movement.
void PhysicsWorld2D::Impl::AddBody(Rigidbody2D& rb) {
  if (rb.m_body) return;
  const Transform& t = rb.transform();
  const Vec2 p = t.position().xy();
  const float rot = t.rotation();
  b2BodyDef def;
  def.type = ToB2(rb.m_type);
  def.position = ToB2(p);
  def.angle = rot * kDeg2Rad;
  if (rb.m_type != RigidbodyType2D::Static) {
    def.linearVelocity = ToB2(rb.m_velocity);
    def.angularVelocity = rb.m_angularVelocity * kDeg2Rad;
  }
  def.gravityScale = rb.m_gravityScale;
  def.linearDamping = rb.m_drag;
  def.angularDamping = rb.m_angularDrag;
  def.fixedRotation = rb.freezeRotation();
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  rb.m_body = world.CreateBody(&def);
  rb.m_syncedPosition = p;
  rb.m_syncedRotation = rot;
  rb.m_bodyPosition = FromB2(rb.m_body->GetPosition());
  rb.m_bodyAngle = rb.m_body->GetAngle();
  bodies.push_back(&rb);
  rb.ApplyMass();
  // Colliders below may now belong to this body.
  MarkSubtreeDirty(rb.gameObject());
}

void PhysicsWorld2D::Impl::RemoveBody(Rigidbody2D& rb) {
  if (!rb.m_body) return;
  // Saved before the body goes, so that a later AddBody starts the new one with the same motion.
  // The component keeps degrees per second, Box2D radians.
  rb.m_velocity = FromB2(rb.m_body->GetLinearVelocity());
  rb.m_angularVelocity = rb.m_body->GetAngularVelocity() * kRad2Deg;
  // The fixtures go with the body; their colliders look for a new home at the next flush.
  for (Collider2D* c : rb.m_attached) {
    // DestroyBody below frees these fixtures, so the pointers are cut here and not through
    // DestroyFixture, which would free them one by one.
    c->m_fixture = nullptr;
    c->m_rigidbody = nullptr;
    c->m_frameObject = nullptr;
    if (c->m_registered) MarkDirty(*c);
  }
  rb.m_attached.clear();
  // Box2D ends the body's touching contacts from inside this call. The rebuilding flag is off, so
  // they are queued as real exits, even for colliders that soon find another body.
  world.DestroyBody(rb.m_body);
  rb.m_body = nullptr;
  rb.m_hasMoveTarget = false;
  std::erase(bodies, &rb);
}

// Makes no fixture yet. Several changes before the next flush therefore cost one build.
void PhysicsWorld2D::Impl::AddCollider(Collider2D& c) {
  if (c.m_registered) return;
  c.m_registered = true;
  colliders.push_back(&c);
  MarkDirty(c);
}

// The fixture goes first, which queues exits for its contacts. With m_registered off, MarkDirty
// ignores the collider, so it cannot be built again until it is added again.
void PhysicsWorld2D::Impl::RemoveCollider(Collider2D& c) {
  if (!c.m_registered) return;
  DestroyFixture(c);
  c.m_registered = false;
  c.m_dirty = false;
  std::erase(colliders, &c);
}

void PhysicsWorld2D::Impl::MarkDirty(Collider2D& c) {
  if (!c.m_registered) return;
  c.m_dirty = true;
  // One flag for the whole world, so Flush can return at once when nothing changed.
  anyDirty = true;
}

// Walks up from each collider instead of down from root, so the cost grows with all colliders
// times their depth. Colliders on root itself are included.
void PhysicsWorld2D::Impl::MarkSubtreeDirty(const GameObject& root) {
  for (Collider2D* c : colliders)
    for (const GameObject* g = &c->gameObject(); g; g = g->parent())
      if (g == &root) {
        MarkDirty(*c);
        break;
      }
}

// ---- Impl: fixtures ------------------------------------------------------------------------

Rigidbody2D* PhysicsWorld2D::Impl::FindBodyFor(const Collider2D& c) const {
  // The nearest body wins, starting with the collider's own object. An enabled Rigidbody2D that
  // has no Box2D body yet is passed over and the search goes on upwards; AddBody later marks the
  // subtree dirty so its colliders move over.
  for (const GameObject* g = &c.gameObject(); g; g = g->parent())
    if (Rigidbody2D* rb = LiveBodyOn(*g))
      if (rb->m_body) return rb;
  return nullptr;
}

// Collider local space -> the frame of the body on `frame` (its world pose without scale).
// Built from local transforms only, so a body moving does not change it. False when `frame`
// is no longer the nearest body object above the collider.
bool PhysicsWorld2D::Impl::ComputeToFrame(const Collider2D& c, const GameObject* frame,
                                          Affine2D& out) const {
  Affine2D m;
  const GameObject* g = &c.gameObject();
  while (g != frame) {
    // Ran past the root: the collider was moved out from under frame.
    if (!g) return false;
    if (Rigidbody2D* rb = LiveBodyOn(*g))
      if (rb->m_body) return false;  // a nearer body took over
    const Transform& t = g->transform();
    // Each ancestor's local transform goes on the left, so a point passes through the collider's
    // own transform first and the one just below frame last.
    m = Affine2D::TRS(t.localPosition().xy(), t.localRotation(), t.localScale().xy()) * m;
    g = g->parent();
  }
  // A Box2D pose has no scale, so the frame's full scale is put in here. With a frame scaled by 2
  // and a child at local (1, 0), the child's origin maps to (2, 0) and its sizes double. For a
  // collider on the frame itself m is still the identity and the result is the scale alone.
  const Vec3 s = frame->transform().lossyScale();
  out = Affine2D{s.x, 0, 0, s.y, 0, 0} * m;
  return true;
}

// Undoes Build for either kind of collider: an implicit static body takes its fixture with it,
// while a shared body loses just this fixture. Contacts that were touching are reported through
// EndContact during the call. Does nothing after RemoveBody has cut the pointers.
void PhysicsWorld2D::Impl::DestroyFixture(Collider2D& c) {
  if (c.m_ownBody) {
    world.DestroyBody(c.m_ownBody);
    c.m_ownBody = nullptr;
    c.m_fixture = nullptr;
  } else if (c.m_fixture) {
    c.m_fixture->GetBody()->DestroyFixture(c.m_fixture);
    c.m_fixture = nullptr;
  }
  if (Rigidbody2D* rb = c.m_rigidbody) {
    std::erase(rb->m_attached, &c);
    c.m_rigidbody = nullptr;
    // Box2D recomputes a body's mass from fixture densities when a fixture is removed, so the
    // component's mass settings are applied again.
    rb->ApplyMass();
  }
  c.m_frameObject = nullptr;
}

void PhysicsWorld2D::Impl::Build(Collider2D& c) {
  // EndContact copies this flag into its events, and Deliver then holds those exits back until it
  // is clear whether the pair touches again.
  rebuilding = true;
  DestroyFixture(c);
  rebuilding = false;
  c.m_dirty = false;
  GameObject& go = c.gameObject();
  Rigidbody2D* rb = FindBodyFor(c);
  GameObject* frame = rb ? &rb->gameObject() : &go;
  Affine2D toFrame;
  if (!ComputeToFrame(c, frame, toFrame)) return;  // cannot happen: frame is an ancestor

  b2Body* body = nullptr;
  if (rb) {
    body = rb->m_body;
  } else {
    // No body above: the collider gets a static body of its own at the object's pose. The pose is
    // remembered so Sync can move that body along without a rebuild.
    const Vec2 p = go.transform().position().xy();
    const float rot = go.transform().rotation();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(p);
    def.angle = rot * kDeg2Rad;
    body = world.CreateBody(&def);
    c.m_ownBody = body;
    c.m_syncedPosition = p;
    c.m_syncedRotation = rot;
  }

  // The shape comes out in the body's frame with scale already applied, which is why a scale
  // change needs a new fixture.
  const Collider2D::Shape s = c.BuildShape(toFrame);
  // Locals are enough here, because CreateFixture clones the shape it is given.
  b2PolygonShape poly;
  b2CircleShape circle;
  b2FixtureDef fd;
  if (s.kind == Collider2D::Shape::Kind::Circle) {
    circle.m_p = ToB2(s.center);
    circle.m_radius = s.radius;
    fd.shape = &circle;
  } else {
    poly.SetAsBox(s.halfExtents.x, s.halfExtents.y, ToB2(s.center), s.angle);
    fd.shape = &poly;
  }
  fd.density = c.m_density;
  fd.friction = c.m_friction;
  fd.restitution = c.m_bounciness;
  fd.isSensor = c.m_isTrigger;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  // Cached for ShouldCollide, which Box2D calls for each candidate pair; OnLayerChanged keeps it
  // current.
  c.m_layer = go.layer();
  c.m_fixture = body->CreateFixture(&fd);
  // Kept for Sync, which recomputes the mapping to this frame and rebuilds when it differs.
  c.m_frameObject = frame;
  c.m_toFrame = toFrame;
  // Box2D neither wakes a body given a fixture nor bodies sleeping where a static one appears;
  // asleep, they would not notice the new shape (a rebuilt trigger would never re-touch).
  if (body->GetType() == b2_staticBody) WakeAround(*body);
  else body->SetAwake(true);
  if (rb) {
    c.m_rigidbody = rb;
    rb->m_attached.push_back(&c);
    rb->ApplyMass();
  }
}

// Wakes the movable bodies touching or overlapping a static body (which moved or changed).
void PhysicsWorld2D::Impl::WakeAround(b2Body& body) {
  // Contacts cover what touches the body so far; the box query below finds bodies that overlap it
  // without having a contact yet, as after a move to a new place.
  for (b2ContactEdge* e = body.GetContactList(); e; e = e->next)
    if (e->other->GetType() != b2_staticBody) e->other->SetAwake(true);
  struct Waker final : b2QueryCallback {
    bool ReportFixture(b2Fixture* f) override {
      if (f->GetBody()->GetType() != b2_staticBody) f->GetBody()->SetAwake(true);
      return true;
    }
  } waker;
  for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, body.GetTransform(), 0);
    world.QueryAABB(&waker, box);
  }
}

void PhysicsWorld2D::Impl::Flush() {
  if (!anyDirty) return;
  // Cleared before the builds, so a collider marked while they run leaves the flag set for the
  // next flush.
  anyDirty = false;
  for (size_t i = 0; i < colliders.size(); ++i)
    if (colliders[i]->m_dirty) Build(*colliders[i]);
}

void PhysicsWorld2D::Impl::Sync() {
  // Pending builds come first so that the checks below compare against current frames. The loop
  // then just marks what changed, and the second Flush rebuilds it.
  Flush();
  // Colliders: hierarchy or scale changes rebuild; implicit static bodies follow the transform.
  for (Collider2D* c : colliders) {
    if (!c->m_fixture) continue;
    Affine2D toFrame;
    if (c->m_ownBody) {
      // A static body of its own is given up when a Rigidbody2D has appeared above the collider or
      // the object's scale changed. Position and rotation do not enter toFrame here; they are
      // handled below by moving the body.
      if (FindBodyFor(*c) || !ComputeToFrame(*c, c->m_frameObject, toFrame) ||
          !SameAffine(toFrame, c->m_toFrame)) {
        MarkDirty(*c);
        continue;
      }
      const Transform& t = c->transform();
      const Vec2 p = t.position().xy();
      const float rot = t.rotation();
      if (p != c->m_syncedPosition || rot != c->m_syncedRotation) {
        // Woken on both sides of the move: bodies resting at the old place have to notice that
        // their support is gone, those at the new place that something arrived.
        WakeAround(*c->m_ownBody);
        c->m_ownBody->SetTransform(ToB2(p), rot * kDeg2Rad);
        WakeAround(*c->m_ownBody);
        c->m_syncedPosition = p;
        c->m_syncedRotation = rot;
      }
    } else if (!ComputeToFrame(*c, c->m_frameObject, toFrame) || !SameAffine(toFrame, c->m_toFrame)) {
      // The collider moved, turned or was rescaled relative to its body, or now belongs to another
      // one.
      MarkDirty(*c);
    }
  }
  Flush();
  // Bodies whose transform was moved by code since the last sync are teleported.
  for (Rigidbody2D* rb : bodies) {
    const Transform& t = rb->transform();
    const Vec2 p = t.position().xy();
    const float rot = t.rotation();
    // These are world poses, so moving a parent object also teleports the bodies nested below it.
    // A teleport leaves the velocity alone.
    if (p == rb->m_syncedPosition && rot == rb->m_syncedRotation) continue;
    if (rb->m_type == RigidbodyType2D::Static) WakeAround(*rb->m_body);
    rb->m_body->SetTransform(ToB2(p), rot * kDeg2Rad);
    if (rb->m_type == RigidbodyType2D::Static) WakeAround(*rb->m_body);
    else rb->m_body->SetAwake(true);
    rb->m_syncedPosition = p;
    rb->m_syncedRotation = rot;
    // Read back so that the next Step does not take the teleport for simulated movement.
    rb->m_bodyPosition = FromB2(rb->m_body->GetPosition());
    rb->m_bodyAngle = rb->m_body->GetAngle();
  }
}

void PhysicsWorld2D::Impl::PrepareQuery() {
  // With automatic sync off, queries see objects where the last sync or step left them, but new
  // and changed colliders are still built.
  if (owner.m_autoSyncTransforms) Sync();
  else Flush();
}

// ---- Impl: stepping ------------------------------------------------------------------------

void PhysicsWorld2D::Impl::Step(float dt) {
  Sync();

  for (Rigidbody2D* rb : bodies) {
    if (rb->m_type == RigidbodyType2D::Static) continue;
    b2Body* b = rb->m_body;
    // The body definition can lock rotation but not a single axis. A frozen axis is therefore
    // handled around the step: its velocity is zeroed and its position noted here, and both are
    // enforced again afterwards.
    const bool fx = HasConstraint(rb->m_constraints, RigidbodyConstraints2D::FreezePositionX);
    const bool fy = HasConstraint(rb->m_constraints, RigidbodyConstraints2D::FreezePositionY);
    if (fx || fy) {
      b2Vec2 v = b->GetLinearVelocity();
      if ((fx && v.x != 0) || (fy && v.y != 0)) {
        if (fx) v.x = 0;
        if (fy) v.y = 0;
        b->SetLinearVelocity(v);
      }
      rb->m_frozenPosition = FromB2(b->GetPosition());
    }
    if (rb->m_hasMoveTarget) {
      // Saved after the frozen axes were zeroed, so restoring it later brings no motion back on
      // them.
      rb->m_velocityBeforeMove = FromB2(b->GetLinearVelocity());
      // The move is made as a velocity that covers the distance in one step, so the body meets
      // others on its way. From x = 1 to 1.5 with dt = 0.02 that is 25 units per second. Needs dt
      // above 0, which PhysicsWorld2D::Step checks.
      Vec2 v = (rb->m_moveTarget - FromB2(b->GetPosition())) / dt;
      if (fx) v.x = 0;
      if (fy) v.y = 0;
      b->SetLinearVelocity(ToB2(v));
      b->SetAwake(true);
    }
  }

  world.Step(dt, kVelocityIterations, kPositionIterations);
  ++stepIndex;  // contacts queued from here on belong to the next step

  writeOrder.clear();
  for (size_t i = 0; i < bodies.size(); ++i) {
    Rigidbody2D* rb = bodies[i];
    if (rb->m_type == RigidbodyType2D::Static) continue;
    b2Body* b = rb->m_body;
    const bool fx = HasConstraint(rb->m_constraints, RigidbodyConstraints2D::FreezePositionX);
    const bool fy = HasConstraint(rb->m_constraints, RigidbodyConstraints2D::FreezePositionY);
    if (rb->m_hasMoveTarget) {
      rb->m_hasMoveTarget = false;
      // A kinematic body is put exactly on its target, since rounding and Box2D's limit on
      // movement per step can leave it short. A dynamic body stays where the solver left it, as
      // something may have blocked it.
      if (rb->m_type == RigidbodyType2D::Kinematic) {
        b2Vec2 target = ToB2(rb->m_moveTarget);
        if (fx) target.x = b->GetPosition().x;
        if (fy) target.y = b->GetPosition().y;
        b->SetTransform(target, b->GetAngle());
      }
      // The velocity was just the means for the move, so the one from before returns, and what the
      // solver made of the temporary one is dropped.
      b->SetLinearVelocity(ToB2(rb->m_velocityBeforeMove));
    }
    if (fx || fy) {
      // Contacts can push a body along a frozen axis during the step, so the noted coordinate is
      // put back.
      b2Vec2 p = b->GetPosition();
      if (fx) p.x = rb->m_frozenPosition.x;
      if (fy) p.y = rb->m_frozenPosition.y;
      if (p != b->GetPosition()) b->SetTransform(p, b->GetAngle());
      b2Vec2 v = b->GetLinearVelocity();
      if (fx) v.x = 0;
      if (fy) v.y = 0;
      b->SetLinearVelocity(v);
    }
    // Depth in the high half and body index in the low half, so sorting plain integers orders by
    // depth. Body 3 at depth 1 gives 0x100000003 and comes after all root bodies.
    writeOrder.push_back((uint64_t(Depth(rb->gameObject())) << 32) | uint64_t(i));
  }

  // Transforms take the body poses, parents first: writing a parent drags the transforms of
  // nested bodies, which then need their own pose written back even if they did not move.
  std::sort(writeOrder.begin(), writeOrder.end());
  for (uint64_t key : writeOrder) {
    Rigidbody2D* rb = bodies[key & 0xffffffffu];
    b2Body* b = rb->m_body;
    Transform& t = rb->transform();
    const Vec2 p = FromB2(b->GetPosition());
    const float angle = b->GetAngle();
    const bool moved = p != rb->m_bodyPosition || angle != rb->m_bodyAngle;
    if (!moved && (key >> 32) == 0) continue;  // a root body that stayed put
    // The body stayed put, yet its transform is not where it was last synced: an ancestor was
    // written earlier in this loop. If a parent body went from x = 0 to 1 and a nested body rests
    // at 5, the nested transform now reads 6 and is set back to 5.
    const bool dragged = !moved && (t.position().xy() != rb->m_syncedPosition ||
                                    t.rotation() != rb->m_syncedRotation);
    if (!moved && !dragged) continue;
    // Physics owns x and y; z keeps the transform's value.
    if (dragged || p != rb->m_bodyPosition) t.SetPosition(Vec3(p, t.position().z));
    if (dragged || angle != rb->m_bodyAngle) t.SetRotation(angle * kRad2Deg);
    rb->m_bodyPosition = p;
    rb->m_bodyAngle = angle;
    // Read back from the transform, because a world pose set through parents may round. Storing p
    // instead could make the next Sync see a move and teleport the body.
    rb->m_syncedPosition = t.position().xy();
    rb->m_syncedRotation = t.rotation();
  }
}

// ---- Impl: contacts ------------------------------------------------------------------------

void PhysicsWorld2D::Impl::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  if (!a || !b) return;
  // The event is just queued. Box2D's world is locked while it steps, and a callback run here
  // could not create or destroy bodies.
  ContactEvent e;
  e.a = a;
  e.b = b;
  e.step = stepIndex;
  if (fa->IsSensor() || fb->IsSensor()) {
    e.kind = Kind::TriggerEnter;
  } else {
    e.kind = Kind::CollisionEnter;
    // The contact belongs to Box2D and its manifold changes as the simulation goes on, so normal
    // and points are copied now.
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    const int n = std::min(contact->GetManifold()->pointCount, 2);
    e.normal = FromB2(wm.normal);
    e.pointCount = n;
    b2Vec2 at(0, 0);
    for (int i = 0; i < n; ++i) {
      e.points[i] = FromB2(wm.points[i]);
      at += wm.points[i];
    }
    // Velocities are taken at the middle of the contact points, so that spin counts: points (0, 0)
    // and (2, 0) give (1, 0). Without points, the centre of A's body stands in.
    if (n > 0) at = (1.0f / float(n)) * at;
    else at = fa->GetBody()->GetWorldCenter();
    // Sampled before the solver responds to this contact, so it is the speed of the approach and
    // not of the bounce.
    e.velocityA = FromB2(fa->GetBody()->GetLinearVelocityFromWorldPoint(at));
    e.velocityB = FromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(at));
  }
  events.push_back(e);
}

// Runs during a step, but also whenever a touching fixture or body is destroyed, which may be in
// the middle of a delivery. The collider comes from the fixture's user data, so it is found even
// after m_fixture was cleared.
void PhysicsWorld2D::Impl::EndContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  if (!a || !b) return;
  ContactEvent e;
  e.a = a;
  e.b = b;
  e.kind = (fa->IsSensor() || fb->IsSensor()) ? Kind::TriggerExit : Kind::CollisionExit;
  e.rebuild = rebuilding;
  e.step = stepIndex;
  // The contact points are gone by now, so these are the velocities of the body centres.
  e.velocityA = FromB2(fa->GetBody()->GetLinearVelocity());
  e.velocityB = FromB2(fb->GetBody()->GetLinearVelocity());
  events.push_back(e);
}

bool PhysicsWorld2D::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  const Collider2D* a = ColliderOf(fa);
  const Collider2D* b = ColliderOf(fb);
  if (!a || !b) return true;
  const int la = a->m_layer, lb = b->m_layer;
  // Layers outside the matrix collide with everything.
  if (la < 0 || la >= Layers::kCount || lb < 0 || lb >= Layers::kCount) return true;
  // One direction is enough, since SetLayerCollision writes both halves of the matrix.
  return (matrix[la] & Layers::Bit(lb)) != 0;
}

// Contacts are tracked per collider pair, not per Box2D contact: a fixture rebuilt under a
// contact (size, offset or scale change, body type change) destroys and re-creates the Box2D
// contact, and that must not read as leaving and entering again.
void PhysicsWorld2D::Impl::Deliver() {
  // A callback that asks for delivery again returns here, and its new events stay queued for the
  // next call.
  if (deliveringNow) return;
  deliveringNow = true;
  delivering.swap(events);  // contacts ended by callbacks queue up for the next delivery
  for (size_t i = 0; i < delivering.size(); ++i) {
    const ContactEvent e = delivering[i];
    Collider2D* a = e.a.Get();
    Collider2D* b = e.b.Get();
    const bool trigger = e.kind == Kind::TriggerEnter || e.kind == Kind::TriggerExit;
    const bool enter = e.kind == Kind::TriggerEnter || e.kind == Kind::CollisionEnter;
    Entered* known = FindEntered(e.a.Id(), e.b.Id(), trigger);
    if (enter) {
      // Objects deactivated or destroyed since the step do not start contacts.
      if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
      if (known) {
        known->rebuilt = false;  // the same pair, touching again after a rebuild
        continue;
      }
      // An enter dropped above leaves no record, so its later exit is dropped too and components
      // see the two in pairs.
      entered.push_back({e.a.Id(), e.b.Id(), trigger, false, 0});
    } else {
      if (!known) continue;  // never entered
      // With a side destroyed there is nothing to wait for, so such a rebuild goes on and removes
      // the record.
      if (e.rebuild && a && b) {
        known->rebuilt = true;  // decided once the next step has run
        known->step = e.step;
        continue;
      }
      *known = entered.back();
      entered.pop_back();
      // A collider that was merely switched off still gets this far, so the other side hears of
      // the exit; ForEachReceiver skips the inactive components.
      if (!a || !b) continue;  // a side is gone
    }
    Dispatch(e, *a, *b);
  }
  delivering.clear();

  // Rebuilt pairs that did not touch again within two steps of the rebuild have left (Box2D
  // may only pair the new proxies at the end of the first step).
  for (size_t i = 0; i < entered.size();) {
    const Entered p = entered[i];
    // A rebuild while stepIndex is 5 waits at 6, where the difference is 1, and becomes an exit at
    // 7 unless an enter cleared the flag in between.
    if (!p.rebuilt || stepIndex - p.step < 2) {
      ++i;
      continue;
    }
    entered[i] = entered.back();
    // The last record now sits at i, so i is not advanced and that record is looked at next.
    entered.pop_back();
    // Null once the object is destroyed. The cast holds because the ids in entered come from
    // colliders.
    auto* a = static_cast<Collider2D*>(Object::Resolve(p.a));
    auto* b = static_cast<Collider2D*>(Object::Resolve(p.b));
    if (!a || !b) continue;
    // Made up without a Box2D contact, so it carries no points or normal, and the colliders go to
    // Dispatch separately.
    ContactEvent e;
    e.kind = p.trigger ? Kind::TriggerExit : Kind::CollisionExit;
    if (a->m_fixture) e.velocityA = FromB2(a->m_fixture->GetBody()->GetLinearVelocity());
    if (b->m_fixture) e.velocityB = FromB2(b->m_fixture->GetBody()->GetLinearVelocity());
    Dispatch(e, *a, *b);
  }
  deliveringNow = false;
}

PhysicsWorld2D::Impl::Entered* PhysicsWorld2D::Impl::FindEntered(HandleId a, HandleId b,
                                                                 bool trigger) {
  // Either order matches, as Box2D may swap the two sides when it pairs rebuilt fixtures. Trigger
  // and solid records are kept apart, so a collider switched from one to the other leaves as the
  // first and enters as the second. The pointer is good until entered next changes.
  for (Entered& p : entered)
    if (p.trigger == trigger && ((p.a == a && p.b == b) || (p.a == b && p.b == a))) return &p;
  return nullptr;
}

void PhysicsWorld2D::Impl::Dispatch(const ContactEvent& e, Collider2D& a, Collider2D& b) {
  switch (e.kind) {
    case Kind::TriggerEnter:
      ForEachReceiver(a, [&](Component* c) { c->OnTriggerEnter2D(&b); });
      ForEachReceiver(b, [&](Component* c) { c->OnTriggerEnter2D(&a); });
      return;
    case Kind::TriggerExit:
      // Exit callbacks live in a separate interface, so components that do not implement it are
      // passed over.
      ForEachReceiver(a, [&](Component* c) {
        if (auto* h = dynamic_cast<ExitCallbacks2D*>(c)) h->OnTriggerExit2D(&b);
      });
      ForEachReceiver(b, [&](Component* c) {
        if (auto* h = dynamic_cast<ExitCallbacks2D*>(c)) h->OnTriggerExit2D(&a);
      });
      return;
    case Kind::CollisionEnter:
    case Kind::CollisionExit:
      break;
  }
  // Describes the contact from one side: collider and rigidbody are the other party, otherCollider
  // and otherRigidbody the receiver's own.
  auto make = [&](Collider2D& self, Collider2D& other, Vec2 normal, Vec2 relative) {
    Collision2D col;
    col.collider = &other;
    col.otherCollider = &self;
    col.rigidbody = other.attachedRigidbody();
    col.otherRigidbody = self.attachedRigidbody();
    col.points = e.points;
    col.contactCount = e.pointCount;
    col.normal = normal;
    col.relativeVelocity = relative;
    return col;
  };
  // Box2D's normal points from A to B; each side gets the one pointing towards itself, and the
  // other's velocity minus its own. If a falls at (0, -5) onto a resting b, a receives normal (0,
  // 1) and relative velocity (0, 5), b the opposite. Both are made before the first callback, so
  // no callback can change what the other side is told.
  const Collision2D forA = make(a, b, -e.normal, e.velocityB - e.velocityA);
  const Collision2D forB = make(b, a, e.normal, e.velocityA - e.velocityB);
  if (e.kind == Kind::CollisionEnter) {
    ForEachReceiver(a, [&](Component* c) { c->OnCollisionEnter2D(forA); });
    ForEachReceiver(b, [&](Component* c) { c->OnCollisionEnter2D(forB); });
  } else {
    ForEachReceiver(a, [&](Component* c) {
      if (auto* h = dynamic_cast<ExitCallbacks2D*>(c)) h->OnCollisionExit2D(forA);
    });
    ForEachReceiver(b, [&](Component* c) {
      if (auto* h = dynamic_cast<ExitCallbacks2D*>(c)) h->OnCollisionExit2D(forB);
    });
  }
}

// ---- Impl: layers --------------------------------------------------------------------------

void PhysicsWorld2D::Impl::OnLayerChanged(GameObject& go) {
  for (Collider2D* c : colliders) {
    if (&c->gameObject() != &go) continue;
    // Updated before Refilter, which has Box2D ask ShouldCollide again during the next step.
    // Contacts that are no longer allowed end there, and newly allowed pairs can form.
    c->m_layer = go.layer();
    if (c->m_fixture) c->m_fixture->Refilter();
  }
}

void PhysicsWorld2D::Impl::RefilterAll() {
  for (Collider2D* c : colliders)
    if (c->m_fixture) c->m_fixture->Refilter();
}

// ---- Impl: queries -------------------------------------------------------------------------

bool PhysicsWorld2D::Impl::Accept(const Collider2D* c, LayerMask mask) const {
  if (!c || !c->m_fixture || !c->isActiveAndEnabled()) return false;
  // Uses the object's layer directly, not the copy kept for collision filtering.
  if ((Layers::Bit(c->gameObject().layer()) & mask) == 0) return false;
  return owner.m_queriesHitTriggers || !c->isTrigger();
}

int PhysicsWorld2D::Impl::OverlapShape(const b2Shape& shape, Collider2D** buffer, int capacity,
                                       LayerMask mask) {
  if (!buffer || capacity <= 0) return 0;
  PrepareQuery();
  struct Query final : b2QueryCallback {
    const Impl* impl;
    const b2Shape* shape;
    b2Transform xf;
    LayerMask mask;
    Collider2D** buffer;
    int capacity;
    int count = 0;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = ColliderOf(f);
      // The tree stores enlarged boxes, so its candidates still need the exact test.
      if (!impl->Accept(c, mask) || !ExactOverlap(*shape, xf, *f)) return true;
      buffer[count++] = c;
      // False ends the query once the buffer is full. Results come in tree order, not by distance.
      return count < capacity;
    }
  } q;
  q.impl = this;
  q.shape = &shape;
  // The query shape already has its world position and angle built in.
  q.xf.SetIdentity();
  q.mask = mask;
  q.buffer = buffer;
  q.capacity = capacity;
  b2AABB box;
  shape.ComputeAABB(&box, q.xf, 0);
  world.QueryAABB(&q, box);
  return q.count;
}

int PhysicsWorld2D::Impl::OverlapPoint(Vec2 p, Collider2D** buffer, int capacity, LayerMask mask) {
  if (!buffer || capacity <= 0) return 0;
  PrepareQuery();
  struct Query final : b2QueryCallback {
    const Impl* impl;
    b2Vec2 point;
    LayerMask mask;
    Collider2D** buffer;
    int capacity;
    int count = 0;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = ColliderOf(f);
      if (!impl->Accept(c, mask) || !f->TestPoint(point)) return true;
      buffer[count++] = c;
      return count < capacity;
    }
  } q;
  q.impl = this;
  q.point = ToB2(p);
  q.mask = mask;
  q.buffer = buffer;
  q.capacity = capacity;
  b2AABB box;
  // The tree is searched by box, so the point gets a tiny one; TestPoint makes the decision.
  box.lowerBound = q.point - b2Vec2(b2_epsilon, b2_epsilon);
  box.upperBound = q.point + b2Vec2(b2_epsilon, b2_epsilon);
  world.QueryAABB(&q, box);
  return q.count;
}

// ---- PhysicsWorld2D ------------------------------------------------------------------------

PhysicsWorld2D::PhysicsWorld2D(Scene& scene) : m_scene(scene), m_impl(std::make_unique<Impl>(*this)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
PhysicsWorld2D::~PhysicsWorld2D() = default;

Vec2 PhysicsWorld2D::gravity() const { return FromB2(m_impl->world.GetGravity()); }

void PhysicsWorld2D::SetGravity(Vec2 g) {
  m_impl->world.SetGravity(ToB2(g));
  // A sleeping body is not simulated and would hang where it is under the new gravity. The other
  // types do not respond to gravity.
  for (Rigidbody2D* rb : m_impl->bodies)
    if (rb->m_type == RigidbodyType2D::Dynamic) rb->m_body->SetAwake(true);
}

void PhysicsWorld2D::Step(float dt) {
  // Written this way round to turn away NaN along with zero and negative steps.
  if (!(dt > 0)) return;
  m_impl->Step(dt);
}

void PhysicsWorld2D::DeliverCallbacks() { m_impl->Deliver(); }

void PhysicsWorld2D::BindHooks(FrameHooks& hooks) {
  // Both hooks capture this, so they must not be called once the world is gone.
  hooks.physicsStep = [this](float step) { Step(step); };
  hooks.physicsCallbacks = [this] { DeliverCallbacks(); };
}

void PhysicsWorld2D::SetLayerCollision(int layerA, int layerB, bool collide) {
  if (layerA < 0 || layerA >= Layers::kCount || layerB < 0 || layerB >= Layers::kCount) return;
  auto& m = m_impl->matrix;
  if (collide) {
    // Both rows are written to keep the matrix symmetric, which ShouldCollide and
    // GetLayerCollision rely on.
    m[layerA] |= Layers::Bit(layerB);
    m[layerB] |= Layers::Bit(layerA);
  } else {
    m[layerA] &= ~Layers::Bit(layerB);
    m[layerB] &= ~Layers::Bit(layerA);
  }
  m_impl->RefilterAll();
}

bool PhysicsWorld2D::GetLayerCollision(int layerA, int layerB) const {
  // Same answer as ShouldCollide gives for layers outside the matrix.
  if (layerA < 0 || layerA >= Layers::kCount || layerB < 0 || layerB >= Layers::kCount) return true;
  return (m_impl->matrix[layerA] & Layers::Bit(layerB)) != 0;
}

void PhysicsWorld2D::SyncTransforms() { m_impl->Sync(); }

int PhysicsWorld2D::OverlapBox(Vec2 center, Vec2 size, float angleDeg, Collider2D** buffer,
                               int capacity, LayerMask mask) {
  b2PolygonShape box;
  // A negative size counts as its absolute value: (-2, 1) gives half extents 1 by 0.5.
  box.SetAsBox(std::max(std::fabs(size.x) * 0.5f, kMinQueryExtent),
               std::max(std::fabs(size.y) * 0.5f, kMinQueryExtent), ToB2(center), angleDeg * kDeg2Rad);
  // Without the skin the box used for the tree search is not widened either.
  box.m_radius = 0;
  return m_impl->OverlapShape(box, buffer, capacity, mask);
}

Collider2D* PhysicsWorld2D::OverlapBox(Vec2 center, Vec2 size, float angleDeg, LayerMask mask) {
  Collider2D* first = nullptr;
  // A capacity of one stops at the first match, which need not be the nearest.
  return OverlapBox(center, size, angleDeg, &first, 1, mask) ? first : nullptr;
}

int PhysicsWorld2D::OverlapCircle(Vec2 center, float radius, Collider2D** buffer, int capacity,
                                  LayerMask mask) {
  b2CircleShape circle;
  circle.m_p = ToB2(center);
  // A negative radius becomes 0, which tests a single point.
  circle.m_radius = std::max(radius, 0.0f);
  return m_impl->OverlapShape(circle, buffer, capacity, mask);
}

Collider2D* PhysicsWorld2D::OverlapCircle(Vec2 center, float radius, LayerMask mask) {
  Collider2D* first = nullptr;
  return OverlapCircle(center, radius, &first, 1, mask) ? first : nullptr;
}

int PhysicsWorld2D::OverlapPoint(Vec2 point, Collider2D** buffer, int capacity, LayerMask mask) {
  return m_impl->OverlapPoint(point, buffer, capacity, mask);
}

Collider2D* PhysicsWorld2D::OverlapPoint(Vec2 point, LayerMask mask) {
  Collider2D* first = nullptr;
  return OverlapPoint(point, &first, 1, mask) ? first : nullptr;
}

RaycastHit2D PhysicsWorld2D::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
  RaycastHit2D hit;
  const float len = direction.Length();
  // A direction too short to normalize, a distance of zero or less, or NaN in either gives an
  // empty hit.
  if (!(len > 1e-6f) || !(distance > 0)) return hit;
  const Vec2 dir = direction / len;
  // Box2D needs a finite end point, and the default distance is infinite.
  const float reach = std::min(distance, kMaxRayDistance);

  if (m_queriesStartInColliders) {
    Collider2D* inside = OverlapPoint(origin, mask);  // also prepares the world
    if (inside) {
      hit.collider = inside;
      hit.rigidbody = inside->attachedRigidbody();
      hit.point = origin;
      // There is no surface to take a normal from at a start inside a collider, so it faces back
      // along the ray. Distance and fraction keep their defaults.
      hit.normal = -dir;
      return hit;
    }
  } else {
    // A collider around the origin is then ignored, because Box2D's ray casts do not hit a shape
    // from within.
    m_impl->PrepareQuery();
  }

  struct Ray final : b2RayCastCallback {
    const Impl* impl;
    LayerMask mask;
    Collider2D* best = nullptr;
    b2Fixture* fixture = nullptr;
    b2Vec2 point{0, 0}, normal{0, 0};
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
      Collider2D* c = ColliderOf(f);
      if (!impl->Accept(c, mask)) return -1;  // skip, keep going
      best = c;
      fixture = f;
      point = p;
      normal = n;
      fraction = frac;
      return frac;  // only nearer hits from here on
    }
  } ray;
  ray.impl = m_impl.get();
  ray.mask = mask;
  m_impl->world.RayCast(&ray, ToB2(origin), ToB2(origin + dir * reach));
  if (!ray.best) return hit;
  hit.collider = ray.best;
  hit.rigidbody = ray.best->m_rigidbody;
  hit.point = FromB2(ray.point);
  hit.normal = FromB2(ray.normal);
  hit.distance = ray.fraction * reach;
  // A long ray loses precision (the fraction of a huge segment); cast again against the hit
  // fixture with a ray just past it.
  if (reach > kPreciseRayLength) {
    // For a first hit near 30 the second ray is about 31 long, whatever the full reach was. The
    // extra unit keeps the surface inside the ray even if the first distance was a little short.
    const float shortReach = hit.distance + 1.0f;
    b2RayCastInput in;
    in.p1 = ToB2(origin);
    in.p2 = ToB2(origin + dir * shortReach);
    in.maxFraction = 1.0f;
    b2RayCastOutput out;
    // If the short ray misses, the result of the long one stands.
    if (ray.fixture->RayCast(&out, in, 0)) {
      hit.distance = out.fraction * shortReach;
      hit.point = origin + dir * hit.distance;
      hit.normal = FromB2(out.normal);
    }
  }
  // Relative to the distance the caller asked for, not to the clamped reach: a hit at 25 of 100
  // gives 0.25. Dividing by infinity would always give 0, so an unlimited ray reports its fraction
  // of the reach.
  hit.fraction = std::isinf(distance) ? ray.fraction : hit.distance / distance;
  return hit;
}

int PhysicsWorld2D::BodyCount() const {
  m_impl->Flush();  // implicit static bodies are made on demand
  return m_impl->world.GetBodyCount();
}
// Counts Box2D's contacts, which include pairs whose boxes overlap while the shapes do not touch.
int PhysicsWorld2D::ContactCount() const { return m_impl->world.GetContactCount(); }

}  // namespace vt
