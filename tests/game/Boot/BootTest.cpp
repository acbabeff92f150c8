// The boot: managers in their fixed order, the wait, the music, the login answer, the first panel.
#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Assets.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "game/Systems/AudioMgr.h"
#include "game/GameFlow/GameManager.h"
#include "game/Systems/GameStateMgr.h"
#include "game/Boot/Main.h"
#include "game/Services/DesktopTapTapAdapter.h"
#include "game/UI/StartPanel.h"
#include "game/UI/TapTapLoginPanel.h"
#include "game/UI/UIManager.h"

namespace {
// Each test builds the scene with a chosen login adapter and then steps the loop by hand. Members
// are destroyed in reverse order, so the loop goes before the scene it refers to, and the audio
// device outlives both.
class BootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vt::Assets::SetRoots({std::string(VANTOREL_BINARY_DIR) + "/assets", std::string(VANTOREL_SOURCE_DIR) + "/assets"});
    vt::Time::Reset();
    // The state manager outlives a single test, so it is made anew to keep one test's state out of
    // the next.
    GameStateMgr::ResetInstance();
    GameStateMgr::Instance()->SetCurGameState(E_GameState::End);  // boot must set it
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) loop.RunFrame(1.0f / 60);
  }
  // The lambda is called on the spot because the silent option has to be set before the device is
  // constructed.
  vt::AudioDevice audio{[] {
    vt::AudioDeviceOptions o;
    o.silent = true;
    return o;
  }()};
  vt::Scene scene;
  vt::FrameLoop loop{scene};
};

// A platform that never answers.
struct SilentAdapter : ITapTapAdapter {
  // The callback is dropped without being called, so only the boot's own time limit can end the
  // query.
  void QueryCurrentAccount(std::function<void(const TapAccountAnswer&)>) override {}
};
}  // namespace

TEST_F(BootTest, ManagersInitialiseInTheFixedOrderThenWaitMusicAndLoginPanel) {
  auto adapter = std::make_shared<DesktopTapTapAdapter>();
  adapter->loggedIn = false;
  GameSceneOptions opts;
  opts.tapTap = adapter;
  BuildGameScene(scene, opts);
  Main* main = scene.FindObjectOfType<Main>();
  ASSERT_NE(main, nullptr);
  const std::vector<std::string> managers = {
      "GameManager.Init", "GameStateMgr.Init", "TimeMgr.Init", "PostProcessEffectMgr.Init", "CameraMgr.Init",
      "PoolMgr.Init", "InputMgr.Init", "AudioMgr.Init", "UIManager.Init", "NoviceGuideMgr.Init",
      "EnemyCreateMgr.InitData", "EnemyCreateMgr.InitPool", "CrowMgr.Init", "TapTapMgr.Init"};
  EXPECT_EQ(main->BootSteps(), managers);  // all at creation, before any frame
  EXPECT_EQ(GameStateMgr::Instance()->CurGameState(), E_GameState::Prepare);
  EXPECT_EQ(GameStateMgr::Instance()->CurPlayerState(), E_PlayerState::Normal);
  EXPECT_FALSE(GameStateMgr::Instance()->IsRevive());

  Run(11);  // 0.183 s: still waiting
  EXPECT_EQ(main->BootSteps().size(), managers.size());
  // Brings the total to 14 frames, or 0.233 s, so the wait must end between 0.183 s and that.
  Run(3);
  ASSERT_TRUE(main->BootFinished());
  // Skips the manager steps already compared above and keeps what was added once frames ran, so an
  // extra or reordered step fails the comparison.
  std::vector<std::string> tail(main->BootSteps().begin() + managers.size(), main->BootSteps().end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Wait", "PlayBG", "NotLoggedIn", "ShowPanel:TapTapLoginPanel"}));
  EXPECT_TRUE(UIManager::Instance()->GetPanelActiveState<TapTapLoginPanel>());
  EXPECT_FALSE(UIManager::Instance()->GetPanelActiveState<StartPanel>());
  BGMPlayer* bgm = AudioMgr::Instance()->GetBGMPlayer();
  EXPECT_TRUE(bgm->IsPlaying());
  EXPECT_EQ(bgm->CurrentClip(), "gamescene_bgm");
  // Finishing the boot and showing a panel does not start a run.
  EXPECT_EQ(GameStateMgr::Instance()->CurGameState(), E_GameState::Prepare);
  EXPECT_FLOAT_EQ(GameManager::Instance()->CurTime(), 0);  // the clock never runs before a run
}

TEST_F(BootTest, WaitIsRealTimeEvenAtTimeScaleZero) {
  BuildGameScene(scene);
  // Set after the scene is built, so only the wait is affected. The same 14 frames must be enough;
  // a wait counted in scaled time would never end here.
  vt::Time::SetTimeScale(0);
  Run(14);
  EXPECT_TRUE(scene.FindObjectOfType<Main>()->BootFinished());
}

TEST_F(BootTest, LoggedInPlayerSeesTheStartPanel) {
  auto adapter = std::make_shared<DesktopTapTapAdapter>();
  // The only difference from the logged-out boot, and it alone must switch which panel opens.
  adapter->loggedIn = true;
  GameSceneOptions opts;
  opts.tapTap = adapter;
  BuildGameScene(scene, opts);
  Run(14);
  EXPECT_TRUE(UIManager::Instance()->GetPanelActiveState<StartPanel>());
  EXPECT_FALSE(UIManager::Instance()->GetPanelActiveState<TapTapLoginPanel>());
}

TEST_F(BootTest, UnansweredLoginQueryCountsAsNotLoggedInAfterItsLimit) {
  GameSceneOptions opts;
  opts.tapTap = std::make_shared<SilentAdapter>();
  BuildGameScene(scene, opts);
  // One second is well past the opening wait, so by now only the unanswered query holds the boot
  // back.
  Run(60);
  EXPECT_FALSE(scene.FindObjectOfType<Main>()->BootFinished());
  // Makes 7 s in total, so the limit must lie between 1 s and 7 s.
  Run(60 * 6);
  EXPECT_TRUE(scene.FindObjectOfType<Main>()->BootFinished());
  EXPECT_TRUE(UIManager::Instance()->GetPanelActiveState<TapTapLoginPanel>());
}
