// The shield-bearing boss: hits never stagger it, a parry of its swing always does; its shield
// blocks, parries and answers with a bash on real time that a pause still stops; the shield and
// combo choices at their thresholds; the shield worn down three times as fast from behind.
#include "EnemyFixture.h"

#include "engine/anim/Animator.h"
#include "game/Enemies/Enemy_Boss_Human.h"
#include "game/Enemies/Enemy_Boss_Human_States.h"
#include "game/GameFlow/GameManager.h"
#include "game/Systems/GameStateMgr.h"
#include "game/Systems/TimeMgr.h"

namespace {
using Shield = Enemy_Boss_Human_ShieldState;
}

// The helpers bring the boss into a known guard by changing its state directly and then waiting
// for the clip's events, so a test does not depend on what the boss would choose by itself. A
// failed ASSERT in a void helper leaves only that helper: the failure is recorded, but the calling
// test runs on.
class EnemyHumanTest : public EnemyFixture {
 protected:
  // A positive dx puts the boss to the right of the knight, so a facing of -1 looks at it. A
  // failed build comes back as null without running any frames, and callers check for it first.
  Enemy_Boss_Human* Boss(float dx, int facing) {
    auto* h = Build<Enemy_Boss_Human>(E_EnemyType::Human, knight->Position().x + dx, facing);
    if (h) Frames(2);
    return h;
  }
  // The cast gives null when the state registered under this id is of another type, so S and id
  // must match: the callers use the result unchecked.
  template <class S>
  static S* StateOf(Enemy_Boss_Human* h, E_CharacterState id) {
    return dynamic_cast<S*>(h->Fsm()->GetTargetStateById(id));
  }
  static Shield* ShieldOf(Enemy_Boss_Human* h) { return StateOf<Shield>(h, E_CharacterState::SHIELD); }
  static vt::Animator* Anim(Enemy_Boss_Human* h) { return h->gameObject().GetComponent<vt::Animator>(); }
  // Shield raised and past the parry window: a plain block.
  void Blocking(Enemy_Boss_Human* h) {
    h->Fsm()->ChangeState(E_CharacterState::SHIELD);
    // The parry window comes before the plain block, so waiting for the Idle phase skips it. Sixty
    // frames are one second, and a negative result means the phase never came.
    ASSERT_GE(Until([&] { return ShieldOf(h)->CurShieldPhase() == Shield::E_ShieldPhase::Idle; }, 60), 0);
    ASSERT_EQ(h->CurCharacterActionState, E_CharacterActionState::Shield);
  }
  // Its shield has just parried the knight: the bash plays.
  void Bashing(Enemy_Boss_Human* h) {
    h->Fsm()->ChangeState(E_CharacterState::SHIELD);
    // ParrySuc has to wait for the parry window to open, because the shield does not guard yet on
    // the frame the state is entered.
    ASSERT_GE(Until([&] { return h->CurCharacterActionState == E_CharacterActionState::Parry; }, 30), 0);
    h->ParrySuc(false, false, knight);
    ASSERT_EQ(ClipName(h), "shield_bash");
  }
  // A test that stops at a failed ASSERT may leave the game paused or slowed. Both are undone
  // before the base teardown, the time scale last, so that it ends at 1 whatever unpausing set.
  void TearDown() override {
    if (GameStateMgr::Instance()->CurGameState() == E_GameState::Pause) GameManager::Instance()->UnPauseGame();
    vt::Time::SetTimeScale(1);
    EnemyFixture::TearDown();
  }
};

TEST_F(EnemyHumanTest, PlainHitsNeverStaggerItAndABlockOnlyRingsOnTheShield) {
  struct Case {
    const char* name;
    E_CharacterState state;
    bool shielded;
  } cases[] = {
      {"running", E_CharacterState::RUN, false},
      {"idle", E_CharacterState::IDLE, false},
      {"mid-swing", E_CharacterState::ATTACK_MELEE, false},
      {"behind its shield", E_CharacterState::SHIELD, true},
  };
  for (const auto& c : cases) {
    // The framework has already run SetUp once before the body and runs TearDown once more after
    // it. Each row adds its own pair to get a fresh world, so the fixture has to bear repeated
    // calls.
    SetUp();
    SCOPED_TRACE(c.name);
    auto* h = Boss(14, -1);
    ASSERT_NE(h, nullptr);
    if (c.shielded) Blocking(h);
    else h->Fsm()->ChangeState(c.state);
    const float hp = h->CurHP();
    // Counted before the blow, so that only the ring of this one hit makes the difference.
    const size_t blocks = Events("block", "who", "Human").size();
    bool dead = false;
    EXPECT_TRUE(h->Hurt(dead, 10, c.shielded));
    // The full 10 is lost even behind the shield: the flag adds the block event but does not
    // reduce the damage passed in.
    EXPECT_FLOAT_EQ(h->CurHP(), hp - 10);
    EXPECT_EQ(h->CurrentStateId(), c.state) << "no flinch";
    EXPECT_EQ(Events("block", "who", "Human").size(), blocks + (c.shielded ? 1 : 0));
    TearDown();
  }
}

