// Bodies: resting heights, transform <-> body sync, constraints, kinematic motion, mass,
// activation and determinism.
#include <cmath>

#include "PhysicsTestSupport.h"

using namespace vt;
using namespace vt::test;

namespace {

// One row per shape under test. The name also becomes the generated test's suffix, so it must stay
// unique and purely alphanumeric.
struct RestCase {
  const char* name;
  bool circle;
  Vec3 scale;
  Vec2 childOffset;  // collider on a child at this local position; (0,0): on the body object
  float restY;       // expected height of the body object (polygon skin included)
};

class RestingTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

// The ground's top lies at y 0, so a body's resting height is simply the distance from its origin
// to the shape's lowest point plus the contact gap.
TEST_P(RestingTest, FallsAndRestsOnStaticGroundAtTheSkinHeight) {
  const RestCase& c = GetParam();
  Ground();
  GameObject* body = scene.CreateGameObject("body");
  body->transform().SetPosition({0, 4});
  body->transform().SetLocalScale(c.scale);
  auto* rb = body->AddComponent<Rigidbody2D>();
  GameObject* holder = body;
  // A non-zero offset puts the collider on a child without a body of its own, so it has to attach
  // to the Rigidbody2D above it and take the parent's scale on both its offset and its size.
  if (c.childOffset != Vec2{}) {
    holder = scene.CreateGameObject("shape", body);
    holder->transform().SetLocalPosition({c.childOffset.x, c.childOffset.y});
  }
  if (c.circle) holder->AddComponent<CircleCollider2D>(0.5f);
  else holder->AddComponent<BoxCollider2D>(Vec2{1, 1});

  // Frames run at the 0.02 s step, so 200 of them are 4 seconds: ample for the drop and for any
  // bounce to die out.
  Frames(200);
  // The tolerance is tighter than the 0.01 between the box gap (0.015) and the circle gap (0.005),
  // so a shape resting with the wrong skin fails.
  EXPECT_NEAR(body->transform().position().y, c.restY, 0.004f);
  EXPECT_NEAR(body->transform().position().x, 0, 1e-4f);
  EXPECT_NEAR(rb->velocity().Length(), 0, 1e-3f);
  // The transform shows the body's pose.
  EXPECT_EQ(body->transform().position().xy(), rb->position());
}

// restY is (child distance + half height) * y scale + gap. The last row gives (1 + 0.5) * 2 +
// 0.015 = 3.015; an offset left unscaled would give 2.015 instead.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RestingTest,
    ::testing::Values(RestCase{"Box", false, {1, 1, 1}, {}, 0.515f},
                      RestCase{"Circle", true, {1, 1, 1}, {}, 0.505f},
                      RestCase{"BoxScaledTwice", false, {2, 2, 1}, {}, 1.015f},
                      RestCase{"BoxOnChildBelowTheBody", false, {1, 1, 1}, {0, -1}, 1.515f},
                      RestCase{"ChildOffsetFollowsParentScale", false, {1, 2, 1}, {0, -1}, 3.015f}),
    [](const auto& p) { return std::string(p.param.name); });

// The body has a velocity and is subject to gravity, so even one accepted step would show up in
// its position or velocity.
TEST_F(PhysicsTest, StepWithZeroOrNegativeTimeDoesNothing) {
  GameObject* b = Box({0, 5});
  b->GetComponent<Rigidbody2D>()->SetVelocity({1, 0});
  world.Step(0);
  world.Step(-0.02f);
  // NaN compares false with everything, so a plain dt <= 0 check would let it through and spoil
  // every pose.
  world.Step(std::nanf(""));
  EXPECT_EQ(b->transform().position().xy(), (Vec2{0, 5}));
  EXPECT_EQ(b->GetComponent<Rigidbody2D>()->velocity(), (Vec2{1, 0}));
}

TEST_F(PhysicsTest, TransformMovedByCodeTeleportsTheBody) {
  Ground();
  GameObject* b = Box({0, 0.515f});
  auto* rb = b->GetComponent<Rigidbody2D>();
  Frames(100);  // settled, probably asleep
  // Writing the transform alone must move the body: the next frame has to notice the change before
  // stepping, or the old body pose would overwrite it.
  b->transform().SetPosition({6, 5});
  Frames(1);
  EXPECT_NEAR(rb->position().x, 6, 1e-4f);
  // Looser than x because the step after the teleport already includes a little fall.
  EXPECT_NEAR(rb->position().y, 5, 0.02f);
  EXPECT_LT(rb->velocity().y, 0);  // woken up and falling from the new place
  Frames(150);
  EXPECT_NEAR(b->transform().position().y, 0.515f, 0.004f);
  EXPECT_NEAR(b->transform().position().x, 6, 1e-3f);
}

