// Contact callbacks: triggers fire once per entry, solid contacts carry their data, the layer
// matrix filters, and destroying things mid-contact is safe.
#include <cmath>
#include <cstdlib>
#include <new>

#include "PhysicsTestSupport.h"

using namespace vt;
using namespace vt::test;

namespace {

// A trigger zone at the origin and a weightless ball that can fly through it.
class TriggerTest : public PhysicsTest {
 protected:
  TriggerTest() {
    zone = Box({0, 0}, {2, 2}, false, "zone");
    zone->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    zoneLog = zone->AddComponent<ContactLog>();
    ball = Circle({-3, 0}, 0.25f);
    ballRb = ball->GetComponent<Rigidbody2D>();
    ballRb->SetGravityScale(0);
    ballLog = ball->AddComponent<ContactLog>();
  }
  GameObject* zone;
  GameObject* ball;
  Rigidbody2D* ballRb;
  ContactLog* zoneLog;
  ContactLog* ballLog;
};

TEST_F(TriggerTest, EnterFiresOncePerEntryAndAgainAfterReentering) {
  ballRb->SetVelocity({2, 0});
  Frames(60);  // inside for many steps by now
  EXPECT_GT(ball->transform().position().x, -0.7f);
  EXPECT_EQ(zoneLog->triggerEnters, 1);
  EXPECT_EQ(ballLog->triggerEnters, 1);
  ASSERT_EQ(zoneLog->triggerOthers.size(), 1u);
  EXPECT_EQ(zoneLog->triggerOthers[0], ball->GetComponent<Collider2D>());
  EXPECT_EQ(ballLog->triggerOthers[0], zone->GetComponent<Collider2D>());
  EXPECT_EQ(zoneLog->triggerExits, 0);

  Frames(90);  // out the other side
  EXPECT_GT(ball->transform().position().x, 1.5f);
  EXPECT_EQ(zoneLog->triggerEnters, 1);
  EXPECT_EQ(zoneLog->triggerExits, 1);
  EXPECT_EQ(ballLog->triggerExits, 1);

  ballRb->SetVelocity({-2, 0});
  Frames(150);
  EXPECT_EQ(zoneLog->triggerEnters, 2);
  EXPECT_EQ(zoneLog->triggerExits, 2);
  EXPECT_EQ(zoneLog->collisionEnters + ballLog->collisionEnters, 0);
}

// A spinning, moving body carries a trigger on a child: the child's fixture must stay put
// under its body (a rebuilt fixture would restart the contact and enter again).
TEST_F(TriggerTest, ChildTriggerOnASpinningBodyEntersOnce) {
  ballRb->SetAngularVelocity(360);
  ballRb->SetVelocity({2, 0});
  GameObject* tip = scene.CreateGameObject("tip", ball);
  tip->transform().SetLocalPosition({0.4f, 0});
  tip->transform().SetLocalRotation(30);
  tip->AddComponent<BoxCollider2D>(Vec2{0.2f, 0.1f})->SetIsTrigger(true);
  auto* tipLog = tip->AddComponent<ContactLog>();
  Frames(75);  // well inside, a couple of turns later
  EXPECT_EQ(tipLog->triggerEnters, 1);
  EXPECT_EQ(tipLog->triggerExits, 0);
  EXPECT_EQ(zoneLog->triggerEnters, 2);  // the ball and its tip
  EXPECT_EQ(ballLog->triggerEnters, 2);  // its own contact and the tip's, as the body's object
}

TEST_F(TriggerTest, ReshapingWhileOverlappingIsNotANewEntry) {
  ball->transform().SetPosition({0, 0});
  Frames(2);
  ASSERT_EQ(zoneLog->triggerEnters, 1);
  auto* zoneBox = zone->GetComponent<BoxCollider2D>();
  for (int i = 0; i < 30; ++i) {  // a pulsing pickup: size and scale change every frame
    zoneBox->SetSize({2.0f + 0.02f * float(i % 5), 2});
    zone->transform().SetLocalScale({1, 1.0f + 0.01f * float(i % 3), 1});
    ball->GetComponent<Collider2D>()->SetOffset({0.01f * float(i % 4), 0});
    Frames(1);
  }
  EXPECT_EQ(zoneLog->triggerEnters, 1);
  EXPECT_EQ(zoneLog->triggerExits, 0);
  EXPECT_EQ(ballLog->triggerEnters, 1);
  zoneBox->SetOffset({5, 0});  // reshaped away from the ball: that is leaving
  Frames(2);
  EXPECT_EQ(zoneLog->triggerExits, 1);
  EXPECT_EQ(ballLog->triggerExits, 1);
  zoneBox->SetOffset({0, 0});
  Frames(2);
  EXPECT_EQ(zoneLog->triggerEnters, 2);
}

TEST_F(TriggerTest, StaticCollidersMovedByCodeReachSleepingBodies) {
  Frames(60);  // the still ball has fallen asleep
  ASSERT_TRUE(ballRb->IsSleeping());
  zone->transform().SetPosition({-3, 0.5f});
  Frames(2);
  EXPECT_EQ(ballLog->triggerEnters, 1);
  // A box asleep on a ledge falls when the ledge is moved away.
  GameObject* ledge = Box({10, 0}, {2, 1}, false, "ledge");
  GameObject* box = Box({10, 1.015f});
  Frames(60);
  ASSERT_TRUE(box->GetComponent<Rigidbody2D>()->IsSleeping());
  ledge->transform().SetPosition({20, 0});
  Frames(20);
  EXPECT_LT(box->transform().position().y, 0.5f);
}

TEST_F(PhysicsTest, BodyTypeSwitchKeepsContactsThatStillTouch) {
  Ground();
  GameObject* platform = Box({0, 0.515f}, {4, 1}, true, "platform");
  GameObject* crate = Box({0, 1.53f}, {1, 1}, true, "crate");
  auto* crateLog = crate->AddComponent<ContactLog>();
  auto* platformLog = platform->AddComponent<ContactLog>();
  Frames(30);
  ASSERT_EQ(crateLog->collisionEnters, 1);
  ASSERT_EQ(platformLog->collisionEnters, 2);  // ground and crate
  platform->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  Frames(5);
  EXPECT_EQ(crateLog->collisionEnters, 1);
  EXPECT_EQ(crateLog->collisionExits, 0);
  // Kinematic bodies do not touch static ones: that contact really ended.
  EXPECT_EQ(platformLog->collisionExits, 1);
  EXPECT_EQ(platformLog->collisionEnters, 2);
}

TEST_F(TriggerTest, DisabledReceiversGetNothing) {
  zoneLog->SetEnabled(false);
  ballRb->SetVelocity({2, 0});
  Frames(60);
  EXPECT_EQ(zoneLog->triggerEnters, 0);
  EXPECT_EQ(ballLog->triggerEnters, 1);
}

TEST_F(TriggerTest, DisablingTheColliderInsideSendsExitAndReenablingEntersAgain) {
  ball->transform().SetPosition({0, 0});
  Frames(2);
  ASSERT_EQ(zoneLog->triggerEnters, 1);
  ball->GetComponent<Collider2D>()->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(zoneLog->triggerExits, 1);
  ball->GetComponent<Collider2D>()->SetEnabled(true);
  Frames(2);
  EXPECT_EQ(zoneLog->triggerEnters, 2);
}

TEST_F(TriggerTest, LayerChangeOfAnOverlappingColliderIsRefiltered) {
  ball->transform().SetPosition({0, 0});
  Frames(2);
  ASSERT_EQ(zoneLog->triggerEnters, 1);
  world.SetLayerCollision(0, 9, false);
  Frames(2);
  EXPECT_EQ(zoneLog->triggerExits, 0);  // nobody is on layer 9 yet
  ball->SetLayer(9);
  Frames(2);
  EXPECT_EQ(zoneLog->triggerExits, 1);
  ball->SetLayer(0);
  Frames(2);
  EXPECT_EQ(zoneLog->triggerEnters, 2);
}

TEST_F(PhysicsTest, SolidContactSendsCollisionEnterWithContactData) {
  GameObject* ground = Ground();
  auto* groundLog = ground->AddComponent<ContactLog>();
  GameObject* box = Box({0, 2.515f});
  auto* boxLog = box->AddComponent<ContactLog>();
  Frames(120);
  EXPECT_EQ(boxLog->collisionEnters, 1);
  EXPECT_EQ(groundLog->collisionEnters, 1);
  EXPECT_EQ(boxLog->triggerEnters, 0);

  const Collision2D& c = boxLog->lastCollision;
  EXPECT_EQ(c.collider, ground->GetComponent<Collider2D>());
  EXPECT_EQ(c.otherCollider, box->GetComponent<Collider2D>());
  EXPECT_EQ(c.rigidbody, nullptr);  // the ground has no body of its own
  EXPECT_EQ(c.otherRigidbody, box->GetComponent<Rigidbody2D>());
  EXPECT_EQ(&c.gameObject(), ground);
  EXPECT_NEAR(c.normal.x, 0, 1e-4f);
  EXPECT_NEAR(c.normal.y, 1, 1e-4f);  // from the ground up into the box
  EXPECT_GT(c.relativeVelocity.y, 5.5f);  // ~sqrt(2 g h) for a 2 m drop
  ASSERT_EQ(c.contactCount, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(c.points[i].y, 0, 0.03f);
    EXPECT_NEAR(std::fabs(c.points[i].x), 0.5f, 0.03f);
  }
  const Collision2D& g = groundLog->lastCollision;
  EXPECT_EQ(g.collider, box->GetComponent<Collider2D>());
  EXPECT_EQ(g.rigidbody, box->GetComponent<Rigidbody2D>());
  EXPECT_NEAR(g.normal.y, -1, 1e-4f);
  EXPECT_LT(g.relativeVelocity.y, -5.5f);
}

TEST_F(PhysicsTest, ChildColliderContactsReachTheBodyObjectToo) {
  GameObject* ground = Ground();
  auto* groundLog = ground->AddComponent<ContactLog>();
  GameObject* parent = scene.CreateGameObject("parent");
  parent->transform().SetPosition({0, 2});
  auto* rb = parent->AddComponent<Rigidbody2D>();
  auto* parentLog = parent->AddComponent<ContactLog>();
  GameObject* child = scene.CreateGameObject("feet", parent);
  child->transform().SetLocalPosition({0, -0.5f});
  auto* feet = child->AddComponent<BoxCollider2D>(Vec2{1, 0.2f});
  auto* childLog = child->AddComponent<ContactLog>();
  Frames(100);
  EXPECT_EQ(childLog->collisionEnters, 1);
  EXPECT_EQ(parentLog->collisionEnters, 1);
  EXPECT_EQ(groundLog->collisionEnters, 1);
  EXPECT_EQ(parentLog->lastCollision.otherCollider, feet);
  EXPECT_EQ(parentLog->lastCollision.otherRigidbody, rb);
  EXPECT_NEAR(parent->transform().position().y, 0.5f + 0.1f + 0.015f, 0.004f);
}

TEST_F(PhysicsTest, LayerMatrixFiltersByEachCollidersOwnLayer) {
  GameObject* ground = Ground();
  ground->SetLayer(3);
  world.SetLayerCollision(8, 3, false);
  EXPECT_FALSE(world.GetLayerCollision(3, 8));
  EXPECT_TRUE(world.GetLayerCollision(8, 8));
  EXPECT_TRUE(world.GetLayerCollision(0, 3));

  GameObject* ghost = Box({-2, 1}, {1, 1}, true, "ghost");
  ghost->SetLayer(8);
  GameObject* solid = Box({0, 1});
  // A body on layer 0 whose only collider is a child on layer 8: the child's layer counts.
  GameObject* parent = scene.CreateGameObject("parent");
  parent->transform().SetPosition({2, 1});
  parent->AddComponent<Rigidbody2D>();
  GameObject* child = scene.CreateGameObject("child", parent);
  child->SetLayer(8);
  child->AddComponent<BoxCollider2D>();
  auto* ghostLog = ghost->AddComponent<ContactLog>();

  Frames(60);
  EXPECT_LT(ghost->transform().position().y, -2.0f);
  EXPECT_LT(parent->transform().position().y, -2.0f);
  EXPECT_NEAR(solid->transform().position().y, 0.515f, 0.004f);
  EXPECT_EQ(ghostLog->collisionEnters, 0);
}

TEST_F(PhysicsTest, LayerChangeAtRunTimeDropsARestingBodyThroughTheFloor) {
  Ground();
  GameObject* box = Box({0, 0.515f});
  Frames(60);
  world.SetLayerCollision(0, 12, false);
  Frames(30);
  EXPECT_NEAR(box->transform().position().y, 0.515f, 0.004f);
  box->SetLayer(12);
  Frames(60);
  EXPECT_LT(box->transform().position().y, -2.0f);
}

// Destroys its own object and whatever it hits, from inside the callback.
struct Kamikaze : Component {
  void OnCollisionEnter2D(const Collision2D& c) override {
    scene().Destroy(&c.gameObject());
    scene().Destroy(&gameObject());
  }
};

TEST_F(PhysicsTest, DestroyingObjectsMidContactIsSafe) {
  Ground();
  GameObject* crate = Box({0, 0.515f}, {1, 1}, true, "crate");
  GameObject* crateChild = scene.CreateGameObject("crateChild", crate);
  crateChild->transform().SetLocalPosition({0, 0.75f});
  crateChild->AddComponent<BoxCollider2D>(Vec2{0.5f, 0.5f});
  GameObject* bullet = Circle({-4, 0.6f}, 0.1f, true, "bullet");
  bullet->GetComponent<Rigidbody2D>()->SetGravityScale(0);
  bullet->GetComponent<Rigidbody2D>()->SetVelocity({20, 0});
  bullet->AddComponent<Kamikaze>();
  const int bodies = world.BodyCount();
  Frames(30);
  EXPECT_EQ(scene.Find("crate"), nullptr);
  EXPECT_EQ(scene.Find("bullet"), nullptr);
  EXPECT_EQ(world.BodyCount(), bodies - 2);

  // Pull the floor out from under a resting stack.
  GameObject* ground2 = Ground(5);
  GameObject* top = Box({0, 5.515f});
  GameObject* onTop = Box({0, 6.53f});
  Frames(60);
  scene.Destroy(ground2);
  Frames(20);
  EXPECT_LT(top->transform().position().y, 5.2f);
  EXPECT_GT(onTop->transform().position().y, top->transform().position().y);
}

TEST_F(PhysicsTest, ContactsOfASideGoneBeforeDeliveryAreDropped) {
  GameObject* ground = Ground();
  auto* groundLog = ground->AddComponent<ContactLog>();
  GameObject* napper = Box({-2, 0.52f}, {1, 1}, true, "napper");
  GameObject* doomed = Box({2, 0.52f}, {1, 1}, true, "doomed");
  auto* doomedLog = doomed->AddComponent<ContactLog>();
  world.Step(kStep);  // both contacts begin and are queued
  napper->SetActive(false);
  scene.Destroy(doomed);
  world.DeliverCallbacks();
  EXPECT_EQ(doomedLog->collisionEnters, 0);
  EXPECT_EQ(groundLog->collisionEnters, 0);
  Frames(3);
  EXPECT_EQ(scene.Find("doomed"), nullptr);
  EXPECT_EQ(groundLog->collisionExits, 0);  // no exit without an enter
  napper->SetActive(true);
  Frames(3);
  EXPECT_EQ(groundLog->collisionEnters, 1);
  napper->SetActive(false);
  Frames(1);
  EXPECT_EQ(groundLog->collisionExits, 1);
}

// Steady state: stepping, delivering callbacks and querying do not touch the heap.
int g_newCalls = 0;
bool g_counting = false;

}  // namespace

