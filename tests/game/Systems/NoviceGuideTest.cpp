// The tutorial's phases on their own: what advances each one, how long it waits, which training
// enemy it asks for, what a death or a repeated action does, and what the store keeps.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "game/Systems/NoviceGuideMgr.h"
#include "game/Systems/PlayerPrefs.h"

namespace {
using P = NoviceGuideMgr::E_NoviceGuidePhase;
using S = NoviceGuideMgr::E_NoviceGuideState;

// Drives the guide through a real frame loop while the test plays the knight and the training
// enemies. The hooks record what the guide asks for, and the two subscriptions log each phase and
// state event in order, so a test can check sequences as well as final values.
class NoviceGuideTest : public ::testing::Test {
 protected:
  // An eighth of a second is exact in binary, so adding frames gives no rounding drift and a wait
  // ends on a predictable frame: 2.0 s is 16 frames, 2.5 s is 20.
  static constexpr float kDt = 0.125f;  // every duration of the tutorial is a whole number of frames

  void SetUp() override {
    vt::Time::Reset();
    vt::Haptics::Reset();
    // Both keys go before the manager is built, so each test starts as a fresh install. TearDown
    // removes them again because stored values outlive the fixture.
    PlayerPrefs::DeleteKey("SaveNoivceGuideKey");
    PlayerPrefs::DeleteKey("SkipNoivceGuideKey");
    NoviceGuideMgr::ResetInstance();
    scene.MakeCurrent();
    guide = scene.CreateGameObject("NoviceGuideMgr")->AddComponent<NoviceGuideMgr>();
    // No enemy is built: the hook notes the kind and keeps the death callback, which leaves the
    // moment of death to the test.
    guide->hooks.spawnTrainingEnemy = [this](E_EnemyType kind, std::function<void()> onDead) {
      spawned.push_back(kind);
      enemyDeath = std::move(onDead);
    };
    guide->hooks.resetKnightPower = [this] { ++powerResets; };
    guide->Init();
    // Subscribing after Init keeps start-up events out of the logs, so they hold only what the
    // test causes.
    subs.push_back(guide->OnNoviceGuideChanged.Subscribe([this](P p) { phases.push_back(p); }));
    subs.push_back(guide->OnCurNoviceGuideStateChanged.Subscribe([this](P p, S s) { states.emplace_back(p, s); }));
  }
  void TearDown() override {
    PlayerPrefs::DeleteKey("SaveNoivceGuideKey");
    PlayerPrefs::DeleteKey("SkipNoivceGuideKey");
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame(kDt);
  }
  // The added half rounds to the nearest frame before the cast truncates: 4.5 s becomes 36.
  static int FramesFor(float seconds) { return static_cast<int>(seconds / kDt + 0.5f); }
  // Runs `n` frames, raising the knight's movement in each as its run state does.
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
      loop.RunFrame(kDt);
      // The phase is asked again in every frame because the guide can leave Move partway through
      // the run.
      if (guide->InPhase(P::Move)) guide->OnMove();
    }
  }
  void KillTrainingEnemy() {
    ASSERT_TRUE(enemyDeath);
    // The callback is taken out and the member cleared before the call. A hook that runs during
    // the call may store the next enemy's callback, and clearing afterwards would wipe it.
    auto death = std::move(enemyDeath);
    enemyDeath = nullptr;
    death();
  }
  // Performs what `p` teaches, as the knight raises it.
  void Perform(P p) {
    // Only the combat phases have an action here. Any other phase fails the test instead of
    // passing without doing anything.
    switch (p) {
      case P::Attack: guide->OnAttack(); break;
      case P::HoldParry: guide->OnHoldParrySuc(); break;
      case P::Shield: guide->OnShield(); break;
      case P::Parry: guide->OnParrySuc(); break;
      case P::Dash: guide->OnDash(); break;
      case P::PerfectDash: guide->OnPerfectDashSuc(); break;
      default: FAIL() << "no action in " << NoviceGuideMgr::PhaseName(p);
    }
  }
  // Raises an event by number whatever the current phase is, so a test can send the wrong ones.
  // The numbers match those in ownEvent of the wrong-action test.
  void Raise(int event) {
    switch (event) {
      case 0: guide->OnMove(); break;
      case 1: guide->OnAttack(); break;
      case 2: guide->OnHoldParrySuc(); break;
      case 3: guide->OnShield(); break;
      case 4: guide->OnParrySuc(); break;
      case 5: guide->OnDash(); break;
      case 6: guide->OnPerfectDashSuc(); break;
    }
  }
  // A finished action gives one success pulse, so this count shows how many times a phase was
  // completed by its action.
  int Successes() const { return static_cast<int>(vt::Haptics::playedCount(vt::HapticPreset::Success)); }

  vt::Scene scene;
  // The loop keeps working on this scene, so the scene is declared first: members are built in
  // order of declaration.
  vt::FrameLoop loop{scene};
  NoviceGuideMgr* guide = nullptr;
  std::vector<E_EnemyType> spawned;
  std::function<void()> enemyDeath;
  int powerResets = 0;
  std::vector<P> phases;
  std::vector<std::pair<P, S>> states;
  // Declared last and so destroyed first, while the vectors its callbacks write to and the scene
  // holding the guide still exist.
  std::vector<vt::Subscription> subs;
};

