// The minotaur in the training ground: step 1's second hit taken once per "AddAttackIndex", the
// stun's extra damage and where the stun leads, blows that never stagger it while a parry does,
// a charge that ignores knockback, and the telegraph's cooldown.
#include "EnemyFixture.h"

#include "engine/core/Time.h"
#include "game/Character/HitResolution.h"
#include "game/Enemies/BossStatus.h"
#include "game/Enemies/Enemy_Boss_Minotaur.h"
#include "game/Enemies/Enemy_Boss_Minotaur_States.h"

namespace {
using S = E_CharacterState;
}

class EnemyMinotaurTest : public EnemyFixture {
 protected:
  Enemy_Boss_Minotaur* Minotaur(float dx, int facing = -1) {
    auto* m = Build<Enemy_Boss_Minotaur>(E_EnemyType::Minoraur, knight->Position().x + dx, facing);
    if (m) Frames(2);
    return m;
  }
  template <class T>
  static T* State(CharacterBase* c, S id) {
    return dynamic_cast<T*>(c->Fsm()->GetTargetStateById(id));
  }
  static Enemy_Boss_Minotaur_AttackState* Combo(CharacterBase* c) { return State<Enemy_Boss_Minotaur_AttackState>(c, S::ATTACK_MELEE); }
  static Enemy_Boss_Minotaur_AttackReadyState* Ready(CharacterBase* c) {
    return State<Enemy_Boss_Minotaur_AttackReadyState>(c, S::ATTACK_READY);
  }
};

// Each row is a sequence of lookups of the current step ('a': the clip's "AddAttackIndex"; '0',
// '1': a lookup of that step; 'e': the combo state entered again) and the entries they return.
TEST_F(EnemyMinotaurTest, AddAttackIndexGivesEntryTwoToOneLookupOfStepOne) {
  struct Case {
    const char* name;
    const char* steps;
    std::vector<int> entries;
  } cases[] = {
      {"no trigger: step 1 is entry 1", "11", {1, 1}},
      {"the swing that asked gets entry 2, later ones entry 1", "a111", {2, 1, 1}},
      {"step 0 does not take the armed hit", "a01", {0, 2}},
      {"a second trigger arms it again", "a1a1", {2, 2}},
      {"entering the combo again disarms it", "ae1", {1}},
  };
  auto* m = Minotaur(14);
  ASSERT_NE(m, nullptr);
  auto* combo = Combo(m);
  ASSERT_NE(combo, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m->Fsm()->ChangeState(S::ATTACK_MELEE);
    ASSERT_EQ(m->CurrentStateId(), S::ATTACK_MELEE);
    std::vector<int> got;
    for (const char* p = c.steps; *p; ++p) {
      if (*p == 'a') {
        combo->AnimationTriggerAction(Enemy_Boss_Minotaur_AttackState::c_addAttackIndexTrigger);
      } else if (*p == 'e') {
        combo->EnterAction();
      } else {
        const AttackData* d = combo->GetCurAttackData(*p - '0');
        ASSERT_NE(d, nullptr);
        got.push_back(static_cast<int>(d - m->AttackAt(0)));
      }
    }
    EXPECT_EQ(got, c.entries);
    m->Fsm()->ChangeState(S::IDLE);
  }
}

// The real clips: the combo's three strikes (step 0, then step 1 twice) sweep the boxes of
// entries 0, 1 and 2 in that order, and the combo ends in IDLE with its step back at 0.
TEST_F(EnemyMinotaurTest, TheComboStrikesThreeTimesWithItsOwnEntries) {
  auto* m = Minotaur(14);
  ASSERT_NE(m, nullptr);
  std::vector<float> heights;
  auto sub = HitResolution::OnSwingSwept().Subscribe([&](const vt::Rect& box) { heights.push_back(box.height); });
  m->Fsm()->ChangeState(S::ATTACK_MELEE);
  std::vector<int> steps;
  for (int i = 0; i < 240 && m->CurrentStateId() == S::ATTACK_MELEE; ++i) {
    if (steps.empty() || steps.back() != m->GetBossStatus().comboStep) steps.push_back(m->GetBossStatus().comboStep);
    Frames(1);
  }
  std::vector<float> expected;
  for (size_t e : {size_t{0}, size_t{1}, Enemy_Boss_Minotaur::c_secondHitEntry}) expected.push_back(m->AttackAt(e)->attackRect.height);
  EXPECT_EQ(heights, expected);
  EXPECT_EQ(steps, (std::vector<int>{0, 1}));
  EXPECT_EQ(m->CurrentStateId(), S::IDLE);
  EXPECT_EQ(m->GetBossStatus().comboStep, 0);
}