TEST_F(EnemyHumanTest, BeingParriedAlwaysStaggersItAndAnUnfinishedComboGoesOnAfter) {
  struct Case {
    const char* name;
    int swingsBefore;  // combo steps already swung when the parried one starts
    E_CharacterState after;
  } cases[] = {
      {"first step parried: the combo goes on", 0, E_CharacterState::ATTACK_MELEE},
      {"last step parried: the combo is over", 2, E_CharacterState::RUN},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    auto* h = Boss(14, -1);
    ASSERT_NE(h, nullptr);
    // Each entry into the attack state moves the combo on by one step, the first one landing on
    // step 0. With swingsBefore at 2 the loop enters three times, through steps 0, 1 and 2.
    for (int i = 0; i <= c.swingsBefore; ++i) h->Fsm()->ChangeState(E_CharacterState::ATTACK_MELEE);
    ASSERT_EQ(h->ComboStep(), c.swingsBefore);
    // Both rows use the same spot, so the state after the stagger depends only on the combo step.
    knight->transform().SetPosition({h->Position().x - 3, knight->Position().y, 0});  // in reach, in front
    h->BeParryed({1, 0.3f}, 9, 1, 0.3f, 12, 50, 45, knight);
    EXPECT_EQ(h->CurrentStateId(), E_CharacterState::HURT);
    ASSERT_GE(Until([&] { return h->CurrentStateId() != E_CharacterState::HURT; }, 120), 0);
    EXPECT_EQ(h->CurrentStateId(), c.after);
    TearDown();
  }
}

// The draw after the last combo step and after a stun: at or below the percent raises the shield.
TEST_F(EnemyHumanTest, ShieldDrawsSucceedAtOrBelowTheirPercent) {
  struct Case {
    const char* name;
    bool fromStun;
    int draw;
    bool shield;
  } cases[] = {
      {"combo, 40", false, 40, true},
      {"combo, 41", false, 41, false},
      {"stun, 50", true, 50, true},
      {"stun, 51", true, 51, false},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    auto* h = Boss(14, -1);  // out of reach: no swing follows
    ASSERT_NE(h, nullptr);
    if (c.fromStun) {
      h->ReducePoise(1000);
      ASSERT_EQ(h->CurrentStateId(), E_CharacterState::STUN);
      // Setting the draw by hand takes chance out of the row and puts it right on the edge: 50
      // still raises the shield, 51 does not.
      StateOf<Enemy_Boss_Human_StunState>(h, E_CharacterState::STUN)->SetShieldDraw(c.draw);
      // Thirty frames are half a second, so StunLeft must have dropped by 0.5, and the wait
      // measured below must last just as long as it says.
      Frames(30);
      EXPECT_NEAR(h->StunLeft(), Enemy_Boss_Human_StunState::c_minStunTime - 0.5f, 0.02f);
      const int frames = Until([&] { return h->CurrentStateId() != E_CharacterState::STUN; }, 400);
      EXPECT_NEAR(frames / 60.0f, Enemy_Boss_Human_StunState::c_minStunTime - 0.5f, 0.05f);
      EXPECT_EQ(h->StunLeft(), 0);
      EXPECT_EQ(h->CurrentStateId(), c.shield ? E_CharacterState::SHIELD : E_CharacterState::RUN);
    } else {
      // Three entries reach step 2, the last of the combo, which is where the shield is drawn for.
      for (int i = 0; i < 3; ++i) h->Fsm()->ChangeState(E_CharacterState::ATTACK_MELEE);
      ASSERT_EQ(h->ComboStep(), 2);
      StateOf<Enemy_Boss_Human_AttackState>(h, E_CharacterState::ATTACK_MELEE)->SetShieldDraw(c.draw);
      ASSERT_GE(Until([&] { return h->CurrentStateId() != E_CharacterState::ATTACK_MELEE; }, 200), 0);
      EXPECT_EQ(h->CurrentStateId(), c.shield ? E_CharacterState::SHIELD : E_CharacterState::IDLE);
    }
    TearDown();
  }
}

