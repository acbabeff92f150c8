// Queries: buffer limits, exact shape tests, masks, triggers, inactive objects, rays, bounds.
#include <cmath>

#include "PhysicsTestSupport.h"

using namespace vt;
using namespace vt::test;

namespace {

// Colliders are placed at known coordinates, queried by box, circle, point and ray, and the
// answers are compared with geometry that can be worked out by hand. Each fixture test gets its
// own scene and world, so colliders never carry over. Only the child-collider test runs frames;
// the others rely on a query noticing moved, resized, disabled or destroyed colliders without a
// step. Two parameterised suites push a table of shapes through one body, and the last test leaves
// the fixture out because it needs no current scene.
Collider2D* const kGuard = reinterpret_cast<Collider2D*>(uintptr_t{0xdeadbeef});

TEST_F(PhysicsTest, OverlapBoxFillsAtMostTheCapacityAndNeverWritesPastIt) {
  // A 6 by 5 grid with 0.5 squares one unit apart, so none touch and all lie within the query's
  // reach of 5. For i = 8 the centre is (-0.5, -1). Even indices get a rigidbody and odd ones do
  // not, so both kinds must be found.
  for (int i = 0; i < 30; ++i) Box({float(i % 6) - 2.5f, float(i / 6) - 2}, {0.5f, 0.5f}, i % 2 == 0);
  Collider2D* buffer[24];
  // The guard is only compared, never dereferenced. It tells an untouched slot apart from one set
  // to null or to a collider.
  for (auto& p : buffer) p = kGuard;
  // With 30 matches and room for 20, the return value is the number written, not the number that
  // matched.
  EXPECT_EQ(world.OverlapBox({0, 0}, {10, 10}, 0, buffer, 20), 20);
  for (int i = 0; i < 20; ++i) {
    EXPECT_NE(buffer[i], kGuard);
    for (int j = 0; j < i; ++j) EXPECT_NE(buffer[i], buffer[j]);  // each collider once
  }
  // These four slots are real array memory beyond the stated capacity, so an overrun shows up as a
  // changed guard.
  for (int i = 20; i < 24; ++i) EXPECT_EQ(buffer[i], kGuard);
  EXPECT_EQ(world.OverlapBox({0, 0}, {10, 10}, 0, buffer, 24), 24);
  // Zero capacity and a null buffer both mean there is nowhere to write, and both must return 0.
  EXPECT_EQ(world.OverlapBox({0, 0}, {10, 10}, 0, buffer, 0), 0);
  EXPECT_EQ(world.OverlapBox({0, 0}, {10, 10}, 0, nullptr, 5), 0);
  Collider2D* all[40];
  // Room to spare gives the true total, which proves that the 20 and 24 above came from the
  // capacity.
  EXPECT_EQ(world.OverlapBox({0, 0}, {10, 10}, 0, all, 40), 30);
  // Through the current scene as well.
  EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {10, 10}, 0, all, 40), 30);
}

struct ShapeCase {
  const char* name;
  bool circle;
  Vec2 pos;
  float size;  // radius or box side
  // Degrees; 45 puts the query box's corners on the axes.
  float queryAngle;
  bool hit;
};

// PhysicsTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ExactOverlapTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

// Query: a 2x2 box at the origin, turned by queryAngle. Candidates sit inside its bounding box.
TEST_P(ExactOverlapTest, ReportsOnlyRealShapeOverlaps) {
  const ShapeCase& c = GetParam();
  if (c.circle) Circle(c.pos, c.size, false);
  else Box(c.pos, {c.size, c.size}, false);
  // Two slots for one candidate, so a collider reported twice would give 2 instead of 1.
  Collider2D* buffer[2];
  EXPECT_EQ(world.OverlapBox({0, 0}, {2, 2}, c.queryAngle, buffer, 2), c.hit ? 1 : 0);
  // The overload without a buffer returns one collider or null and must agree with the counting
  // one.
  EXPECT_EQ(world.OverlapBox({0, 0}, {2, 2}, c.queryAngle) != nullptr, c.hit);
}