TEST_F(EnemyMinotaurTest, StunnedItTakesHalfAsMuchAgainAndOnlyThen) {
  struct Case {
    const char* name;
    S state;
    float damage, lost;
  } cases[] = {
      {"stunned", S::STUN, 10, 15},
      {"stunned, a tiny blow", S::STUN, 2, 3},
      {"stunned, nothing", S::STUN, 0, 0},
      {"running", S::RUN, 10, 10},
      {"telegraphing", S::ATTACK_READY, 10, 10},
      {"hurt after a parry", S::HURT, 10, 10},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    auto* m = Minotaur(14);
    ASSERT_NE(m, nullptr);
    if (c.state == S::STUN) m->ReducePoise(1000);
    else m->Fsm()->ChangeState(c.state);
    ASSERT_EQ(m->CurrentStateId(), c.state);
    const float hp = m->CurHP();
    bool dead = false;
    m->Hurt(dead, c.damage, false);
    EXPECT_FLOAT_EQ(hp - m->CurHP(), c.lost);
    EXPECT_EQ(m->CurrentStateId(), c.state) << "a blow never changes its state";
    TearDown();
  }
}

// Out of the stun: into a 1 s telegraph that always charges when the telegraph is off its
// cooldown and the knight in reach; a run when the last telegraph ended under 5 s before.
TEST_F(EnemyMinotaurTest, TheStunLastsFiveSecondsAndEndsInAChargeWhenItMay) {
  struct Case {
    const char* name;
    float dx;
    float telegraphEndedBefore;  // seconds before the stun's end; < 0: never
    S next;
  } cases[] = {
      {"knight in reach, no telegraph yet", 6, -1, S::ATTACK_READY},
      {"knight in reach, telegraph 6 s ago", 6, 6, S::ATTACK_READY},
      {"knight in reach, telegraph 3 s ago", 6, 3, S::RUN},
      {"knight far off", 20, -1, S::RUN},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    auto* m = Minotaur(c.dx);
    ASSERT_NE(m, nullptr);
    m->ReducePoise(1000);
    ASSERT_EQ(m->CurrentStateId(), S::STUN);
    auto* ready = Ready(m);
    // The telegraph's cooldown as if one had ended then: it starts 5 s after.
    if (c.telegraphEndedBefore >= 0)
      ready->SetCooldownTime(vt::Time::time() + Enemy_Boss_Minotaur_StunState::c_minStunTime - c.telegraphEndedBefore +
                      Enemy_Boss_Minotaur_AttackReadyState::c_attackReadyCDDuration);
    int frames = 0;
    while (m->CurrentStateId() == S::STUN && frames < 400) {
      if (frames == 60) {
        EXPECT_NEAR(m->GetBossStatus().stunLeft, 4.0f, 0.05f);
      }
      Frames(1);
      ++frames;
    }
    EXPECT_NEAR(frames, 5 * 60, 2);
    ASSERT_EQ(m->CurrentStateId(), c.next);
    if (c.next == S::ATTACK_READY) {
      EXPECT_FLOAT_EQ(ready->CurReadyDuration(), Enemy_Boss_Minotaur_AttackReadyState::c_forceEnterToDashStateReadyDuration);
      ASSERT_GE(Until([&] { return m->CurrentStateId() != S::ATTACK_READY; }, 120), 0);
      EXPECT_EQ(m->CurrentStateId(), S::DASH);
      EXPECT_FALSE(ready->ForceEnterToDashState) << "the forced charge is for one telegraph";
    }
    TearDown();
  }
}

TEST_F(EnemyMinotaurTest, OnlyAParryStaggersItAndTheChargeShrugsOffKnockback) {
  auto* m = Minotaur(14);
  ASSERT_NE(m, nullptr);
  for (S s : {S::RUN, S::ATTACK_READY, S::ATTACK_MELEE, S::DASH}) {
    SCOPED_TRACE(ToString(s));
    m->Fsm()->ChangeState(s);
    ASSERT_EQ(m->CurrentStateId(), s);
    bool dead = false;
    m->Hurt(dead, 12, false);
    m->KnockBack({1, 0}, 8, 1, 0.3f);
    EXPECT_EQ(m->CurrentStateId(), s);
    EXPECT_EQ(m->KnockBackFlg(), s != S::DASH) << "only the charge ignores knockback";
    Frames(30);
  }
  m->Fsm()->ChangeState(S::DASH);
  const ShieldData* arc = knight->ShieldAt(0);
  ASSERT_NE(arc, nullptr);
  m->BeParryed(arc->parryKnockBackAngle, arc->parryKnockBackStrength, 1, arc->parryKnockBackDuration, 12, 50, 45, knight);
  EXPECT_EQ(m->CurrentStateId(), S::HURT);
  EXPECT_TRUE(m->KnockBackFlg()) << "the parry's push gets through once it left the charge";
  EXPECT_FALSE(m->AttackGoActive()) << "out of the charge its body no longer strikes";
}