TEST_F(EnemyHumanTest, ShieldBlocksFromItsFirstEventParriesInsideItsWindowAndHoldsUntilTheWindowCloses) {
  auto* h = Boss(14, -1);
  ASSERT_NE(h, nullptr);
  h->Fsm()->ChangeState(E_CharacterState::SHIELD);
  EXPECT_EQ(ClipName(h), "shield_up");
  EXPECT_EQ(h->CurCharacterActionState, E_CharacterActionState::Normal) << "no block before the first event";
  const ShieldData* arc = nullptr;
  bool parry = false;
  // The knight stands in front, so the refusal comes from the shield not being up yet. The parry
  // argument is an output, and the last argument marks a blow that cannot be parried.
  EXPECT_FALSE(h->IsShieldSuc(arc, parry, &knight->gameObject(), false));
  ASSERT_GE(Until([&] { return h->CurCharacterActionState == E_CharacterActionState::Parry; }, 30), 0);
  EXPECT_TRUE(h->IsShieldSuc(arc, parry, &knight->gameObject(), false));
  EXPECT_TRUE(parry);
  EXPECT_TRUE(h->IsShieldSuc(arc, parry, &knight->gameObject(), true));
  EXPECT_FALSE(parry) << "a blow that cannot be parried is only blocked";
  ASSERT_GE(Until([&] { return h->CurCharacterActionState == E_CharacterActionState::Shield; }, 30), 0);
  EXPECT_TRUE(h->IsShieldSuc(arc, parry, &knight->gameObject(), false));
  EXPECT_FALSE(parry);
  // A knight behind it meets no shield.
  knight->transform().SetPosition({h->Position().x + 3, knight->Position().y, 0});
  EXPECT_FALSE(h->IsShieldSuc(arc, parry, &knight->gameObject(), false));
}

// Facing the knight the shield lasts its drawn time; with the knight behind it a third of it.
TEST_F(EnemyHumanTest, AKnightBehindTheShieldWearsItDownThreeTimesAsFast) {
  for (bool behind : {false, true}) {
    SetUp();
    SCOPED_TRACE(behind ? "behind" : "in front");
    auto* h = Boss(6, -1);
    ASSERT_NE(h, nullptr);
    knight->transform().SetPosition({h->Position().x - 12, knight->Position().y, 0});
    h->Fsm()->ChangeState(E_CharacterState::SHIELD);
    // The knight changes sides only after the shield is up, at the same distance of 12, so the
    // boss still faces left and the side is the only difference between the two passes.
    if (behind) knight->transform().SetPosition({h->Position().x + 12, knight->Position().y, 0});
    Shield* s = ShieldOf(h);
    // Read after the state is entered, because the expected time is worked out from the duration
    // of this very shield.
    const float drawn = s->CurShieldDuration();
    EXPECT_GE(drawn, Shield::c_shieldDurationRange.first);
    EXPECT_LE(drawn, Shield::c_shieldDurationRange.second);
    const int frames = Until([&] { return s->ShieldOver(); }, 700);
    // A drawn time of 6 s would take 360 frames in front and, at a speed of 3, 120 frames behind.
    // The tolerance is two frames.
    EXPECT_NEAR(frames / 60.0f, behind ? drawn / Shield::c_shieldNoFacingPlayerSpeed : drawn, 2.0f / 60);
    EXPECT_EQ(h->FacingDir(), -1) << "it never turns while shielding";
    // ShieldOver turns true while the boss is still in the shield state, and it takes one more
    // frame to leave it.
    Frames(1);
    EXPECT_NE(h->CurrentStateId(), E_CharacterState::SHIELD);
    TearDown();
  }
}