TEST_F(NoviceGuideTest, AFreshInstallHasNoTutorialAndAFinishedOneStaysFinished) {
  EXPECT_EQ(guide->CurGuidePhase(), P::None);
  EXPECT_FALSE(guide->IsNoviceGuiding());
  guide->SetFinishNoviceGuide(true);
  // ResetNoviceGuide picks the phase from the stored flag: Finish when the tutorial is done, None
  // when it is not.
  guide->ResetNoviceGuide();
  EXPECT_EQ(guide->CurGuidePhase(), P::Finish);
  EXPECT_FALSE(guide->IsNoviceGuiding());
}

// The whole walk, each phase finished by its own action before its enemy dies.
TEST_F(NoviceGuideTest, EveryPhaseInTurnWithItsTrainingEnemyToTheStoredFinish) {
  guide->StartNoviceGuide();
  ASSERT_EQ(guide->CurGuidePhase(), P::Move);
  EXPECT_EQ(guide->CurGuideState(), S::Start);
  EXPECT_TRUE(guide->IsNoviceGuiding());

  // Standing still teaches nothing; 2.0 s of running does, then 2.0 s more to the next phase.
  Frames(40);
  EXPECT_EQ(guide->CurGuideState(), S::Start);
  // Two seconds are 16 frames, so 15 running frames leave the state at Start and the next one
  // finishes it.
  RunFrames(FramesFor(2.0f) - 1);
  EXPECT_EQ(guide->CurGuideState(), S::Start);
  RunFrames(1);
  EXPECT_EQ(guide->CurGuideState(), S::Finish);
  EXPECT_TRUE(guide->IsWillEnterNextPhase());
  // Movement is still raised during this wait, which shows that further running neither restarts
  // nor shortens the delay.
  RunFrames(FramesFor(2.0f) - 1);
  EXPECT_EQ(guide->CurGuidePhase(), P::Move);
  RunFrames(1);
  EXPECT_EQ(guide->CurGuidePhase(), P::Hp);

  // A combat phase needs its enemy's death before it can advance. The others advance on time
  // alone.
  struct Step { P phase; bool combat; };
  const Step rest[] = {{P::Hp, false},     {P::Attack, true}, {P::Power, false},      {P::HoldParry, true},
                       {P::Shield, true},  {P::Parry, true},  {P::Dash, true},        {P::PerfectDash, true},
                       {P::Temp, false}};
  for (const Step& step : rest) {
    SCOPED_TRACE(NoviceGuideMgr::PhaseName(step.phase));
    ASSERT_EQ(guide->CurGuidePhase(), step.phase);
    EXPECT_EQ(guide->CurGuideState(), S::Start);
    if (step.combat) {
      Frames(40);  // the enemy can take its time: nothing advances before it dies
      EXPECT_EQ(guide->CurGuidePhase(), step.phase);
      const int before = Successes();
      Perform(step.phase);
      EXPECT_EQ(guide->CurGuideState(), S::Finish);
      EXPECT_EQ(Successes(), before + 1);
      EXPECT_FALSE(guide->IsWillEnterNextPhase()) << "the phase waits for its enemy's death";
      // The death starts the delay. Since the action came first, the state stays at Finish instead
      // of turning to Fail.
      KillTrainingEnemy();
      EXPECT_EQ(guide->CurGuideState(), S::Finish);
      // One frame short of the delay still holds the phase, and the single frame after it crosses
      // over, so the wait is pinned to the exact frame.
      Frames(FramesFor(NoviceGuideMgr::c_novicePhaseEnterDelay) - 1);
      EXPECT_EQ(guide->CurGuidePhase(), step.phase);
      Frames(1);
    } else {
      // 2.5 s, then the 2.0 s delay.
      Frames(FramesFor(2.5f + 2.0f) - 1);
      // 4.5 s is 36 frames: the phase still holds after 35 and changes on the next.
      EXPECT_EQ(guide->CurGuidePhase(), step.phase);
      Frames(1);
    }
  }
  EXPECT_EQ(guide->CurGuidePhase(), P::Finish);
  EXPECT_FALSE(guide->IsNoviceGuiding());
  EXPECT_TRUE(guide->FinishNoviceGuide());
  EXPECT_EQ(PlayerPrefs::GetInt("SaveNoivceGuideKey"), 1);
  // Entering Finish resets the knight's power, and a whole walk enters it once.
  EXPECT_EQ(powerResets, 1);
  EXPECT_EQ(spawned, (std::vector<E_EnemyType>{E_EnemyType::Soul, E_EnemyType::Skeleton, E_EnemyType::Wolf,
                                                E_EnemyType::Skeleton, E_EnemyType::Wolf, E_EnemyType::Skeleton}));
  EXPECT_EQ(phases, (std::vector<P>{P::Move, P::Hp, P::Attack, P::Power, P::HoldParry, P::Shield, P::Parry,
                                    P::Dash, P::PerfectDash, P::Temp, P::Finish}));
  // Seven phases done by an action (Move and six combat phases), each with its success pulse.
  EXPECT_EQ(Successes(), 7);
  // Once finished, later frames and late events change nothing.
  const size_t seen = states.size();
  // 80 frames are 10 s, longer than the 4.5 s of an information phase, so a leftover timer would
  // have fired by the end.
  Frames(80);
  guide->OnAttack();
  guide->OnCurPhaseEnemyDead();
  EXPECT_EQ(states.size(), seen);
}

