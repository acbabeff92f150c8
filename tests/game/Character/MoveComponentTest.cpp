// The movement component's edges: the speed-and-direction form of SetVelocity, the velocity gate a
// knockback closes, and the facing carried by the sign of the x scale.
#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/Character/MoveComponent.h"

namespace {
class MoveComponentTest : public ::testing::Test {
 protected:
  // Init must run before anything else is called on the component, as it hands over the body and
  // the transform it works on. Gravity is off, so the velocity stays what the tests write.
  void SetUp() override {
    vt::Time::Reset();
    go = scene.CreateGameObject("mover");
    rig = go->AddComponent<vt::Rigidbody2D>();
    rig->SetGravityScale(0);
    move = go->AddComponent<MoveComponent>();
    move->Init(rig, &go->transform());
  }
  vt::Vec2 V() const { return rig->velocity(); }

  vt::Scene scene;
  vt::GameObject* go = nullptr;
  vt::Rigidbody2D* rig = nullptr;
  MoveComponent* move = nullptr;
};
}  // namespace

// The direction is scaled to length 1, multiplied by the speed, and its x by the facing: speed 5
// along {3, 4} facing left is 5 * (0.6, 0.8) = (3, 4), then (-3, 4). In the last row 4 / sqrt(2)
// gives 2.828427.
TEST_F(MoveComponentTest, SpeedAlongADirectionMirroredByTheFacing) {
  struct Case {
    float speed;
    vt::Vec2 dir;
    int facing;
    vt::Vec2 want;
  } cases[] = {
      {5, {0, 0}, 1, {0, 0}},                // no direction: standing still, not NaN
      {5, {0.000001f, 0}, 1, {0, 0}},        // shorter than 1e-5 counts as none
      {5, {3, 4}, -1, {-3, 4}},              // authored facing right, mirrored for the left
      {5, {3, 4}, 1, {3, 4}},
      {10, {1, 0}, -1, {-10, 0}},
      {2, {0, -7}, -1, {0, -2}},             // a vertical direction is not mirrored
      {4, {-1, 1}, 1, {-2.828427f, 2.828427f}},
  };
  for (const auto& c : cases) {
    // Starts from a velocity no row expects, so a row that wants {0, 0} passes only if zero is
    // really written.
    rig->SetVelocity({9, 9});
    move->SetVelocity(c.speed, c.dir, c.facing);
    EXPECT_NEAR(V().x, c.want.x, 1e-4) << c.speed << " (" << c.dir.x << "," << c.dir.y << ") " << c.facing;
    EXPECT_NEAR(V().y, c.want.y, 1e-4) << c.speed << " (" << c.dir.x << "," << c.dir.y << ") " << c.facing;
  }
}

TEST_F(MoveComponentTest, ClosedGateDropsEveryVelocityWriteAndOpeningItAgainLetsThemThrough) {
  // Set on the body itself, which the gate doesn't cover. Had any of the calls below got through,
  // at least one component would differ.
  rig->SetVelocity({3, -2});
  move->CanSetVelocity = false;
  move->ResetVelocityToZero();
  move->ResetXVelocityToZero();
  move->ResetYVelocityZero();
  move->SetVelocity(vt::Vec2{1, 1});
  move->SetXVelocity(7);
  move->SetYVelocity(7);
  move->AddXVelocity(1);
  move->AddYVelocity(1);
  move->SetVelocity(5, {1, 0}, 1);
  EXPECT_EQ(V().x, 3);
  EXPECT_EQ(V().y, -2);
  // Flipping is not part of the gate.
  move->Flip();
  // A knight held by a knockback could thus still be turned; CanFilp is the separate lock for
  // that.
  EXPECT_EQ(move->FacingDir, -1);

  move->CanSetVelocity = true;
  move->SetXVelocity(6);  // one component, the other as the body has it
  EXPECT_EQ(V().x, 6);
  EXPECT_EQ(V().y, -2);
  // Adds to the body's current value: -2 + 0.5 = -1.5.
  move->AddYVelocity(0.5f);
  EXPECT_FLOAT_EQ(V().y, -1.5f);
  move->ResetYVelocityZero();
  EXPECT_EQ(V().x, 6);
  EXPECT_EQ(V().y, 0);
  move->ResetVelocityToZero();
  EXPECT_EQ(V().x, 0);
}

