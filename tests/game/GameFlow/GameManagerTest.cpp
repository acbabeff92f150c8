// A run's transitions through the game manager on the real scene without the arena: start, pause,
// restart, back to the title, the revive offer and the records written at the end.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/GameScene.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Assets.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/StandardSystems.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "game/GameFlow/EnemyCreateMgr.h"
#include "game/GameFlow/GameManager.h"
#include "game/Systems/GameStateMgr.h"
#include "game/Systems/PlayerPrefs.h"
#include "game/UI/DialogPanel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/UI/EndPanel.h"
#include "game/UI/GamePanel.h"
#include "game/UI/StartPanel.h"
#include "game/UI/UIManager.h"
#include "tests/TestFolder.h"

namespace {
// Builds the game scene anew for each test and steps it by hand, so elapsed time depends on the
// frame count alone. The tests call the two managers directly, then read the outcome from
// GameStateMgr, the panels or the attached store.
class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vt::Assets::SetRoots({std::string(VANTOREL_BINARY_DIR) + "/assets", std::string(VANTOREL_SOURCE_DIR) + "/assets"});
    store.Open(dir.string());
    store.SetInt("SaveRequestPermissionKey", 1);  // no first-launch permission note over the dialogs under test
    // Attached before the scene is built, so the game reads and writes its records in this test's
    // own folder.
    PlayerPrefs::Attach(&store);
    // Time and the game state are static and outlive a test; without these resets a paused or
    // ended run would carry over into the next one.
    vt::Time::Reset();
    GameStateMgr::ResetInstance();
    vt::SetCurrentTweens(&tweens);
    vt::InstallStandardSystems(loop, &tweens);
    GameSceneOptions opts;
    opts.world = false;  // no knight and no enemy templates: nothing spawns, the clock is ours
    opts.firstPanel = false;
    opts.platform.adPlaySeconds = 3.0f;
    ASSERT_NE(BuildGameScene(scene, opts), nullptr);
    Run(20);  // the boot
    gm = GameManager::Instance();
    ui = UIManager::Instance();
  }
  void TearDown() override {
    // Members are destroyed after TearDown, so the global pointers are cleared while the tween
    // manager and the store still exist.
    vt::SetCurrentTweens(nullptr);
    PlayerPrefs::Attach(nullptr);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) loop.RunFrame(1.0f / 60);
  }
  E_GameState State() const { return GameStateMgr::Instance()->CurGameState(); }

  vt::testing::TestFolder dir;  // outlives the store that writes into it
  vt::KeyValueStore store;
  // The lambda sets silent before the device is constructed.
  vt::AudioDevice audio{[] {
    vt::AudioDeviceOptions o;
    o.silent = true;
    return o;
  }()};
  vt::TweenManager tweens;
  vt::Scene scene;
  // Constructed from scene, so it has to be declared after it; it is also destroyed first.
  vt::FrameLoop loop{scene};
  GameManager* gm = nullptr;
  UIManager* ui = nullptr;
};
}  // namespace

TEST_F(GameManagerTest, StartPauseResumeAndTheClockOnlyRunsInARun) {
  Run(60);
  EXPECT_FLOAT_EQ(gm->CurTime(), 0);
  gm->StartGame();
  EXPECT_EQ(State(), E_GameState::Run);
  Run(60);
  EXPECT_NEAR(gm->CurTime(), 1.0f, 1e-3f);
  gm->PauseGame();
  EXPECT_EQ(State(), E_GameState::Pause);
  EXPECT_FLOAT_EQ(vt::Time::timeScale(), 0);
  // Frames still run during a pause, but at time scale 0 they add nothing to the clock.
  Run(60);
  EXPECT_NEAR(gm->CurTime(), 1.0f, 1e-3f);
  gm->UnPauseGame();
  EXPECT_FLOAT_EQ(vt::Time::timeScale(), 1);
  // 60 frames before the pause and 30 after it make 90 / 60 = 1.5 s.
  Run(30);
  EXPECT_NEAR(gm->CurTime(), 1.5f, 1e-3f);
}