TEST_F(NoviceGuideTest, TheDictionaryNamesTheSixTrainingEnemies) {
  const std::map<P, E_EnemyType> expected{{P::Attack, E_EnemyType::Soul}, {P::HoldParry, E_EnemyType::Skeleton},
                                          {P::Shield, E_EnemyType::Wolf}, {P::Parry, E_EnemyType::Skeleton},
                                          {P::Dash, E_EnemyType::Wolf},   {P::PerfectDash, E_EnemyType::Skeleton}};
  // The whole map is compared, so an extra entry fails just as a missing or wrong one does.
  EXPECT_EQ(NoviceGuideMgr::NoviceGuideEnemyDict, expected);
}

TEST_F(NoviceGuideTest, AnUnchangedPhaseRaisesNothingAndSpawnsNothing) {
  // The setter can jump straight to a phase, and entering a combat phase this way spawns its enemy
  // as the normal walk does.
  guide->SetCurGuidePhase(P::Attack);
  ASSERT_EQ(spawned.size(), 1u);
  const size_t p = phases.size(), s = states.size();
  guide->SetCurGuidePhase(P::Attack);
  EXPECT_EQ(phases.size(), p);
  EXPECT_EQ(states.size(), s);
  EXPECT_EQ(spawned.size(), 1u);
}