INSTANTIATE_TEST_SUITE_P(
    Candidates, ExactOverlapTest,
    ::testing::Values(
        ShapeCase{"CircleInTheCornerOfTheTurnedBoxesBounds", true, {1.1f, 1.1f}, 0.1f, 45, false},
        ShapeCase{"CircleTouchingTheTurnedEdge", true, {0.7f, 0.7f}, 0.1f, 45, true},
        ShapeCase{"BoxBeyondTheTurnedCorner", false, {1.2f, 1.2f}, 0.4f, 45, false},
        ShapeCase{"BoxGapSmallerThanTheContactSkin", false, {1.505f, 0}, 1.0f, 0, false},
        ShapeCase{"BoxJustOverlapping", false, {1.49f, 0}, 1.0f, 0, true},
        ShapeCase{"CircleGapSmallerThanTheSkin", true, {1.51f, 0}, 0.5f, 0, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, OverlapCircleHonoursMaskTriggersAndActivity) {
  GameObject* near = Box({1.2f, 0}, {1, 1}, false, "near");
  GameObject* far = Box({3, 0}, {1, 1}, false, "far");
  GameObject* sensor = Circle({0, 1.2f}, 0.5f, false, "sensor");
  sensor->GetComponent<Collider2D>()->SetIsTrigger(true);
  // A layer of its own lets the masks below pick the sensor or the boxes separately.
  sensor->SetLayer(5);
  Collider2D* buffer[4];

  // The near box starts at x = 0.7 and the sensor reaches down to y = 0.7, both within radius 1;
  // the far box starts at 2.5.
  EXPECT_EQ(world.OverlapCircle({0, 0}, 1.0f, buffer, 4), 2);
  EXPECT_EQ(world.OverlapCircle({0, 0}, 1.0f, Layers::Bit(0)), near->GetComponent<Collider2D>());
  EXPECT_EQ(world.OverlapCircle({0, 0}, 1.0f, Layers::Bit(5)), sensor->GetComponent<Collider2D>());
  EXPECT_EQ(world.OverlapCircle({0, 0}, 0.65f), nullptr);  // gap 0.05 to both
  // With the switch off, a trigger stays hidden even when the mask asks for its layer.
  world.SetQueriesHitTriggers(false);
  EXPECT_EQ(world.OverlapCircle({0, 0}, 1.0f, Layers::Bit(5)), nullptr);
  world.SetQueriesHitTriggers(true);

  // Deactivating, disabling and destroying are tried in turn. The box is restored and found again,
  // or re-enabled, in between, so each null result has one cause.
  near->SetActive(false);
  EXPECT_EQ(world.OverlapCircle({0, 0}, 1.0f, Layers::Bit(0)), nullptr);
  near->SetActive(true);
  EXPECT_EQ(world.OverlapCircle({0, 0}, 1.0f, Layers::Bit(0)), near->GetComponent<Collider2D>());
  near->GetComponent<Collider2D>()->SetEnabled(false);
  EXPECT_EQ(world.OverlapCircle({0, 0}, 1.0f, Layers::Bit(0)), nullptr);
  near->GetComponent<Collider2D>()->SetEnabled(true);
  scene.Destroy(near);  // marked, freed at frame end: already invisible
  EXPECT_EQ(world.OverlapCircle({0, 0}, 1.0f, Layers::Bit(0)), nullptr);
  EXPECT_EQ(world.OverlapCircle({3, 0}, 0.6f), far->GetComponent<Collider2D>());
}

TEST_F(PhysicsTest, OverlapPointIsExact) {
  GameObject* b = Box({0, 0}, {1, 1}, false);
  // The corners now lie 0.707 out on the axes, so (0.7, 0) is just inside. The point (0.45, 0.45)
  // is 0.636 from the centre, straight out through an edge that is only 0.5 away.
  b->transform().SetRotation(45);
  auto* box = b->GetComponent<Collider2D>();
  EXPECT_TRUE(box->OverlapPoint({0.7f, 0}));
  EXPECT_FALSE(box->OverlapPoint({0.45f, 0.45f}));  // inside the unturned square only
  EXPECT_EQ(world.OverlapPoint({0.7f, 0}), box);
  EXPECT_EQ(world.OverlapPoint({0.45f, 0.45f}), nullptr);
}

TEST_F(PhysicsTest, ChildColliderJoinsTheParentBodyAndKeepsItsOwnLayerForQueries) {
  GameObject* parent = Box({0, 0});
  auto* rb = parent->GetComponent<Rigidbody2D>();
  // Without gravity and angular drag, the velocities set below decide the motion.
  rb->SetGravityScale(0);
  rb->SetAngularDrag(0);
  // The child gets a collider but no rigidbody, which is why its collider attaches to the parent's
  // body.
  GameObject* hitbox = scene.CreateGameObject("hitbox", parent);
  hitbox->transform().SetLocalPosition({2, 0});
  hitbox->SetLayer(7);
  auto* hit = hitbox->AddComponent<CircleCollider2D>(0.5f);
  EXPECT_EQ(hit->attachedRigidbody(), rb);
  EXPECT_EQ(parent->GetComponent<Collider2D>()->attachedRigidbody(), rb);
  EXPECT_EQ(world.OverlapPoint({2, 0}, Layers::Bit(7)), hit);
  EXPECT_EQ(world.OverlapPoint({2, 0}, Layers::Bit(0)), nullptr);
  EXPECT_EQ(world.OverlapPoint({0, 0}, Layers::Bit(7)), nullptr);
  // Moves with the body, turned with it.
  rb->SetAngularVelocity(90);
  rb->SetVelocity({1, 0});
  // 50 steps of 0.02 s make one second, so 90 degrees per second gives about a quarter turn.
  Frames(50);
  const float turn = rb->rotation() * kDeg2Rad;
  // Guards the check that follows: with no rotation the expected offset would just be (2, 0).
  EXPECT_GT(turn, 1.0f);
  // The local offset (2, 0) rotated by the turn, added to wherever the body really ended up.
  const Vec2 expected = rb->position() + Vec2{2 * std::cos(turn), 2 * std::sin(turn)};
  EXPECT_NEAR(hitbox->transform().position().x, expected.x, 1e-4f);
  EXPECT_NEAR(hitbox->transform().position().y, expected.y, 1e-4f);
  EXPECT_EQ(world.OverlapPoint(expected, Layers::Bit(7)), hit);
  EXPECT_EQ(world.OverlapPoint({2, 0}, Layers::Bit(7)), nullptr);
}

TEST_F(PhysicsTest, RaycastReturnsTheNearestHitWithPointNormalAndDistance) {
  GameObject* wall = Box({0, 0}, {2, 2}, false, "wall");
  GameObject* behind = Box({4, 0}, {2, 2}, false, "behind");
  GameObject* ball = Circle({0, -5}, 1, false, "ball");
  ball->SetLayer(4);

  // The direction has length 2 on purpose, yet distances are in world units. From x = -5 to the
  // wall's face at -1 is 4, and 4 of the maximum 10 gives the fraction 0.4.
  RaycastHit2D h = world.Raycast({-5, 0.5f}, {2, 0}, 10);
  ASSERT_TRUE(h);
  EXPECT_EQ(h.collider, wall->GetComponent<Collider2D>());
  EXPECT_NEAR(h.point.x, -1, 1e-5f);
  EXPECT_NEAR(h.point.y, 0.5f, 1e-5f);
  EXPECT_NEAR(h.normal.x, -1, 1e-5f);
  EXPECT_NEAR(h.normal.y, 0, 1e-5f);
  EXPECT_NEAR(h.distance, 4, 1e-4f);
  EXPECT_NEAR(h.fraction, 0.4f, 1e-5f);
  EXPECT_EQ(h.rigidbody, nullptr);

  EXPECT_FALSE(world.Raycast({-5, 0.5f}, {1, 0}, 3.9f));  // stops short
  EXPECT_FALSE(world.Raycast({-5, 0.5f}, {-1, 0}));
  // A zero direction cannot be normalised and must count as a miss.
  EXPECT_FALSE(world.Raycast({-5, 0.5f}, {0, 0}));
  // From the other side the box created second is nearer, so order along the ray decides, not
  // creation order.
  EXPECT_EQ(world.Raycast({10, 0}, {-1, 0}).collider, behind->GetComponent<Collider2D>());
  EXPECT_EQ(world.Raycast({-5, 0.5f}, {1, 0}, 20, ~Layers::Bit(0)).collider, nullptr);

  // Down onto the circle; the infinite ray reports its fraction of the maximum reach.
  h = world.Raycast({0, -1.5f}, {0, -1}, std::numeric_limits<float>::infinity(), Layers::Bit(4));
  ASSERT_TRUE(h);
  // The ball's top is at -5 + 1 = -4, which is 2.5 below the ray's origin at -1.5.
  EXPECT_NEAR(h.point.y, -4, 1e-4f);
  EXPECT_NEAR(h.normal.y, 1, 1e-4f);
  EXPECT_NEAR(h.distance, 2.5f, 1e-3f);

  // Starting inside a collider: hit at the origin, unless that is switched off.
  h = world.Raycast({0, 0}, {1, 0}, 10);
  EXPECT_EQ(h.collider, wall->GetComponent<Collider2D>());
  EXPECT_EQ(h.distance, 0);
  EXPECT_EQ(h.point, (Vec2{0, 0}));
  world.SetQueriesStartInColliders(false);
  h = world.Raycast({0, 0}, {1, 0}, 10);
  // The wall is skipped altogether, including its exit face at x = 1, so the next hit is the face
  // at x = 3.
  EXPECT_EQ(h.collider, behind->GetComponent<Collider2D>());
  EXPECT_NEAR(h.distance, 3, 1e-4f);
}

TEST_F(PhysicsTest, RaycastSeesTriggersOnlyWhenQueriesHitTriggers) {
  GameObject* zone = Box({0, 0}, {1, 1}, false, "zone");
  zone->GetComponent<Collider2D>()->SetIsTrigger(true);
  GameObject* wall = Box({3, 0}, {1, 1}, false, "wall");
  EXPECT_EQ(Physics2D::Raycast({-3, 0}, {1, 0}).collider, zone->GetComponent<Collider2D>());
  Physics2D::SetQueriesHitTriggers(false);
  // The ray passes through the ignored trigger and goes on to the wall, rather than ending without
  // a hit.
  EXPECT_EQ(Physics2D::Raycast({-3, 0}, {1, 0}).collider, wall->GetComponent<Collider2D>());
}

struct BoundsCase {
  const char* name;
  bool circle;
  Vec2 size;  // box size, or (radius, -) for a circle
  Vec2 offset;
  float rotation;
  Vec3 scale;
  Rect expected;  // object at (3, 4)
};

class BoundsTest : public PhysicsTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(BoundsTest, BoundsAreTheRealShapesWorldBox) {
  const BoundsCase& c = GetParam();
  GameObject* g = scene.CreateGameObject("g");
  g->transform().SetPosition({3, 4});
  g->transform().SetRotation(c.rotation);
  g->transform().SetLocalScale(c.scale);
  // The two branches have different pointer types, so one is cast to the base to give the
  // conditional a common type.
  Collider2D* col = c.circle ? static_cast<Collider2D*>(g->AddComponent<CircleCollider2D>(c.size.x))
                             : g->AddComponent<BoxCollider2D>(c.size);
  col->SetOffset(c.offset);
  const Rect live = col->bounds();
  EXPECT_NEAR(live.x, c.expected.x, 1e-4f);
  EXPECT_NEAR(live.y, c.expected.y, 1e-4f);
  EXPECT_NEAR(live.width, c.expected.width, 1e-4f);
  EXPECT_NEAR(live.height, c.expected.height, 1e-4f);
  // Same answer from the transform when the collider is out of the world.
  g->SetActive(false);
  const Rect off = col->bounds();
  EXPECT_NEAR(off.x, live.x, 1e-4f);
  EXPECT_NEAR(off.width, live.width, 1e-4f);
}

// Flipping must not produce a negative size: scale (-2, 3) turns 2x1 into 4x3. An offset of (1, 0)
// turned by 90 degrees becomes (0, 1), which moves the centre to (3, 5). A circle stays round by
// taking the larger scale, so radius 0.5 times 3 gives a box of side 3.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BoundsTest,
    ::testing::Values(
        BoundsCase{"Box", false, {2, 1}, {}, 0, {1, 1, 1}, Rect::FromCenter({3, 4}, {2, 1})},
        BoundsCase{"BoxTurned90", false, {2, 1}, {}, 90, {1, 1, 1}, Rect::FromCenter({3, 4}, {1, 2})},
        BoundsCase{"BoxTurned45", false, {1, 1}, {}, 45, {1, 1, 1},
                   Rect::FromCenter({3, 4}, {std::sqrt(2.0f), std::sqrt(2.0f)})},
        BoundsCase{"BoxScaledAndFlipped", false, {2, 1}, {}, 0, {-2, 3, 1}, Rect::FromCenter({3, 4}, {4, 3})},
        BoundsCase{"OffsetTurnsWithTheObject", false, {1, 1}, {1, 0}, 90, {1, 1, 1},
                   Rect::FromCenter({3, 5}, {1, 1})},
        BoundsCase{"CircleUsesTheLargerScale", true, {0.5f, 0}, {0, 1}, 0, {3, 1, 1},
                   Rect::FromCenter({3, 5}, {3, 3})}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, ChangingTheShapeAtRunTimeRebuildsIt) {
  GameObject* g = Box({0, 0}, {1, 1}, false);
  auto* box = g->GetComponent<BoxCollider2D>();
  EXPECT_FALSE(box->OverlapPoint({1, 0}));
  box->SetSize({3, 1});
  EXPECT_TRUE(box->OverlapPoint({1, 0}));
  box->SetOffset({0, 5});
  EXPECT_FALSE(box->OverlapPoint({1, 0}));
  EXPECT_EQ(world.OverlapPoint({1, 5}), box);
  g->transform().SetLocalScale({1, 4, 1});  // picked up by the next sync
  // The scale also stretches the offset: the centre goes from y = 5 to 20 and the half height from
  // 0.5 to 2, so the box covers 18 to 22.
  EXPECT_EQ(world.OverlapPoint({0, 21}), box);
  // Moved by code: queries see the new place without a step.
  g->transform().SetPosition({10, 0});
  EXPECT_EQ(world.OverlapPoint({10, 20}), box);
  world.SetAutoSyncTransforms(false);
  g->transform().SetPosition({-10, 0});
  // With automatic syncing off, queries keep using the last synced place until SyncTransforms is
  // called.
  EXPECT_EQ(world.OverlapPoint({-10, 20}), nullptr);
  world.SyncTransforms();
  EXPECT_EQ(world.OverlapPoint({-10, 20}), box);
}

TEST(Physics2DNoSceneTest, QueriesWithoutACurrentSceneFindNothing) {
  // A scene left current would make the empty results below meaningless, so the test stops here.
  ASSERT_EQ(Scene::Current(), nullptr);
  Collider2D* buffer[1];
  EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {1, 1}, 0, buffer, 1), 0);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 1), nullptr);
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
  EXPECT_EQ(Physics2D::World(), nullptr);
}

}  // namespace