TEST_F(PhysicsTest, BodyUnderAMovedParentFollowsIt) {
  GameObject* holder = scene.CreateGameObject("holder");
  GameObject* b = Box({1, 0});
  // The holder still sits at the origin here, so parenting leaves the box at (1, 0) in the world.
  b->SetParent(holder);
  auto* rb = b->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  // Lets body and transform agree first, so the next frame sees nothing but the parent's move: 1 +
  // 10 = 11 and 0 + 3 = 3.
  Frames(1);
  holder->transform().SetPosition({10, 3});
  Frames(1);
  EXPECT_NEAR(rb->position().x, 11, 1e-4f);
  EXPECT_NEAR(rb->position().y, 3, 1e-4f);
}

// A child transform normally follows its parent, but a child with its own body is placed by that
// body. Writing the falling parent's pose must therefore not drag the child along, whichever of
// the two was registered first.
TEST_F(PhysicsTest, NestedBodyKeepsItsOwnPoseWhileItsParentBodyFalls) {
  GameObject* parent = scene.CreateGameObject("parent");
  GameObject* child = scene.CreateGameObject("child", parent);
  child->transform().SetLocalPosition({2, 0});
  auto* childRb = child->AddComponent<Rigidbody2D>();  // registered before the parent's body
  childRb->SetGravityScale(0);
  child->AddComponent<CircleCollider2D>(0.2f);
  parent->AddComponent<Rigidbody2D>();
  parent->AddComponent<BoxCollider2D>();
  // Half a second of free fall, a little over 1.2 m.
  Frames(25);
  EXPECT_LT(parent->transform().position().y, -1.0f);
  EXPECT_NEAR(child->transform().position().x, 2, 1e-4f);
  EXPECT_NEAR(child->transform().position().y, 0, 1e-4f);
  EXPECT_NEAR(childRb->position().y, 0, 1e-4f);
}

TEST_F(PhysicsTest, FreezePositionXHoldsXAgainstVelocityAndPushes) {
  Ground();
  GameObject* held = Box({0, 0.515f});
  auto* rb = held->GetComponent<Rigidbody2D>();
  rb->SetConstraints(RigidbodyConstraints2D::FreezePositionX);
  rb->SetVelocity({5, 2});  // a hop to the right: only the hop happens
  // A second box slides into it from the left.
  GameObject* pusher = Box({-3, 0.515f});
  pusher->GetComponent<Rigidbody2D>()->SetVelocity({6, 0});
  Frames(150);
  // Compared exactly: a frozen axis may not drift even by a rounding error under the push.
  EXPECT_EQ(held->transform().position().x, 0.0f);
  EXPECT_EQ(rb->velocity().x, 0.0f);
  EXPECT_NEAR(held->transform().position().y, 0.515f, 0.004f);  // y still free
  // Two half widths of 0.5 keep the centres about 1 apart, so a pusher beyond -0.9 would have sunk
  // into the held box.
  EXPECT_LT(pusher->transform().position().x, -0.9f);            // stopped by the held box
}

TEST_F(PhysicsTest, FreezeRotationKeepsTheAngleWhenHitOffCentre) {
  Ground();
  GameObject* b = Box({0, 0.515f}, {1, 1});
  auto* rb = b->GetComponent<Rigidbody2D>();
  rb->SetFreezeRotation(true);
  // Without gravity the ball stays at 0.9, striking about 0.385 above the box's centre, which
  // would turn an unfrozen box.
  GameObject* ball = Circle({-3, 0.9f}, 0.2f);
  ball->GetComponent<Rigidbody2D>()->SetGravityScale(0);
  ball->GetComponent<Rigidbody2D>()->SetVelocity({10, 0});
  Frames(60);
  EXPECT_EQ(b->transform().rotation(), 0.0f);
  EXPECT_EQ(rb->rotation(), 0.0f);
  EXPECT_GT(b->transform().position().x, 0.05f);  // it was hit
}