// The limit is strict, so 0.01 itself is still at rest, and it is signed: -5 is neither up nor
// right.
TEST_F(MoveComponentTest, UpAndRightNeedMoreThanAHundredth) {
  struct Case { vt::Vec2 v; bool up, right; } cases[] = {
      {{0.01f, 0.01f}, false, false}, {{0.011f, 0.011f}, true, true}, {{-5, -5}, false, false}, {{0, 3}, true, false}};
  for (const auto& c : cases) {
    rig->SetVelocity(c.v);
    EXPECT_EQ(move->IsUp(), c.up) << c.v.y;
    EXPECT_EQ(move->IsRight(), c.right) << c.v.x;
  }
}

TEST_F(MoveComponentTest, FlipTurnsTheScaleSignAndKeepsItsSize) {
  // Three different sizes, so a flip that touched y or z, or reset x to 1, would show.
  go->transform().SetLocalScale({-2, 3, 4});
  // Set by hand to agree with the negative x scale, since Flip turns both together.
  move->FacingDir = -1;
  move->Flip();
  EXPECT_EQ(move->FacingDir, 1);
  EXPECT_EQ(go->transform().localScale().x, 2);
  EXPECT_EQ(go->transform().localScale().y, 3);
  EXPECT_EQ(go->transform().localScale().z, 4);
  move->Flip();
  EXPECT_EQ(move->FacingDir, -1);
  EXPECT_EQ(go->transform().localScale().x, -2);

  // Frozen facing: neither the direction nor the scale moves.
  move->CanFilp = false;
  move->Flip();
  // Facing is -1 here, so an input of 1 would turn it if the lock were open.
  move->FlipByXInput(1);
  EXPECT_EQ(move->FacingDir, -1);
  EXPECT_EQ(go->transform().localScale().x, -2);
}

TEST_F(MoveComponentTest, StickTurnsOnlyWhenItPointsTheOtherWay) {
  struct Case { int facing, input, want; } cases[] = {{1, 0, 1}, {1, 1, 1}, {1, -1, -1}, {-1, 0, -1}, {-1, -1, -1}, {-1, 1, 1}};
  for (const auto& c : cases) {
    // Scale and facing are set as a pair, so each row starts from a consistent state, whatever the
    // row before left.
    go->transform().SetLocalScale({static_cast<float>(c.facing), 1, 1});
    move->FacingDir = c.facing;
    move->FlipByXInput(c.input);
    EXPECT_EQ(move->FacingDir, c.want) << c.facing << " " << c.input;
    EXPECT_EQ(go->transform().localScale().x, static_cast<float>(c.want)) << c.facing << " " << c.input;
  }
}

TEST_F(MoveComponentTest, FacingIsReadBackFromTheScaleAndInitStartsFacingRight) {
  // The tilt is there to show that ResetFacingDir also sets the rotation back to 0.
  go->transform().SetLocalRotation(30);
  go->transform().SetLocalScale({-1.5f, 1, 1});
  move->ResetFacingDir();
  EXPECT_EQ(move->FacingDir, -1);
  EXPECT_EQ(go->transform().localRotation(), 0);
  // Only the sign is read: -1.5 gave -1, and 0.5 gives 1.
  go->transform().SetLocalScale({0.5f, 1, 1});
  move->ResetFacingDir();
  EXPECT_EQ(move->FacingDir, 1);

  move->CanFilp = false;
  move->CanSetVelocity = false;
  move->FacingDir = -1;
  // A second Init on the same component reopens both locks and drops the old facing, so nothing
  // carries over from earlier use.
  move->Init(rig, &go->transform());
  EXPECT_TRUE(move->CanFilp);
  EXPECT_TRUE(move->CanSetVelocity);
  EXPECT_EQ(move->FacingDir, 1);

  move->SetPos({4, -2});
  EXPECT_EQ(move->Pos().x, 4);
  EXPECT_EQ(move->Pos().y, -2);
  // The position is given in two dimensions, and the depth stays at 0.
  EXPECT_EQ(go->transform().position().z, 0);
}