// GCC pairs these replacements with the library's new when inlining and warns about free().
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (g_counting) ++g_newCalls;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// Bounces a ball through a trigger and keeps a kinematic platform moving.
struct Shuttle : Component {
  Rigidbody2D* rb = nullptr;
  Rigidbody2D* platform = nullptr;
  int steps = 0;
  void FixedUpdate() override {
    if (++steps % 40 == 0) rb->SetVelocity(-rb->velocity());
    platform->MovePosition(platform->position() + Vec2{steps % 80 < 40 ? 0.01f : -0.01f, 0});
  }
};

TEST_F(TriggerTest, SteppingDeliveringAndQueryingAllocateNothingInSteadyState) {
  Ground(-3);
  for (int i = 0; i < 5; ++i) Box({-6.0f + 1.2f * float(i), -2.485f});
  GameObject* platform = Box({5, -1}, {2, 0.3f});
  platform->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  ballRb->SetVelocity({4, 0});
  auto* shuttle = ball->AddComponent<Shuttle>();
  shuttle->rb = ballRb;
  shuttle->platform = platform->GetComponent<Rigidbody2D>();
  Collider2D* buffer[8];
  scene.RunStarts();
  auto tick = [&] {
    scene.FixedUpdate();
    world.Step(kStep);
    world.DeliverCallbacks();
    world.OverlapBox({0, 0}, {3, 3}, 30, buffer, 8);
    world.OverlapCircle({-4, -2.5f}, 1.0f);
    world.Raycast({-10, -2.5f}, {1, 0}, 30);
  };
  for (int i = 0; i < 200; ++i) tick();
  zoneLog->triggerOthers.reserve(64);  // the log's own storage is not the engine's
  ballLog->triggerOthers.reserve(64);
  const int entersBefore = zoneLog->triggerEnters;
  g_newCalls = 0;
  g_counting = true;
  for (int i = 0; i < 200; ++i) tick();
  g_counting = false;
  EXPECT_EQ(g_newCalls, 0);
  EXPECT_GE(zoneLog->triggerEnters - entersBefore, 2);  // the contact queue was in use
}

}  // namespace