TEST_F(PhysicsTest, KinematicBodyMovesByItsVelocityAndIgnoresGravity) {
  GameObject* k = Box({0, 2});
  auto* rb = k->GetComponent<Rigidbody2D>();
  rb->SetBodyType(RigidbodyType2D::Kinematic);
  rb->SetVelocity({1, 0});
  Frames(50);
  // 50 steps of 0.02 s at speed 1 cover exactly one unit.
  EXPECT_NEAR(k->transform().position().x, 1.0f, 1e-4f);
  EXPECT_EQ(k->transform().position().y, 2.0f);
  EXPECT_EQ(rb->velocity(), (Vec2{1, 0}));
}

TEST_F(PhysicsTest, KinematicMovePositionEndsOnTheTargetAndPushesDynamicBodies) {
  Ground();
  // Hovers 0.1 above the ground, so only the crate is in its way.
  GameObject* k = Box({0, 0.6f}, {1, 1});
  auto* rb = k->GetComponent<Rigidbody2D>();
  rb->SetBodyType(RigidbodyType2D::Kinematic);
  GameObject* crate = Box({1.6f, 0.515f});
  for (int i = 1; i <= 40; ++i) {
    rb->MovePosition({0.05f * i, 0.6f});
    Frames(1);
    // Each target is computed afresh from i, and the pose must equal it exactly; errors from
    // moving by velocity may not add up.
    ASSERT_EQ(k->transform().position().x, 0.05f * i);
  }
  EXPECT_EQ(rb->velocity(), (Vec2{0, 0}));  // restored after each move
  // The mover ends at x 2, so a crate of width 1 pushed ahead of it should be near 3.
  EXPECT_GT(crate->transform().position().x, 2.5f);
}

TEST_F(PhysicsTest, SetMassOverridesDensityAndSurvivesColliderChanges) {
  GameObject* b = Box({0, 0}, {2, 1});
  auto* rb = b->GetComponent<Rigidbody2D>();
  auto* box = b->GetComponent<BoxCollider2D>();
  EXPECT_NEAR(rb->mass(), 2.0f, 1e-5f);  // area 2 at density 1
  rb->SetMass(5);
  EXPECT_NEAR(rb->mass(), 5.0f, 1e-5f);
  // From here to the added circle, each call is an occasion to recompute mass from the shapes, and
  // the explicit 5 must outlast them all.
  box->SetSize({3, 3});
  rb->SetFreezeRotation(true);
  rb->SetBodyType(RigidbodyType2D::Kinematic);
  rb->SetBodyType(RigidbodyType2D::Dynamic);
  b->AddComponent<CircleCollider2D>(1.0f)->SetOffset({2, 0});
  EXPECT_NEAR(rb->mass(), 5.0f, 1e-5f);
  rb->SetMass(0);  // back to density
  // The 3 by 3 box gives 9 and the circle of radius 1 gives pi, at density 1; the circle counts
  // although it was added while the override held.
  EXPECT_NEAR(rb->mass(), 9.0f + kPi, 1e-4f);
}

TEST_F(PhysicsTest, ForcesAndImpulsesChangeVelocityByMass) {
  GameObject* b = Box({0, 0});
  auto* rb = b->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetMass(2);
  rb->AddImpulse({4, 0});
  // An impulse acts at once, without a step: 4 / 2 = 2.
  EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-5f);
  rb->AddForce({0, 100});  // over one step: dv = F/m * dt
  Frames(1);
  // 100 / 2 * 0.02 = 1, reached only when the step runs.
  EXPECT_NEAR(rb->velocity().y, 100.0f / 2 * kStep, 1e-4f);
  Frames(1);  // forces last one step only
  EXPECT_NEAR(rb->velocity().y, 100.0f / 2 * kStep, 1e-4f);
}

TEST_F(PhysicsTest, DeactivatingRemovesTheBodyAndReactivatingKeepsItsVelocity) {
  GameObject* b = Box({0, 0});
  auto* rb = b->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetVelocity({3, 0});
  Frames(5);
  const int bodies = world.BodyCount();
  const Vec2 at = b->transform().position().xy();
  b->SetActive(false);
  // The body leaves the world inside SetActive itself, not at the next frame.
  EXPECT_EQ(world.BodyCount(), bodies - 1);
  Frames(10);
  EXPECT_EQ(b->transform().position().xy(), at);  // not simulated while inactive
  b->SetActive(true);
  EXPECT_EQ(world.BodyCount(), bodies);
  Frames(10);
  // Velocity 3 resumes from where the box stopped: 10 steps add 0.6.
  EXPECT_NEAR(b->transform().position().x, at.x + 3 * 10 * kStep, 1e-4f);
  scene.Destroy(b);
  // Destruction is deferred, so the count is read only after a frame has flushed it.
  Frames(1);
  EXPECT_EQ(world.BodyCount(), bodies - 1);
}