TEST_F(EnemyHumanTest, ItsParryBashesOnRealTimeUntouchableAndThenGuardsAgain) {
  auto* h = Boss(14, -1);
  ASSERT_NE(h, nullptr);
  Bashing(h);
  EXPECT_EQ(h->CurCharacterActionState, E_CharacterActionState::ParryBash);
  EXPECT_TRUE(h->ParrySucFlg);
  EXPECT_EQ(Anim(h)->updateMode(), vt::AnimatorUpdateMode::UnscaledTime);
  EXPECT_EQ(Events("parry", "who", "Human").size(), 1u);
  // Its flare shows on the shield, ahead of it and inside the height of its body, not in the ground.
  const vt::Vec2 flare = h->GetParryAndShieldSucShieldPos();
  const vt::Rect body = h->GetDamageRect();
  // The boss faces left, so 1.2 ahead of it means a smaller x. The two checks below keep the flare
  // within the middle half of the body's height.
  EXPECT_NEAR(flare.x, h->Position().x - 1.2f, 1e-3);
  EXPECT_GT(flare.y, body.y + 0.25f * body.height);
  EXPECT_LT(flare.y, body.y + 0.75f * body.height);
  const float hp = h->CurHP();
  bool dead = false;
  EXPECT_FALSE(h->Hurt(dead, 30, false));
  EXPECT_FLOAT_EQ(h->CurHP(), hp);
  ASSERT_GE(Until([&] { return ClipName(h) == "shield_idle"; }, 120), 0);
  EXPECT_FALSE(h->ParrySucFlg);
  EXPECT_EQ(h->CurCharacterActionState, E_CharacterActionState::Shield);
  EXPECT_EQ(ShieldOf(h)->CurShieldPhase(), Shield::E_ShieldPhase::Idle);
  // The animator must go back to scaled time with the end of the bash, or the guard's later clips
  // would ignore bullet time too.
  EXPECT_EQ(Anim(h)->updateMode(), vt::AnimatorUpdateMode::Scaled);
}

// The bash ignores bullet time but not a pause: paused, the clip stands still, its end never
// arrives and the boss stays untouchable in the bash; resumed, it finishes.
TEST_F(EnemyHumanTest, TheBashPlaysThroughBulletTimeButStopsWhileThePauseLasts) {
  struct Case {
    const char* name;
    float timeScale;
    bool paused;
    bool finishedInOneAndAQuarterSeconds;  // real seconds; the bash lasts 0.95
  } cases[] = {
      {"full speed", 1, false, true},
      {"bullet time at a tenth", 0.1f, false, true},
      {"time stopped by a bullet time", 0, false, true},
      {"paused", 0, true, false},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    auto* h = Boss(14, -1);
    ASSERT_NE(h, nullptr);
    Bashing(h);
    // The pause goes through the GameManager because a time scale of 0 alone must not stop the
    // bash: the row before this one has that scale and still expects it to finish.
    if (c.paused) GameManager::Instance()->PauseGame();
    else vt::Time::SetTimeScale(c.timeScale);
    const float clipAt = ClipTime(h);
    // Frames count real time at 60 per second whatever the scale. The bash needs 57 of them for
    // its 0.95 s, so 75 leave 18 to spare.
    Frames(75);
    if (c.finishedInOneAndAQuarterSeconds) {
      EXPECT_EQ(ClipName(h), "shield_idle");
      EXPECT_FALSE(h->ParrySucFlg);
    } else {
      EXPECT_EQ(ClipName(h), "shield_bash");
      EXPECT_FLOAT_EQ(ClipTime(h), clipAt);
      EXPECT_TRUE(h->ParrySucFlg);
      EXPECT_EQ(ShieldOf(h)->CurShieldPhase(), Shield::E_ShieldPhase::Bash);
      EXPECT_EQ(h->CurrentStateId(), E_CharacterState::SHIELD);
      GameManager::Instance()->UnPauseGame();
      // Sixty frames cover even a bash that has to play from its very start.
      ASSERT_GE(Until([&] { return ClipName(h) == "shield_idle"; }, 60), 0);
      EXPECT_FALSE(h->ParrySucFlg);
    }
    TearDown();
  }
}

TEST_F(EnemyHumanTest, TooCloseItBacksOffFacingTheKnightOncePerRun) {
  auto* h = Boss(1.5f, -1);
  ASSERT_NE(h, nullptr);
  h->Fsm()->ChangeState(E_CharacterState::RUN);
  // The run state needs a frame of its own before its choice to back off can be read.
  Frames(1);
  auto* run = StateOf<Enemy_Boss_Human_RunState>(h, E_CharacterState::RUN);
  ASSERT_TRUE(run->IsBacking());
  EXPECT_GT(h->GetMoveComponent()->GetXVelocity(), 0) << "away from the knight on its left";
  EXPECT_EQ(h->FacingDir(), -1) << "still looking at it";
  const int frames = Until([&] { return !run->IsBacking(); }, 120);
  ASSERT_GE(frames, 0);
  // The back-off may end early once there is room enough, so its longest time is only an upper
  // bound, with two frames of slack.
  EXPECT_LE(frames / 60.0f, run->MaxBackTime() + 2.0f / 60);
  EXPECT_GT(std::fabs(h->Position().x - knight->Position().x), 2.0f);
  // The back-off is spent: from here it closes in or swings, never backs off again this visit.
  for (int i = 0; i < 60 && h->CurrentStateId() == E_CharacterState::RUN; ++i) {
    EXPECT_FALSE(run->IsBacking());
    Frames(1);
  }
}