TEST_F(NoviceGuideTest, EveryStateAssignmentIsRaisedWithTheCurrentPhase) {
  guide->StartNoviceGuide();
  // None first (from the offer), then Start on entering Move.
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states[states.size() - 2].second, S::None);
  EXPECT_EQ(states.back(), std::make_pair(P::Move, S::Start));
  guide->SetCurGuidePhase(P::Shield);
  // The logged pair already carries Shield, so the phase is updated before the state event goes
  // out. Listeners may rely on that order.
  EXPECT_EQ(states.back(), std::make_pair(P::Shield, S::Start));
  guide->OnShield();
  EXPECT_EQ(states.back(), std::make_pair(P::Shield, S::Finish));
}

// Each check answers only its own phase; the move check also needs the running time.
TEST_F(NoviceGuideTest, AnActionOfAnotherPhaseLeavesThePhaseAtStart) {
  const P combat[] = {P::Attack, P::HoldParry, P::Shield, P::Parry, P::Dash, P::PerfectDash};
  // Each entry is the Raise number of the action at the same index in combat: HoldParry at index 1
  // pairs with event 2.
  const int ownEvent[] = {1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 6; ++i) {
    guide->SetCurGuidePhase(combat[i]);
    // The wrong events are sent first and the right one last, because once the state is Finish it
    // could no longer show that a wrong event had been ignored.
    for (int e = 0; e <= 6; ++e) {
      if (e == ownEvent[i]) continue;
      Raise(e);
      EXPECT_EQ(guide->CurGuideState(), S::Start) << NoviceGuideMgr::PhaseName(combat[i]) << " event " << e;
    }
    Raise(ownEvent[i]);
    EXPECT_EQ(guide->CurGuideState(), S::Finish) << NoviceGuideMgr::PhaseName(combat[i]);
  }
  // Six phases with six wrong events each make 36 ignored events. Only the six right ones pulse.
  EXPECT_EQ(Successes(), 6);
}

TEST_F(NoviceGuideTest, TheEnemyDyingFirstFailsThePhaseAndLateActionsAreIgnored) {
  guide->SetCurGuidePhase(P::Attack);
  KillTrainingEnemy();  // a parry finished the soul, no sword hit
  EXPECT_EQ(guide->CurGuideState(), S::Fail);
  EXPECT_TRUE(guide->IsWillEnterNextPhase());
  guide->OnAttack();  // too late: the advance is pending
  EXPECT_EQ(guide->CurGuideState(), S::Fail);
  EXPECT_EQ(Successes(), 0);
  guide->OnCurPhaseEnemyDead();  // a second death report restarts nothing
  Frames(FramesFor(2.0f));
  // A failed phase still moves on to the next one after the same delay, so missing the action does
  // not block the tutorial.
  EXPECT_EQ(guide->CurGuidePhase(), P::Power);
}

TEST_F(NoviceGuideTest, RepeatingTheActionFinishesAgainWithAnotherSound) {
  guide->SetCurGuidePhase(P::Parry);
  guide->OnParrySuc();
  guide->OnParrySuc();
  EXPECT_EQ(Successes(), 2);
  int finishes = 0;
  // The comparison adds 1 for each logged Finish of Parry, so a repeated action must raise the
  // event again even though the state does not change.
  for (const auto& [p, s] : states) finishes += p == P::Parry && s == S::Finish;
  EXPECT_EQ(finishes, 2);
  KillTrainingEnemy();
  EXPECT_EQ(guide->CurGuideState(), S::Finish) << "done before the death stays done";
}

TEST_F(NoviceGuideTest, ADeathOutsideACombatPhaseChangesNothing) {
  struct Case { P phase; } cases[] = {{P::None}, {P::Skip}, {P::Move}, {P::Hp}, {P::Power}, {P::Temp}, {P::Finish}};
  for (const Case& c : cases) {
    // The reset drops whatever wait the previous case started, so one row cannot affect the next.
    guide->ResetNoviceGuide();
    guide->SetCurGuidePhase(c.phase);
    // Read after the phase is set, since entering a phase may itself change the state. Only the
    // death's effect is compared.
    const S before = guide->CurGuideState();
    guide->OnCurPhaseEnemyDead();
    EXPECT_EQ(guide->CurGuideState(), before) << NoviceGuideMgr::PhaseName(c.phase);
    EXPECT_FALSE(guide->IsWillEnterNextPhase()) << NoviceGuideMgr::PhaseName(c.phase);
  }
  // A stale death from a training enemy of a run that was restarted.
  guide->ResetNoviceGuide();
  guide->StartNoviceGuide();
  guide->OnCurPhaseEnemyDead();
  EXPECT_FALSE(guide->IsWillEnterNextPhase());
}

