// The knight through the running game: the combo on the scarecrow, the combo window, the dash
// cooldown, one-frame presses, bullet time, and the defender's rules (guard arcs, the parry
// window from the shield clip, perfect dash, hurt protection, poise break) with a test attacker.
#include "KnightFixture.h"

#include "engine/core/Transform.h"
#include "game/Character/MoveComponent.h"
#include "game/Systems/TimeMgr.h"

namespace {
// Damage the records give for each combo step against a defence of `def`.
float StepDamage(const CharacterData& k, int step, float def) {
  return BasicData::GetDamageValue(k.basicData.attack * (1 + k.attackDataList[step].attackRatio / 100), def);
}
}  // namespace

TEST_F(KnightFixture, FourStepComboLowersTheScarecrowByTheRecordsSum) {
  const float before = scarecrow->CurHP();
  const CharacterData& k = *knight->GetCharacterData();
  float expected = 0;
  for (int s = 0; s < 4; ++s) expected += StepDamage(k, s, scarecrow->RunTimeBasicData.def);
  // Hold the thumb on attack: the next swing starts in the frame the last one ends.
  for (int i = 0; i < 600 && Count("\"kind\":\"hit\"") < 4; ++i) {
    Do("press", "attack");
    Frames(1);
  }
  ASSERT_EQ(Count("\"kind\":\"hit\""), 4);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(Count("\"step\":" + std::to_string(s)), 1) << s;
  EXPECT_NEAR(before - scarecrow->CurHP(), expected, 1e-3);
}

TEST_F(KnightFixture, ComboRestartsAfterTheContinueWindowLapses) {
  auto* attack = StateOf<Knight_Girls_AttackState>(E_CharacterState::ATTACK_MELEE);
  Do("press", "attack");
  ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::ATTACK_MELEE; }), 0);
  ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::IDLE; }), 0);
  EXPECT_EQ(attack->CurAttackIndex(), 1);
  Frames(20);  // 0.33 s: still inside the 0.4 s window
  Do("press", "attack");
  Frames(1);
  EXPECT_EQ(attack->CurAttackIndex(), 1);  // playing step 1
  ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::IDLE; }), 0);
  EXPECT_EQ(attack->CurAttackIndex(), 2);
  Frames(30);  // 0.5 s: the window has lapsed
  EXPECT_EQ(attack->CurAttackIndex(), 0);
}

TEST_F(KnightFixture, DashPressDuringCooldownDoesNothing) {
  Do("press", "dash");
  Frames(1);
  ASSERT_EQ(KnightState(), E_CharacterState::DASH);
  ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::IDLE; }), 0);
  Frames(5);  // 0.08 s after the dash ended
  Do("press", "dash");
  Frames(1);
  EXPECT_EQ(KnightState(), E_CharacterState::IDLE);
  Frames(15);  // past 0.25 s
  Do("press", "dash");
  Frames(1);
  EXPECT_EQ(KnightState(), E_CharacterState::DASH);
}

TEST_F(KnightFixture, APressIsSeenInExactlyOneFrame) {
  InputMgr* in = InputMgr::Instance();
  int framesDown = 0;
  Do("press", "attack");
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    framesDown += in->AttackDown ? 1 : 0;
  }
  EXPECT_EQ(framesDown, 1);
  EXPECT_EQ(KnightState(), E_CharacterState::ATTACK_MELEE);
}

TEST_F(KnightFixture, BulletTimeOfALandedHitSlowsTimeAndRestoresTheStep) {
  const float step = vt::Time::fixedDeltaTime();
  float lowest = 1;
  Do("press", "attack");
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    lowest = std::min(lowest, vt::Time::timeScale());
  }
  EXPECT_LT(lowest, 0.5f);
  EXPECT_EQ(vt::Time::timeScale(), 1);
  EXPECT_EQ(vt::Time::fixedDeltaTime(), step);
  EXPECT_EQ(Count("\"kind\":\"bulletTime\""), 1);
}

TEST_F(KnightFixture, KnockbackFollowsTheKnightsFacing) {
  for (int facing : {1, -1}) {
    scarecrow->transform().SetPosition({knight->Position().x + 2.2f * static_cast<float>(facing), scarecrow->Position().y, 0});
    if (knight->FacingDir() != facing) knight->GetMoveComponent()->Flip();
    Frames(30);
    Do("press", "attack");
    const float x0 = scarecrow->Position().x;
    float maxPush = 0;
    for (int i = 0; i < 40; ++i) {
      Frames(1);
      maxPush = std::max(maxPush, (scarecrow->Position().x - x0) * static_cast<float>(facing));
    }
    EXPECT_GT(maxPush, 0.05f) << "facing " << facing;
    Frames(40);
  }
}