TEST_F(EnemyMinotaurTest, TelegraphsAtMostOncePerFiveSecondsOfGameTime) {
  auto* m = Minotaur(6);
  ASSERT_NE(m, nullptr);
  ASSERT_GE(Until([&] { return m->CurrentStateId() == S::ATTACK_READY; }, 120), 0);
  std::vector<float> starts{vt::Time::time()};
  float lastEnd = -1;
  S prev = S::ATTACK_READY;
  for (int i = 0; i < 60 * 40; ++i) {
    Frames(1);
    knight->AddCurHp(1000);
    const S now = m->CurrentStateId();
    if (prev == S::ATTACK_READY && now != S::ATTACK_READY) lastEnd = vt::Time::time();
    if (prev != S::ATTACK_READY && now == S::ATTACK_READY) {
      ASSERT_GE(lastEnd, 0);
      EXPECT_GE(vt::Time::time() - lastEnd, Enemy_Boss_Minotaur_AttackReadyState::c_attackReadyCDDuration - 1e-3f);
      starts.push_back(vt::Time::time());
    }
    prev = now;
  }
  EXPECT_GE(starts.size(), 3u) << "it keeps coming";
}

// The knight's answers to its blows: a parry timed to the chop staggers it (HURT) and costs the
// knight nothing; the knight's own blows during the chop do not stop it; a shield held against
// the charge takes the blow without slowing or turning the minotaur.
TEST_F(EnemyMinotaurTest, AParryStaggersTheChopWhileBlowsAndAShieldDoNotStopItsAttacks) {
  struct Case {
    const char* name;
    S attack;
    bool parry;  // the shield goes up just before the blow; else it is held from the start
    bool knightSwings;
    S after;     // the minotaur's state right after the blow
  } cases[] = {
      {"a parried chop", S::ATTACK_MELEE, true, false, S::HURT},
      {"a chop swung into", S::ATTACK_MELEE, false, true, S::ATTACK_MELEE},
      {"a charge against a held shield", S::DASH, false, false, S::DASH},
  };
  constexpr float kStrike = 0.8333f;  // the chop's "strike" mark
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    auto* m = Minotaur(c.attack == S::DASH ? 7 : 3.2f);
    ASSERT_NE(m, nullptr);
    if (!c.parry && !c.knightSwings) {
      Do("press", "shield");
      Frames(30);  // raised, its parry window long past
    }
    const float hp = knight->CurHP();
    m->Fsm()->ChangeState(c.attack);
    ASSERT_EQ(m->CurrentStateId(), c.attack);
    if (c.attack == S::ATTACK_MELEE) {
      ASSERT_GE(Until([&] { return ClipTime(m) >= kStrike - (c.parry ? 0.12f : 0.4f); }, 120), 0);
      Do("press", c.parry ? "shield" : "attack");
    }
    ASSERT_GE(Until([&] { return !Events("hit", "attacker", "Minoraur").empty(); }, 120), 0);
    Frames(1);
    const auto hit = Events("hit", "attacker", "Minoraur").front();
    EXPECT_EQ(hit["parried"].get<bool>(), c.parry);
    EXPECT_EQ(hit["blocked"].get<bool>(), !c.parry && !c.knightSwings);
    EXPECT_EQ(m->CurrentStateId(), c.after);
    if (c.knightSwings) {
      EXPECT_FALSE(Events("hit", "target", "Minoraur").empty()) << "the knight's blow landed";
      EXPECT_LT(knight->CurHP(), hp);
    } else {
      EXPECT_EQ(knight->CurHP(), hp) << "the guard took the whole blow";
    }
    if (c.attack == S::DASH) {
      EXPECT_FALSE(m->KnockBackFlg()) << "the block does not push the charge back";
      EXPECT_NE(m->GetMoveComponent()->GetXVelocity(), 0);
    }
    TearDown();
  }
}