TEST_F(NoviceGuideTest, ARestartDuringAnInformationPhaseCancelsItsWait) {
  // The times cover each part of the wait: no frame at all, partway in, 19 frames which is one
  // short of 2.5 s, and 24 frames which falls inside the 2.0 s delay that follows.
  struct Case { P phase; float after; } cases[] = {{P::Hp, 0}, {P::Hp, 1.0f}, {P::Power, 2.375f}, {P::Temp, 3.0f}};
  for (const Case& c : cases) {
    guide->SetCurGuidePhase(c.phase);
    Frames(FramesFor(c.after));
    guide->ResetNoviceGuide();
    // 80 frames outlast the longest remaining wait of 4.5 s, so a timer that survived the reset
    // would have changed the phase.
    Frames(FramesFor(10));
    EXPECT_EQ(guide->CurGuidePhase(), P::None) << NoviceGuideMgr::PhaseName(c.phase) << " +" << c.after;
    EXPECT_FALSE(guide->IsWillEnterNextPhase());
  }
  // Leaving an information phase early drops its wait too.
  guide->SetCurGuidePhase(P::Hp);
  Frames(FramesFor(1.0f));
  // Shield waits for an enemy that never dies here, so if the phase changes in the next 10 s, the
  // Hp wait was still running.
  guide->SetCurGuidePhase(P::Shield);
  Frames(FramesFor(10));
  EXPECT_EQ(guide->CurGuidePhase(), P::Shield);
}

TEST_F(NoviceGuideTest, TheWaitsFollowScaledTime) {
  guide->SetCurGuidePhase(P::Hp);
  vt::Time::SetTimeScale(0);  // the menu is open
  // 160 frames pass with no scaled time, so a wait of 4.5 s makes no progress.
  Frames(FramesFor(20));
  EXPECT_EQ(guide->CurGuidePhase(), P::Hp);
  vt::Time::SetTimeScale(1);
  Frames(FramesFor(4.5f));
  EXPECT_EQ(guide->CurGuidePhase(), P::Attack);
}

TEST_F(NoviceGuideTest, DecliningTwiceStoresItFinishedAndTheResetOffersItAgain) {
  // The first refusal only raises the stored count to 1, so the reset offers the tutorial again.
  // The second raises it to 2 and also stores the tutorial as finished, and from then on the reset
  // leads to Finish.
  guide->SkipNoviceGuide();
  EXPECT_EQ(guide->CurGuidePhase(), P::Skip);
  EXPECT_FALSE(guide->FinishNoviceGuide());
  EXPECT_EQ(PlayerPrefs::GetInt("SkipNoivceGuideKey"), 1);
  guide->ResetNoviceGuide();
  EXPECT_EQ(guide->CurGuidePhase(), P::None);
  guide->SkipNoviceGuide();
  EXPECT_EQ(PlayerPrefs::GetInt("SkipNoivceGuideKey"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("SaveNoivceGuideKey"), 1);
  guide->ResetNoviceGuide();
  EXPECT_EQ(guide->CurGuidePhase(), P::Finish);
  EXPECT_EQ(powerResets, 1) << "the finish phase entered by declining zeroes the knight's power too";

  guide->ClearNoviceGuid();
  EXPECT_EQ(PlayerPrefs::GetInt("SkipNoivceGuideKey"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("SaveNoivceGuideKey"), 0);
  // With both stored values at 0 the reset finds neither a finish nor earlier refusals, so the
  // tutorial is offered as on a fresh install.
  guide->ResetNoviceGuide();
  EXPECT_EQ(guide->CurGuidePhase(), P::None);
}

}  // namespace
