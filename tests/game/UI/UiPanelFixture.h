/*
 * Builds a small but complete UI scene for each test and lets the test step it by hand. SetUp
 * clears stored preferences and shared managers, then creates the managers, camera, player and
 * canvas before it initialises the UI. A test hands touches to Frame or edits devices, and the
 * loop's events hook passes both through the active GamePanel. Results are read back from the two
 * input probes, the in-memory event log or the panels in the UI manager's list. TearDown undoes
 * the process-wide settings so the next test starts from the same state.
 */
#pragma once
// The game's canvas as the scene builds it, with the managers the panels talk to, driven frame by
// frame the way the runtime drives it: tweens on the loop, and an input phase that opens the HUD's
// input frame, feeds the pointers, then closes it with the devices.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/UIPrefabs.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/DesktopControls.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/StandardSystems.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UI.h"
#include "game/Character/CharacterBase.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/AudioMgr.h"
#include "game/GameFlow/EnemyCreateMgr.h"
#include "game/GameFlow/GameManager.h"
#include "game/Systems/GameStateMgr.h"
#include "game/Systems/InputMgr.h"
#include "game/Systems/NoviceGuideMgr.h"
#include "game/Systems/PlayerPrefs.h"
#include "game/Systems/PostProcessEffectMgr.h"
#include "game/Systems/TimeMgr.h"
#include "game/Services/TapTapMgr.h"
#include "game/UI/GamePanel.h"
#include "game/UI/UIManager.h"

namespace uitest {

// A character that only carries the bar events.
class FakeKnight : public CharacterBase {
 public:
  const std::set<E_CharacterState>& CharacterDontEnterHurtStateHs() const override { return m_none; }
  E_Gruop Group() const override { return E_Gruop::Player; }
  const std::set<E_Gruop>& EnemyGroup() const override { return m_enemies; }
  void InitState() override {}
  vt::Rect GetCurAttackDataRect() const override { return {}; }
  void ToStartState() override {}
  void Start() override {}
  void Update() override {}
  void FixedUpdate() override {}

 private:
  // The overrides above return references, so these empty sets have to be members that live as
  // long as the knight.
  std::set<E_CharacterState> m_none;
  std::set<E_Gruop> m_enemies;
};

// What a reader of the input sees in its Update, frame after frame.
class InputProbe : public vt::Component {
 public:
  struct Sample {
    int x;
    bool attack, dash, shield;
  };
  std::vector<Sample> samples;
  void Update() override {
    // The instance is used without a null check, so an InputMgr must exist before the first frame
    // runs.
    const InputMgr* in = InputMgr::Instance();
    samples.push_back({in->XInput, in->AttackDown, in->DashDown, in->ShieldPress});
  }
  int AttackFrames() const { return Count(&Sample::attack); }
  int DashFrames() const { return Count(&Sample::dash); }

 private:
  // Takes a pointer to one of Sample's bool fields, so one loop serves several flags. It counts
  // frames and not presses: a flag seen true in three successive samples adds 3.
  int Count(bool Sample::*field) const {
    int n = 0;
    for (const Sample& s : samples) n += s.*field ? 1 : 0;
    return n;
  }
};

// SetUp and TearDown both delete the keys in these two lists, so a preference that a test changes
// must be listed here or it can carry over into later tests.
inline const char* kLayoutKeys[] = {"SaveVirtualVJPosKey", "SaveVirtualAtkPosKey", "SaveVirtualDefPosKey",
                                    "SaveVirtualDashPosKey", "SaveVirtualUIScaleKey"};
// Records, switches, volumes and tutorial progress the screens read and write.
inline const char* kStoredKeys[] = {"SaveScoreKey", "SavePhaseKey", "SaveKillKey", "SaveTimeKey",
                                    "SaveEnemyHpUIKey", "SaveVibrationKey", "SaveNoivceGuideKey", "SkipNoivceGuideKey",
                                    "GlobalVolume", "BGVolume", "SoundVolume"};

class UiPanelFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60;