TEST_F(GameManagerTest, EndOfRunOffersEachRecordAloneInWholeSeconds) {
  store.SetInt("SaveScoreKey", 100);
  store.SetInt("SaveKillKey", 10);
  store.SetInt("SaveTimeKey", 60);
  gm->StartGame();
  // Only the score beats its stored best: 150 against 100, while 4 kills stay below 10.
  gm->SetCurScore(150);
  gm->SetCurKills(4);
  Run(3594);  // 59.9 s
  gm->EndGame();
  EXPECT_EQ(State(), E_GameState::End);
  EXPECT_EQ(GameStateMgr::Instance()->CurPlayerState(), E_PlayerState::Dead);
  EXPECT_EQ(store.GetInt("SaveScoreKey", -1), 150);
  EXPECT_EQ(store.GetInt("SaveKillKey", -1), 10);
  EXPECT_EQ(store.GetInt("SaveTimeKey", -1), 60);

  // The clock has to restart from zero here: carried over, the second run would end at 119.8 s and
  // beat the 60.
  gm->ResetGame();
  Run(3594);
  gm->EndGame();
  EXPECT_EQ(store.GetInt("SaveTimeKey", -1), 60);  // 59.9 s counts as 59, below the best
  // Against a best of 60, rounding up would go unnoticed. From 0 the stored value tells them
  // apart: 59 when cut, 60 when rounded.
  store.SetInt("SaveTimeKey", 0);
  gm->ResetGame();
  Run(3594);
  gm->EndGame();
  EXPECT_EQ(store.GetInt("SaveTimeKey", -1), 59);
}

TEST_F(GameManagerTest, FirstDeathOffersTheReviveAndDecliningEndsTheRun) {
  gm->StartGame();
  gm->AdOrEndGame();
  EXPECT_EQ(State(), E_GameState::Run);  // the offer keeps the run going
  // Fatal on failure, because the lines below dereference the dialog.
  ASSERT_TRUE(ui->GetPanelActiveState<DialogPanel>());
  auto* dialog = scene.FindObjectOfType<DialogPanel>();
  EXPECT_EQ(dialog->txt_menuTitle->text(), "终焉");
  EXPECT_EQ(dialog->txt_mainMsg->text(), "微光即将熄灭");
  EXPECT_FALSE(dialog->btn_close->gameObject().activeSelf());  // an ad offer must be answered
  dialog->btn_cancel_double->onClick();
  EXPECT_EQ(State(), E_GameState::End);
  // The offer and its refusal together count as one death.
  EXPECT_EQ(gm->KnightDeadCount(), 1);
}

TEST_F(GameManagerTest, ASecondDeathInTheRunGoesStraightToTheEnd) {
  gm->StartGame();
  // Set by hand in place of a revive already used, so no ad has to play.
  GameStateMgr::Instance()->SetIsRevive(true);
  gm->AdOrEndGame();
  EXPECT_EQ(State(), E_GameState::End);
  EXPECT_FALSE(ui->GetPanelActiveState<DialogPanel>());
}

TEST_F(GameManagerTest, AnOfferLeftOpenWhenTheRunIsLeftEndsNothingLater) {
  gm->StartGame();
  gm->AdOrEndGame();
  auto* dialog = scene.FindObjectOfType<DialogPanel>();
  // The button is fetched while the offer is open, so the same one can still be clicked after the
  // run is left.
  auto cancel = dialog->btn_cancel_double.Get();
  gm->PrepareGame();  // e.g. a back key that reached the title meanwhile
  EXPECT_EQ(State(), E_GameState::Prepare);
  cancel->onClick();
  EXPECT_EQ(State(), E_GameState::Prepare);
  // -1 is the fallback for a missing key: no score was written.
  EXPECT_EQ(store.GetInt("SaveScoreKey", -1), -1);
}

TEST_F(GameManagerTest, BackToTitleResetsTheRunAndClearsItsWorld) {
  int cleared = 0;
  auto sub = GameStateMgr::Instance()->OnClearRunWorld.Subscribe([&] { ++cleared; });
  gm->StartGame();
  // Score and revive flag are moved off their defaults so that the reset shows.
  gm->SetCurScore(70);
  GameStateMgr::Instance()->SetIsRevive(true);
  gm->PrepareGame();
  EXPECT_EQ(State(), E_GameState::Prepare);
  EXPECT_FALSE(GameStateMgr::Instance()->IsRevive());
  EXPECT_EQ(gm->CurScore(), 0);
  // StartGame and PrepareGame together raise the event once; ResetGame then raises it again.
  EXPECT_EQ(cleared, 1);
  gm->ResetGame();
  EXPECT_EQ(cleared, 2);
  EXPECT_EQ(State(), E_GameState::Run);
}

TEST_F(GameManagerTest, AnAdThatPaysAfterTheRunWasLeftRevivesNothing) {
  gm->StartGame();
  gm->AdOrEndGame();
  scene.FindObjectOfType<DialogPanel>()->btn_sure_double->onClick();  // watch the ad
  // Half a second into the 3 s ad; the 300 frames below cover the remaining 2.5 s with time to
  // spare.
  Run(30);
  gm->PrepareGame();  // the run is left while the video plays
  Run(5 * 60);        // the reward comes meanwhile
  EXPECT_EQ(State(), E_GameState::Prepare);
  EXPECT_FALSE(GameStateMgr::Instance()->IsRevive());
  EXPECT_FALSE(ui->GetPanelActiveState<GamePanel>());
}
