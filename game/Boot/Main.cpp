#include "game/Boot/Main.h"

#include <exception>
#include <memory>

#include "engine/core/Application.h"
#include "game/Foundation/MyDebug.h"
#include "engine/core/Scene.h"
#include "game/Effects/CrowMgr.h"
#include "game/Systems/PoolMgr.h"
#include "game/Systems/AudioMgr.h"
#include "game/Systems/CameraMgr.h"
#include "game/GameFlow/EnemyCreateMgr.h"
#include "game/GameFlow/GameManager.h"
#include "game/Systems/GameStateMgr.h"
#include "game/Systems/InputMgr.h"
#include "game/Systems/NoviceGuideMgr.h"
#include "game/Systems/PostProcessEffectMgr.h"
#include "game/Systems/TimeMgr.h"
#include "game/Services/TapTapMgr.h"
#include "game/UI/StartPanel.h"
#include "game/UI/TapTapLoginPanel.h"
#include "game/UI/UIManager.h"

void Main::Awake() {
  // The managers sit on the "GameRoot" object; one scene is never unloaded, so there is
  // nothing to keep alive across loads.
  StartCoroutine(Boot());
}

void Main::Step(const char* name) {
  m_steps.emplace_back(name);
  MyDebug::LogDebugf("boot: {}", name);
}

vt::Routine Main::Boot() {
  try {
    vt::Application::SetTargetFrameRate(60);
    vt::Application::SetRunInBackground(true);
    GameManager::Instance()->Init();           Step("GameManager.Init");
    GameStateMgr::Instance()->Init();          Step("GameStateMgr.Init");
    TimeMgr::Instance()->Init();               Step("TimeMgr.Init");
    PostProcessEffectMgr::Instance()->Init();  Step("PostProcessEffectMgr.Init");
    CameraMgr::Instance()->Init();             Step("CameraMgr.Init");
    PoolMgr::Instance()->Init();               Step("PoolMgr.Init");
    InputMgr::Instance()->Init();              Step("InputMgr.Init");
    AudioMgr::Instance()->Init();              Step("AudioMgr.Init");
    UIManager::Instance()->Init();             Step("UIManager.Init");
    NoviceGuideMgr::Instance()->Init();        Step("NoviceGuideMgr.Init");
    EnemyCreateMgr::Instance()->InitData();    Step("EnemyCreateMgr.InitData");
    EnemyCreateMgr::Instance()->InitPool();    Step("EnemyCreateMgr.InitPool");
    CrowMgr::Instance()->Init();               Step("CrowMgr.Init");
    TapTapMgr::Instance()->Init();             Step("TapTapMgr.Init");
  } catch (const std::exception& e) {
    MyDebug::LogException(std::string("boot stopped: ") + e.what());
    co_return;
  }

  co_await vt::WaitRealtime(c_bootWait);
  Step("Wait");

  if (BGMPlayer* bgm = AudioMgr::Instance()->GetBGMPlayer()) bgm->PlayBG("gamescene_bgm", 1, true, 0);
  Step("PlayBG");

  // Shared, not on the routine's frame: the answer may outlive a boot object destroyed early.
  struct Answer { bool answered = false, loggedIn = false; };
  auto answer = std::make_shared<Answer>();
  TapTapMgr::Instance()->CheckTapTapLoginState([answer](bool v) {
    answer->answered = true;
    answer->loggedIn = v;
  });
  // The answer (or the query's time limit) always comes, on the main thread.
  Answer* waiting = answer.get();  // `answer` on this frame keeps it alive while waiting
  co_await vt::WaitUntil([waiting] { return waiting->answered; });
  const bool loggedIn = answer->loggedIn;
  Step(loggedIn ? "LoggedIn" : "NotLoggedIn");

  if (!showFirstPanel) {
    Step("NoPanel");
  } else if (loggedIn) {
    UIManager::Instance()->ShowPanel<StartPanel>();
    Step("ShowPanel:StartPanel");
  } else {
    UIManager::Instance()->ShowPanel<TapTapLoginPanel>();
    Step("ShowPanel:TapTapLoginPanel");
  }
  m_finished = true;
}

void SkipSplash::BeforeSplashScreen() {
  // Called on the main thread, like every engine call: there is nothing to wait for, so no
  // worker is needed to stop the splash at once, without a fade.
  vt::Application::StopSplashScreen();
}