  void SetUp() override {
    vt::Time::Reset();
    vt::Haptics::Reset();
    vt::SetCurrentTweens(&tweens);
    EventLog::KeepInMemory(true);
    for (const char* key : kLayoutKeys) PlayerPrefs::DeleteKey(key);
    for (const char* key : kStoredKeys) PlayerPrefs::DeleteKey(key);
    vt::Haptics::SetEnabled(true);
    // The instances are static and outlast a single test, so they are reset before this test's
    // components are added.
    UIManager::ResetInstance();
    InputMgr::ResetInstance();
    GameManager::ResetInstance();
    AudioMgr::ResetInstance();
    NoviceGuideMgr::ResetInstance();
    EnemyCreateMgr::ResetInstance();
    PostProcessEffectMgr::ResetInstance();
    TimeMgr::ResetInstance();
    TapTapMgr::ResetInstance();
    GameStateMgr::ResetInstance();

    vt::InstallStandardSystems(loop, &tweens);
    loop.Hooks().events = [this] {  // the HUD's input frame, as the game writes it
      // Looked up again on each frame instead of using the fixture's hud member. With no active
      // panel the pointers are still fed, but devices goes unread.
      GamePanel* hud = GamePanel::Active();
      if (hud) hud->BeginInputFrame();
      scene.GetSystem<vt::UISystem>().Feed(pending);
      // Pointers are fed for one frame only; a test passes them again to Frame if it wants them in
      // the next.
      pending.clear();
      if (hud) hud->EndInputFrame(devices);
      devices.attackDown = devices.dashDown = false;  // pulses, like the device mapping
    };

    // Created before InputMgr, while lateProbe is created after the canvas, so a test can compare
    // what readers on either side of the input manager see.
    earlyProbe = scene.CreateGameObject("EarlyReader")->AddComponent<InputProbe>();
    vt::GameObject* root = scene.CreateGameObject("GameRoot");
    input = scene.CreateGameObject("InputMgr", root)->AddComponent<InputMgr>();
    gm = scene.CreateGameObject("GameManager", root)->AddComponent<GameManager>();
    AudioMgr* audio = scene.CreateGameObject("AudioMgr", root)->AddComponent<AudioMgr>();
    audio->m_musicPlayer = scene.CreateGameObject("MusicPlayer", &audio->gameObject())->AddComponent<AudioComponent>();
    ui = scene.CreateGameObject("UIManager", root)->AddComponent<UIManager>();
    vt::GameObject* cam = scene.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<vt::Camera>();
    vt::GameObject* k = scene.CreateGameObject("Knight");
    k->SetTag("Player");
    knight = k->AddComponent<FakeKnight>();
    canvas = UIPrefabs::BuildCanvas(scene, ui);
    lateProbe = scene.CreateGameObject("LateReader")->AddComponent<InputProbe>();
    // Runs once the canvas, camera and player exist; the active panel is read only afterwards.
    ui->Init();
    hud = GamePanel::Active();
    // A fatal failure here makes GoogleTest skip the test body, so tests can use hud without
    // checking it.
    ASSERT_NE(hud, nullptr);
  }
  void TearDown() override {
    EventLog::KeepInMemory(false);
    for (const char* key : kLayoutKeys) PlayerPrefs::DeleteKey(key);
    for (const char* key : kStoredKeys) PlayerPrefs::DeleteKey(key);
    vt::Haptics::SetEnabled(true);
    // The tween manager is a member that dies after TearDown, so the global pointer must be
    // dropped first.
    vt::SetCurrentTweens(nullptr);
    vt::Time::Reset();
  }

  void Frame(std::vector<vt::UIPointer> pointers = {}) {
    pending = std::move(pointers);
    loop.RunFrame(kDt);
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame, so float error can't lose one: 0.5 seconds
    // gives about 30, then 30.5, cut to 30. Under half a frame runs nothing.
    for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) Frame();
  }

  // Sounds played on the UI player since the fixture began.
  int Sounds(const std::string& name) const {
    // The closing quote makes the match exact, so a name that merely starts with the given one
    // isn't counted.
    const std::string needle = "\"name\":\"" + name + "\"";
    const std::string& m = EventLog::Memory();
    int n = 0;
    for (size_t p = m.find(needle); p != std::string::npos; p = m.find(needle, p + 1)) ++n;
    return n;
  }

  template <class T>
  T* Panel() const {
    // Returns the first match in list order, or null if there is none. A null entry fails the cast
    // and is passed over.
    for (auto& ref : ui->m_panelList)
      if (auto* t = dynamic_cast<T*>(ref.Get())) return t;
    return nullptr;
  }
  // Where a control's centre is on the canvas.
  static vt::Vec2 CentreOf(const vt::Component* c) {
    return c->gameObject().GetComponent<vt::RectTransform>()->worldRect().center();
  }
  static vt::UIPointer Touch(int id, vt::Vec2 at, vt::UIPointerPhase phase) { return {id, at, phase}; }

  // The lambda runs at once, so the silent option is set before the device is constructed.
  vt::AudioDevice audio{[] {
    vt::AudioDeviceOptions o;
    o.silent = true;
    return o;
  }()};
  vt::TweenManager tweens;
  vt::Scene scene;
  // Holds on to the scene, so it must be declared after it; members are destroyed in reverse
  // order.
  vt::FrameLoop loop{scene};
  std::vector<vt::UIPointer> pending;
  vt::DesktopControls devices;

  InputMgr* input = nullptr;
  GameManager* gm = nullptr;
  UIManager* ui = nullptr;
  FakeKnight* knight = nullptr;
  vt::Camera* camera = nullptr;
  vt::GameObject* canvas = nullptr;
  GamePanel* hud = nullptr;
  InputProbe* earlyProbe = nullptr;
  InputProbe* lateProbe = nullptr;
};

}  // namespace uitest
