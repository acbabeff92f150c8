// The knight's hurt rules at their edges: a blow of exactly 3.9 lowers health and flinches but is
// not counted (no hurt event, no protection), 1.2 s of protection after a counted one measured on
// game time (frozen while the game is), and the shield that cannot come down until three physics
// steps after the parry window closes.
#include "KnightFixture.h"

#include "engine/anim/Animator.h"
#include "game/Systems/TimeMgr.h"

class KnightHurtRulesTest : public KnightFixture {
 protected:
  std::string Clip() const {
    const auto* a = knight->gameObject().GetComponent<vt::Animator>();
    return a && a->CurrentClip() ? a->CurrentClip()->name() : "";
  }
  Knight_Girls_ShieldState* Shield() const { return StateOf<Knight_Girls_ShieldState>(E_CharacterState::SHIELD); }
};

TEST_F(KnightHurtRulesTest, ABlowCountsOnlyAboveTheThreshold) {
  ASSERT_FLOAT_EQ(knight->MinNotHurtTriggerDamage(), 3.9f);
  struct Case {
    float damage;
    bool counted;
  } cases[] = {{3.9f, false}, {3.8f, false}, {3.9001f, true}, {12, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    knight->ResetTempProtectFromHurtTimer();
    knight->AddCurHp(100);
    ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::IDLE; }, 120), 0);
    int hurtEvents = 0;
    auto sub = knight->OnHurtEvent.Subscribe([&](bool hurt) { hurtEvents += hurt ? 1 : 0; });
    const float hp = knight->CurHP();
    bool dead = false;
    EXPECT_EQ(knight->Hurt(dead, c.damage, false), c.counted);
    EXPECT_FALSE(dead);
    // Every accepted blow costs health and flinches, counted or not.
    EXPECT_NEAR(hp - knight->CurHP(), c.damage, 1e-4);
    EXPECT_EQ(KnightState(), E_CharacterState::HURT);
    EXPECT_EQ(hurtEvents, c.counted ? 1 : 0);
    // The attacker starts protection only for a counted blow; a second blow then passes or not.
    if (c.counted) knight->BeAttackOver();
    const float hp2 = knight->CurHP();
    knight->Hurt(dead, 2, false);
    EXPECT_EQ(knight->CurHP(), c.counted ? hp2 : hp2 - 2);
  }
  // Nothing at all for a blow of 0.
  knight->ResetTempProtectFromHurtTimer();
  ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::IDLE; }, 120), 0);
  const float hp = knight->CurHP();
  bool dead = false;
  EXPECT_FALSE(knight->Hurt(dead, 0, true));
  Frames(1);
  EXPECT_EQ(knight->CurHP(), hp);
  EXPECT_EQ(KnightState(), E_CharacterState::IDLE);
}

TEST_F(KnightHurtRulesTest, UncountedBlowsRestartTheFlinch) {
  // Two blows of 3.9, 0.3 s apart: no protection between them, so the second restarts the 0.5 s.
  bool dead = false;
  knight->Hurt(dead, 3.9f, false);
  ASSERT_EQ(KnightState(), E_CharacterState::HURT);
  Frames(18);
  ASSERT_EQ(KnightState(), E_CharacterState::HURT);
  EXPECT_FALSE(knight->HurtProtected());
  knight->Hurt(dead, 3.9f, false);
  const int more = Until([&] { return KnightState() != E_CharacterState::HURT; }, 120);
  EXPECT_NEAR(more, 30, 2);  // 0.8 s in all
  EXPECT_EQ(KnightState(), E_CharacterState::IDLE);
}

TEST_F(KnightHurtRulesTest, HurtProtectionCountsGameTimeNotRealTime) {
  bool dead = false;
  ASSERT_TRUE(knight->Hurt(dead, 12, false));
  knight->BeAttackOver();
  ASSERT_TRUE(knight->HurtProtected());
  TimeMgr::Instance()->Pause();  // the game stands still for two real seconds
  Frames(120);
  EXPECT_TRUE(knight->HurtProtected());
  const float hp = knight->CurHP();
  EXPECT_FALSE(knight->Hurt(dead, 12, false));
  EXPECT_EQ(knight->CurHP(), hp);
  TimeMgr::Instance()->UnPause();
  const int frames = Until([&] { return !knight->HurtProtected(); }, 200);
  EXPECT_NEAR(frames, 72, 2);  // the knight's 1.2 s of game time
  EXPECT_TRUE(knight->Hurt(dead, 12, false));
}

TEST_F(KnightHurtRulesTest, ShieldComesDownThreePhysicsStepsAfterTheParryWindowCloses) {
  Do("press", "shield");
  Frames(1);
  ASSERT_EQ(KnightState(), E_CharacterState::SHIELD);
  Do("release", "shield");  // released at once: the shield still waits for the window
  ASSERT_GE(Until([&] { return knight->CurCharacterActionState == E_CharacterActionState::Parry; }, 30), 0);
  // "ShieldParryEnd": the window closes, the knight blocks.
  ASSERT_GE(Until([&] { return knight->CurCharacterActionState == E_CharacterActionState::Shield; }, 30), 0);
  const int64_t closed = vt::Time::fixedStepCount();
  ASSERT_EQ(Shield()->ParryPhase(), Knight_Girls_ShieldState::E_ParryPhase::Start);
  while (vt::Time::fixedStepCount() < closed + 3) {
    EXPECT_EQ(Shield()->ParryPhase(), Knight_Girls_ShieldState::E_ParryPhase::Start)
        << vt::Time::fixedStepCount() - closed << " steps after the window";
    EXPECT_NE(Clip(), "shield_down");
    EXPECT_EQ(KnightState(), E_CharacterState::SHIELD);
    Frames(1);
  }
  ASSERT_EQ(vt::Time::fixedStepCount(), closed + 3);
  // In that very frame the released shield comes down.
  EXPECT_EQ(Shield()->ParryPhase(), Knight_Girls_ShieldState::E_ParryPhase::End);
  EXPECT_EQ(Clip(), "shield_down");
  EXPECT_EQ(knight->CurCharacterActionState, E_CharacterActionState::Normal);
  ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::IDLE; }, 60), 0);
}

TEST_F(KnightHurtRulesTest, StickHeldAfterTheWindowRunsWithoutLowering) {
  Do("press", "shield");
  Frames(1);
  Do("release", "shield");
  Do("stick", "1");
  ASSERT_GE(Until([&] { return knight->CurCharacterActionState == E_CharacterActionState::Shield; }, 60), 0);
  const int64_t closed = vt::Time::fixedStepCount();
  ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::RUN; }, 30), 0);
  EXPECT_EQ(vt::Time::fixedStepCount(), closed + 3);
}
