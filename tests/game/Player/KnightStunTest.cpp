// The knight's stun in its three phases: falling ("stun_start" until its "StunEnter"), lying down
// for 1.2 s of game time, and getting up ("stun_end"), which attack, dash or the stick cut short.
// While stunned the knight is untargetable, the enemies hold back and poise damage does nothing;
// a revived knight only plays the getting-up.
#include "KnightFixture.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "game/Systems/GameStateMgr.h"
#include "game/Systems/TimeMgr.h"

class KnightStunTest : public KnightFixture {
 protected:
  using Phase = Knight_Girls_StunState::E_StunState;
  void SetUp() override {
    KnightFixture::SetUp();
    stunSub = knight->OnStunEvent.Subscribe([this](bool on) { stunEvents.push_back(on); });
  }
  void TearDown() override {
    stunSub.Reset();
    KnightFixture::TearDown();
  }
  Phase StunPhase() const { return StateOf<Knight_Girls_StunState>(E_CharacterState::STUN)->StunPhase(); }
  std::string Clip() const {
    const auto* a = knight->gameObject().GetComponent<vt::Animator>();
    return a && a->CurrentClip() ? a->CurrentClip()->name() : "";
  }
  E_PlayerState PlayerState() const { return GameStateMgr::Instance()->CurPlayerState(); }
  // Breaks the knight's poise and waits until it lies down.
  void KnockDown() {
    knight->ReducePoise(1000);
    ASSERT_EQ(KnightState(), E_CharacterState::STUN);
    ASSERT_GE(Until([&] { return StunPhase() == Phase::Enter; }, 120), 0);
  }

  std::vector<bool> stunEvents;
  vt::Subscription stunSub;
};

TEST_F(KnightStunTest, FallLieTwelveTenthsOfASecondAndGetUp) {
  const int sounds = Count("\"name\":\"stun\"");
  knight->ReducePoise(1000);
  ASSERT_EQ(KnightState(), E_CharacterState::STUN);
  EXPECT_EQ(StunPhase(), Phase::Start);
  EXPECT_EQ(Clip(), "stun_start");
  EXPECT_TRUE(knight->FullyNoHurtFlg());
  EXPECT_EQ(PlayerState(), E_PlayerState::Down);
  EXPECT_EQ(Count("\"name\":\"stun\""), sounds + 1);
  EXPECT_TRUE(stunEvents.empty());  // the stun mark waits until the knight is down

  ASSERT_GE(Until([&] { return StunPhase() == Phase::Enter; }, 120), 0);
  EXPECT_EQ(stunEvents, std::vector<bool>{true});
  const int down = Until([&] { return StunPhase() == Phase::End; }, 200);
  EXPECT_NEAR(down, 72, 2);  // 1.2 s
  EXPECT_EQ(Clip(), "stun_end");
  EXPECT_EQ(stunEvents, (std::vector<bool>{true, false}));
  EXPECT_EQ(KnightState(), E_CharacterState::STUN);

  ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::IDLE; }, 120), 0);
  EXPECT_FALSE(knight->FullyNoHurtFlg());
  EXPECT_EQ(PlayerState(), E_PlayerState::Normal);
  EXPECT_EQ(Count("\"name\":\"stun\""), sounds + 1);
}

TEST_F(KnightStunTest, AttackOnlyCutsTheGettingUpShort) {
  KnockDown();
  Do("press", "attack");
  Frames(1);
  EXPECT_EQ(KnightState(), E_CharacterState::STUN);  // lying down: nothing
  ASSERT_GE(Until([&] { return StunPhase() == Phase::End; }, 200), 0);
  ASSERT_EQ(Clip(), "stun_end");
  Do("press", "attack");
  Frames(1);
  EXPECT_EQ(KnightState(), E_CharacterState::ATTACK_MELEE);
  EXPECT_EQ(PlayerState(), E_PlayerState::Normal);
}

TEST_F(KnightStunTest, GettingUpGivesWayToAttackThenDashThenStick) {
  // A revived knight is getting up from its first frame, so every input can arrive together.
  struct Case {
    bool attack, dash;
    int stick;
    E_CharacterState want;
  } cases[] = {{true, true, 1, E_CharacterState::ATTACK_MELEE},
               {false, true, 1, E_CharacterState::DASH},
               {false, false, -1, E_CharacterState::RUN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.want));
    Do("stick", "0");
    ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::IDLE; }, 300), 0);
    Frames(30);  // past the dash cooldown
    knight->ResetTempProtectFromHurtTimer();
    bool dead = false;
    knight->Hurt(dead, 1000, false);
    ASSERT_TRUE(dead);
    Frames(30);
    knight->Revive();
    ASSERT_EQ(StunPhase(), Phase::End);
    if (c.attack) Do("press", "attack");
    if (c.dash) Do("press", "dash");
    Do("stick", std::to_string(c.stick));
    Frames(1);
    EXPECT_EQ(KnightState(), c.want);
  }
}

TEST_F(KnightStunTest, StickHeldWhileDownRunsTheMomentTheKnightGetsUp) {
  KnockDown();
  Do("stick", "1");
  int frames = 0;
  while (KnightState() == E_CharacterState::STUN && frames < 200) {
    EXPECT_NE(StunPhase(), Phase::End) << "getting up with the stick held";
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(KnightState(), E_CharacterState::RUN);
  EXPECT_NEAR(frames, 72, 2);
}

TEST_F(KnightStunTest, LyingDownIsGameTimeAndIgnoresPoiseDamage) {
  KnockDown();
  const float poise = knight->CurPoise();
  knight->ReducePoise(1000);
  EXPECT_EQ(knight->CurPoise(), poise);
  EXPECT_EQ(StunPhase(), Phase::Enter);
  TimeMgr::Instance()->Pause();
  Frames(150);
  EXPECT_EQ(StunPhase(), Phase::Enter);
  TimeMgr::Instance()->UnPause();
  EXPECT_NEAR(Until([&] { return StunPhase() == Phase::End; }, 200), 72, 3);
}

TEST_F(KnightStunTest, RevivedKnightOnlyGetsUp) {
  bool dead = false;
  knight->Hurt(dead, 1000, false);
  ASSERT_TRUE(dead);
  Frames(30);
  const int sounds = Count("\"name\":\"stun\"");
  stunEvents.clear();
  knight->Revive();
  EXPECT_EQ(KnightState(), E_CharacterState::STUN);
  EXPECT_EQ(StunPhase(), Phase::End);
  EXPECT_EQ(Clip(), "stun_end");
  EXPECT_EQ(Count("\"name\":\"stun\""), sounds);  // no fall, no stun sound
  EXPECT_EQ(Count("\"name\":\"usecoin\""), 1);
  EXPECT_EQ(stunEvents, std::vector<bool>{false});
  EXPECT_TRUE(knight->HurtProtected());
  ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::IDLE; }, 120), 0);
  EXPECT_EQ(PlayerState(), E_PlayerState::Normal);
}