// A collider belongs to the nearest enabled body at or above it. Switching bodies off walks the
// leaf outwards from inner to outer to none, and switching inner back on must reclaim it.
TEST_F(PhysicsTest, RemovingTheBodyHandsChildCollidersToTheNextOne) {
  GameObject* outer = Box({0, 0}, {1, 1}, true, "outer");
  GameObject* inner = scene.CreateGameObject("inner", outer);
  auto* innerRb = inner->AddComponent<Rigidbody2D>();
  GameObject* leaf = scene.CreateGameObject("leaf", inner);
  auto* leafBox = leaf->AddComponent<BoxCollider2D>();
  EXPECT_EQ(leafBox->attachedRigidbody(), innerRb);
  innerRb->SetEnabled(false);
  EXPECT_EQ(leafBox->attachedRigidbody(), outer->GetComponent<Rigidbody2D>());
  outer->GetComponent<Rigidbody2D>()->SetEnabled(false);
  EXPECT_EQ(leafBox->attachedRigidbody(), nullptr);  // implicit static body now
  EXPECT_TRUE(leafBox->OverlapPoint({0, 0}));
  innerRb->SetEnabled(true);
  EXPECT_EQ(leafBox->attachedRigidbody(), innerRb);
}

TEST_F(PhysicsTest, ReparentingUnderABodyAttachesTheCollider) {
  GameObject* body = Box({0, 0});
  GameObject* loose = Box({3, 0}, {1, 1}, false, "loose");
  auto* looseBox = loose->GetComponent<BoxCollider2D>();
  EXPECT_EQ(looseBox->attachedRigidbody(), nullptr);
  loose->SetParent(body, true);
  // Attachment after a reparent is settled by the sync, so no step is needed before reading it.
  world.SyncTransforms();
  EXPECT_EQ(looseBox->attachedRigidbody(), body->GetComponent<Rigidbody2D>());
  // Two unit boxes at density 1: the joined collider adds its mass to the body.
  EXPECT_NEAR(body->GetComponent<Rigidbody2D>()->mass(), 2.0f, 1e-5f);
}

// Two worlds built the same way end in bit-identical poses.
TEST(PhysicsDeterminismTest, IdenticalWorldsStepToIdenticalPoses) {
  auto run = [](std::vector<Vec3>& out) {
    // Time is global state, so the second run would otherwise start from where the first left the
    // clock.
    Time::Reset();
    Scene scene;
    FrameLoop loop(scene);
    InstallStandardSystems(loop, nullptr);
    GameObject* ground = scene.CreateGameObject("ground");
    ground->transform().SetPosition({0, -0.5f});
    ground->AddComponent<BoxCollider2D>(Vec2{30, 1});
    std::vector<GameObject*> objs;
    for (int i = 0; i < 24; ++i) {
      GameObject* g = scene.CreateGameObject("o");
      // Three rows of eight. Columns are 0.37 apart, less than the shapes' width, so neighbours
      // overlap at the start and the solver has many contacts whose order could matter.
      g->transform().SetPosition({-3.0f + 0.37f * float(i % 8), 1.0f + 1.1f * float(i / 8)});
      // Evaluates as (i * 17) % 40, giving mixed but repeatable angles: i = 3 gives 51 % 40 = 11.
      g->transform().SetRotation(float(i * 17 % 40));
      g->AddComponent<Rigidbody2D>();
      if (i % 3 == 0) g->AddComponent<CircleCollider2D>(0.3f);
      else g->AddComponent<BoxCollider2D>(Vec2{0.5f, 0.4f});
      objs.push_back(g);
    }
    for (int i = 0; i < 300; ++i) loop.RunFrame(kStep);
    for (GameObject* g : objs)
      out.push_back({g->transform().position().xy(), g->transform().rotation()});
  };
  std::vector<Vec3> a, b;
  run(a);
  run(b);
  // Stops here on a mismatch, since the loop below indexes b by a's size.
  ASSERT_EQ(a.size(), b.size());
  // Exact equality on purpose: a tolerance would hide a dependence on addresses or leftover state.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "object " << i;
  // Not a trivially still scene: things fell and tumbled.
  EXPECT_LT(a[23].y, 3.0f);
}

}  // namespace
