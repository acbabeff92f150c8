// Knockback on the knight: its velocity (strength over weight, mirrored by the facing), the lock it
// puts on the states' velocity writes, how it ends (on landing when thrown 45 degrees up or
// steeper, after its full time when flatter), what ignores it, and the grounded, in-air and
// landing states a knock-up takes the knight through.
#include "../Player/KnightFixture.h"

#include <functional>
#include <vector>

#include "game/Character/CollisionCheckComponent.h"
#include "game/Character/MoveComponent.h"
#include "game/Systems/TimeMgr.h"

class KnockbackTest : public KnightFixture {
 protected:
  void SetUp() override {
    scarecrowX = 30;
    KnightFixture::SetUp();
  }
  vt::Vec2 V() const { return knight->GetMoveComponent()->GetVelocity(); }
  bool Grounded() const { return knight->CollCheckComponent()->IsGrounded() != nullptr; }
};

TEST_F(KnockbackTest, VelocityIsStrengthOverWeightAlongTheMirroredDirection) {
  ASSERT_FLOAT_EQ(knight->RunTimeBasicData.weight, 1);
  knight->KnockBack({3, 4}, 10, -1, 1);
  EXPECT_NEAR(V().x, -6, 1e-4);
  EXPECT_NEAR(V().y, 8, 1e-4);
  EXPECT_TRUE(knight->KnockBackFlg());
  EXPECT_FALSE(knight->GetMoveComponent()->CanSetVelocity);
  ASSERT_GE(Until([&] { return !knight->KnockBackFlg(); }, 200), 0);

  // A heavier knight flies slower; one that may not be lifted is pushed flat, at full speed.
  Frames(30);
  knight->RunTimeBasicData.weight = 4;
  knight->KnockBack({3, 4}, 10, 1, 1);
  EXPECT_NEAR(V().x, 1.5f, 1e-4);
  EXPECT_NEAR(V().y, 2, 1e-4);
  ASSERT_GE(Until([&] { return !knight->KnockBackFlg(); }, 200), 0);
  Frames(30);
  knight->RunTimeBasicData.weight = 1;
  knight->RunTimeBasicData.cantBeAddYKnockBackVelocity = true;
  knight->KnockBack({3, 4}, 10, 1, 1);
  EXPECT_NEAR(V().x, 10, 1e-4);
  EXPECT_NEAR(V().y, 0, 1e-4);
}

TEST_F(KnockbackTest, SteepKnockbackEndsOnLandingAFlatOneLastsItsTime) {
  struct Case {
    const char* name;
    vt::Vec2 angle;
    float strength, seconds;
    int minFrames, maxFrames;  // frames until it ends
  } cases[] = {
      {"flat forward: its full half second", {1, 0}, 6, 0.5f, 29, 31},
      {"flat backward on the ground: the next frame", {-1, 0}, 6, 0.5f, 1, 1},
      {"straight down: y below x, so its full time", {0, -1}, 6, 0.5f, 29, 31},
      {"45 degrees up: on landing, well before its 3 s", {1, 1}, 12, 3, 10, 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::IDLE && Grounded() && !knight->KnockBackFlg(); }, 300), 0);
    Frames(10);
    knight->KnockBack(c.angle, c.strength, 1, c.seconds);
    int frames = 0;
    bool rose = false;
    while (knight->KnockBackFlg() && frames < 400) {
      Frames(1);
      ++frames;
      rose = rose || !Grounded();
    }
    EXPECT_GE(frames, c.minFrames);
    EXPECT_LE(frames, c.maxFrames);
    if (c.angle.y > 0) {
      EXPECT_TRUE(rose);
      EXPECT_TRUE(Grounded());  // it ended because it landed
      EXPECT_LE(V().y, 0.01f);
    }
    EXPECT_TRUE(knight->GetMoveComponent()->CanSetVelocity);
  }
}

TEST_F(KnockbackTest, StatesLeaveTheKnockbackVelocityAloneUntilItEnds) {
  ASSERT_EQ(KnightState(), E_CharacterState::IDLE);
  const float x0 = knight->Position().x;
  knight->KnockBack({1, 0}, 6, 1, 0.3f);
  Frames(5);
  // Idle zeroes the run speed every frame, except while a knockback holds the body.
  EXPECT_GT(V().x, 1);
  EXPECT_EQ(KnightState(), E_CharacterState::IDLE);
  ASSERT_GE(Until([&] { return !knight->KnockBackFlg(); }, 60), 0);
  Frames(1);
  EXPECT_EQ(V().x, 0);
  EXPECT_GT(knight->Position().x - x0, 0.5f);
}

TEST_F(KnockbackTest, ProtectedKnightIsNotMoved) {
  struct Case {
    const char* name;
    std::function<void(Knight_Girls*)> protect;
  } cases[] = {
      {"hurt protection", [](Knight_Girls* k) { k->BeAttackOver(); }},
      {"no-knock flag", [](Knight_Girls* k) { k->NoKnockFlg = true; }},
      {"a clash", [](Knight_Girls* k) { k->HoldParrySuc(k->Position()); }},
      {"a parry", [](Knight_Girls* k) { k->ParrySucFlg = true; }},
      {"a dash", [](Knight_Girls* k) { k->PerfectDashSucFlg = true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.protect(knight);
    knight->KnockBack({1, 1}, 12, 1, 1);
    EXPECT_FALSE(knight->KnockBackFlg());
    EXPECT_EQ(V().x, 0);
    EXPECT_TRUE(knight->GetMoveComponent()->CanSetVelocity);
    knight->ResetTempProtectFromHurtTimer();
    knight->NoKnockFlg = knight->ParrySucFlg = knight->PerfectDashSucFlg = false;
    ASSERT_GE(Until([&] { return !knight->HoldParrySucFlg(); }, 60), 0);
  }
}

TEST_F(KnockbackTest, KnockUpRisesGroundedFallsInAirAndLands) {
  knight->KnockBack({1, 1}, 14, 1, 3);
  std::vector<E_CharacterState> seen{KnightState()};
  for (int i = 0; i < 240 && seen.size() < 4; ++i) {
    Frames(1);
    if (seen.back() != KnightState()) seen.push_back(KnightState());
    if (KnightState() == E_CharacterState::IDLE && V().y > 0.01f) {
      EXPECT_FALSE(Grounded()) << "rising from the ground in its grounded state";
    }
    if (KnightState() == E_CharacterState::INAIR) {
      EXPECT_LE(V().y, 0.01f) << "in the air state only once it falls";
    }
  }
  EXPECT_EQ(seen, (std::vector<E_CharacterState>{E_CharacterState::IDLE, E_CharacterState::INAIR, E_CharacterState::LAND,
                                                 E_CharacterState::IDLE}));
}

TEST_F(KnockbackTest, InTheAirTheStickSteersAtSevenAndLettingGoStopsAtOnce) {
  // A short knock-up whose timer runs out in the air hands the body back to the states.
  knight->KnockBack({1, 1}, 14, 1, 0.1f);
  ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::INAIR; }, 120), 0);
  ASSERT_FALSE(knight->KnockBackFlg());
  Do("stick", "-1");
  Frames(1);
  EXPECT_EQ(knight->FacingDir(), -1);
  EXPECT_FLOAT_EQ(V().x, -Knight_Girls_InAirState::c_inAirState_MoveXVelocity);
  Do("stick", "0");
  Frames(1);
  ASSERT_EQ(KnightState(), E_CharacterState::INAIR);
  EXPECT_EQ(V().x, 0);
}
