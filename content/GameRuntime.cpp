/*
 * Starts one game, feeds it input frame by frame and reports its state as JSON. Start builds the
 * services in dependency order and then the chosen scene; OpenWindow adds a window and a renderer
 * to a scene that is already built, so the same runtime also works headless. In each frame the
 * loop's event hook calls WriteControls, which merges devices, bot and script into one set of
 * controls and passes it to the HUD or, without one, to InputMgr. Apply takes script commands
 * between frames: some act at once, while UI commands wait for that hook. DumpState only reads
 * what the others left behind.
 */
#include "content/GameRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "content/GalleryScene.h"
#include "content/EnemyPrefabs.h"
#include "content/Kinds.h"
#include "content/GameScene.h"
#include "content/Prefabs.h"
#include "content/InputScript.h"
#include "content/StateDump.h"
#include "engine/audio/AudioDevice.h"
#include "engine/platform/AppLoop.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Input.h"
#include "engine/platform/StandardSystems.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/PageLoader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "engine/render/Camera.h"
#include "engine/render/Letterbox.h"
#include "engine/ui/UISystem.h"
#include "game/Enemies/Enemy_Boss_Human.h"
#include "game/Effects/Crow.h"
#include "game/Effects/CrowMgr.h"
#include "game/Enemies/Enemy_Normal_Monster_Eye.h"
#include "game/Enemies/BossStatus.h"
#include "game/Enemies/Magican_Bullet.h"
#include "game/Enemies/ThirdCharacterBase.h"
#include "game/GameFlow/PropBase.h"
#include "game/UI/GamePanel.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessMemory.h"
#include "engine/core/Random.h"
#include "engine/core/StartupClock.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/anim/Animator.h"
#include "game/Character/CharacterBase.h"
#include "game/Character/MoveComponent.h"
#include "game/Enemies/EnemyCharacterBase.h"
#include "game/Systems/GameStateMgr.h"
#include "game/Systems/InputMgr.h"
#include "game/Systems/NoviceGuideMgr.h"
#include "game/Boot/Main.h"
#include "game/Systems/PlayerPrefs.h"
#include "game/UI/DialogPanel.h"
#include "game/UI/GameTipsPanel.h"
#include "game/UI/MenuPanel.h"
#include "game/UI/OtherPanel.h"
#include "game/UI/SettingPanel.h"
#include "game/UI/UIManager.h"
#include "game/UI/VirtualSettingPanel.h"
#include "engine/ui/Slider.h"
#include "game/GameFlow/EnemyCreateMgr.h"
#include "game/Services/TapTapMgr.h"
#include "game/GameFlow/EnemyPool.h"
#include "game/GameFlow/GameManager.h"
#include "game/Foundation/EventLog.h"
#include "engine/camera/ImpulseListener.h"
#include "game/Effects/MaskEffect.h"
#include "game/Systems/CameraMgr.h"

#ifndef VANTOREL_SOURCE_DIR
// Without a path from the build, the source assets are looked for in "./assets", relative to the
// working directory.
#define VANTOREL_SOURCE_DIR "."
#endif

namespace fs = std::filesystem;

GameRuntime::GameRuntime(RuntimeOptions options) : m_options(std::move(options)) {}

// The order matters. The renderer shuts down while its window still exists, and the loop goes
// before the scene it holds a reference to. The tween and PlayerPrefs globals are cleared only
// after the scene is gone, so objects that reach for them while being destroyed still find them.
// The store closes last.
GameRuntime::~GameRuntime() {
  vt::PageLoader::Clear();
  if (m_renderer) m_renderer->Shutdown();
  m_loop.reset();
  m_scene.reset();
  m_renderer.reset();
  m_window.reset();
  m_audio.reset();
  vt::SetCurrentTweens(nullptr);
  PlayerPrefs::Attach(nullptr);
  m_store.Close();
}

// A variable that is set but empty counts as unset. XDG_DATA_HOME=/data gives /data/vantorel;
// otherwise HOME=/h gives /h/.local/share/vantorel. With neither, a folder under the working
// directory is used, as a relative path if the absolute one cannot be worked out.
std::string GameRuntime::DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "vantorel").string();
  if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local/share/vantorel").string();
  std::error_code ec;
  const fs::path here = fs::absolute("vantorel-data", ec);
  const std::string dir = ec ? std::string("vantorel-data") : here.string();
  vt::Log::Warningf("neither XDG_DATA_HOME nor HOME is set: records and settings are saved in {}", dir);
  return dir;
}

void GameRuntime::DefineLayers() {
  // Physics layers by index; the names are what game code asks for.
  vt::Layers::Define(0, "Default");
  // Indices 1, 3 and 4 get no name here: the numbers are fixed slots, not a running count, so a
  // new layer must not shift the others.
  vt::Layers::Define(2, "Ignore Raycast");
  vt::Layers::Define(5, "UI");
  vt::Layers::Define(6, "Ground");
  vt::Layers::Define(7, "Damageable");
  vt::Layers::Define(8, "Enemy");
  vt::Layers::Define(9, "Bullet");
  vt::Layers::Define(10, "Light");
  vt::Layers::Define(11, "Player");
  vt::Layers::Define(12, "Attackable");
}

// Returns false with error for an unknown scene, a bad spawn or a scene that cannot be built. The
// options are checked before the clock, store and audio are touched. After that each step relies
// on the ones above it: the store and the tweens must be in place, and the sprites loaded, before
// the scene is built.
bool GameRuntime::Start(std::string& error) {
  if (m_options.scene != "start" && m_options.scene != "training" && m_options.scene != "arena" &&
      m_options.scene != "gallery") {
    error = "scene '" + m_options.scene + "' is not available in this build (try start, training, arena or gallery)";
    return false;
  }
  // The kinds must be registered before the spawn check looks them up. That check is also what
  // lets the training code further down dereference CharacterKinds::Find without testing it.
  RegisterGameKinds();
  for (const auto& [kind, x] : m_options.spawns) {
    const CharacterKind* k = CharacterKinds::Find(kind);
    if (!k || !k->Built()) {
      error = "--spawn: unknown kind '" + kind + "' (known: " + CharacterKinds::BuiltNames() + ")";
      return false;
    }
    if (m_options.scene != "training") {
      error = "--spawn needs --scene training";
      return false;
    }
  }
  vt::Time::Reset();
  // The same seed also goes to the tween manager and the bot, so one option governs these three
  // sources of chance.
  vt::Random::Seed(m_options.seed);
  SkipSplash::BeforeSplashScreen();  // the start-up hook: before anything could show a splash
  DefineLayers();
  vt::SpriteLibrary::SetPixelsPerUnitOverride(Prefabs::kPixelsPerUnit);

  // The folder beside the executable is listed first. /proc/self/exe is a Linux path; where the
  // link cannot be read, that root is left out and the others still apply.
  std::vector<std::string> roots;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) roots.push_back((exe.parent_path() / "assets").string());
#ifdef VANTOREL_BINARY_DIR
  roots.push_back(std::string(VANTOREL_BINARY_DIR) + "/assets");  // tests run from their own folder
#endif
  roots.push_back(std::string(VANTOREL_SOURCE_DIR) + "/assets");
  vt::Assets::SetRoots(roots);

  // An explicit folder wins over the default. The platform settings are later read from the same
  // folder unless a settings file was named.
  const std::string dir = m_options.dataDir.empty() ? DefaultDataDir() : m_options.dataDir;
  m_store.Open(dir);  // when it cannot save, the store says so once itself
  m_store.onWrite = [](const std::string& key) { vt::Log::Debugf("store write: {}", key); };
  // Attached before the scene is built, so that components reading PlayerPrefs while they are
  // created get this store's values.
  PlayerPrefs::Attach(&m_store);
  vt::StartupClock::Mark("store");

  vt::AudioDeviceOptions audioOptions;
  audioOptions.silent = !m_options.audible;
  m_audio = std::make_unique<vt::AudioDevice>(audioOptions);
  vt::StartupClock::Mark("audioDevice");
  // In a window the clips are read behind the scene build, the window and the first frame; a clip
  // asked for sooner is waited for. Headless runs read them here, all at once.
  if (m_options.audible) m_audio->clips().BeginLoadAll("sounds");
  else m_audio->clips().LoadAll("sounds");
  vt::StartupClock::Mark("clips");

  // The state manager is a singleton that can outlive a runtime, so a second runtime in the same
  // process must not begin with the state the first one ended in.
  GameStateMgr::ResetInstance();
  m_tweens = std::make_unique<vt::TweenManager>();
  m_tweens->SetSeed(m_options.seed);
  vt::SetCurrentTweens(m_tweens.get());
  m_scene = std::make_unique<vt::Scene>();
  // The loop keeps a reference to the scene, so the scene has to exist first and be destroyed
  // after it.
  m_loop = std::make_unique<vt::FrameLoop>(*m_scene);
  vt::InstallStandardSystems(*m_loop, m_tweens.get());
  // This hook is how input gets into a frame at all: whoever drives the loop, RunFrame or the
  // windowed loop, WriteControls runs once per loop frame.
  m_loop->Hooks().events = [this] { WriteControls(); };
  HookEvents();

  if (m_options.loadArt) {  // before the scene: templates look their sprites up when built
    // Only the frames now; the renderer reads a page when it first draws from it.
    vt::SpriteLibrary::SetPagesOnDisk(true);
    std::vector<std::string> errors;
    const int atlases = vt::SpriteLibrary::LoadAll(errors);
    // A broken atlas is logged and the start goes on with the frames that did load.
    for (const auto& e : errors) vt::Log::Error(e);
    vt::Log::Debugf("{} atlases loaded", atlases);
    vt::StartupClock::Mark("atlases");
  }
  // The gallery makes its own camera, canvas and UI manager, so the platform settings and the game
  // scene below are skipped for it.
  if (m_options.scene == "gallery") return BuildGalleryScene(*m_scene, error);

  GameSceneOptions opts;
  opts.tapTap = m_options.tapTap;
  {
    std::string warnings;
    // A named settings file replaces the one in the data folder. Trouble with either ends up as
    // logged warnings and does not stop the start.
    opts.platform = m_options.settingsFile.empty() ? PlatformSettings::Load(dir, warnings)
                                                   : PlatformSettings::LoadFile(m_options.settingsFile, warnings);
    PlatformSettings::LogWarnings(warnings);
  }
  opts.firstPanel = m_options.scene == "start";
  if (!BuildGameScene(*m_scene, opts, error)) return false;
  if (m_options.scene == "arena") GameManager::Instance()->StartGame();  // the boot still finishes behind it
  // Training does not go through GameManager::StartGame as the arena does. It sets the game state,
  // switches the waves off and shows the HUD itself.
  if (m_options.scene == "training") {
    GameStateMgr::Instance()->StartGame();  // the knight is the player's at once
    EnemyCreateMgr::Instance()->SetEnabled(false);  // only the placed characters: no waves
    UIManager::Instance()->ShowPanel<GamePanel>();
    auto spawns = m_options.spawns;
    // Without any --spawn, one Scarecrow stands at x 4. The list is a copy, so the options stay as
    // they were given.
    if (spawns.empty()) spawns.emplace_back("Scarecrow", 4.0f);
    for (const auto& [kind, x] : spawns)
      if (!Place(*CharacterKinds::Find(kind), x, error)) return false;
  }
  vt::StartupClock::Mark("scene");
  return true;
}

// Takes one script command, with its arguments already filled in for its verb. Controls only
// change flags that WriteControls reads in the next frame; commands on kills, health and spawns
// act at once; all others are queued for ApplyUiCommand. The stick keeps its deflection until the
// next stick command, and the shield is held until a release.
void GameRuntime::Apply(const InputCommand& c) {
  // The controls are recorded as the knight gets them (WriteControls); every other command as given.
  if (m_options.recorder && c.verb != "stick" && c.verb != "press" && c.verb != "release")
    m_options.recorder->Command(m_frames, c);
  if (c.verb == "stick") {
    m_scriptStick = c.x;
  } else if (c.verb == "press") {
    // Any press other than attack or dash means the shield. Attack and dash need no release,
    // because WriteControls clears their pulses after one frame.
    if (c.args[0] == "attack") m_attackPulse = true;
    else if (c.args[0] == "dash") m_dashPulse = true;
    else m_scriptShield = true;
  } else if (c.verb == "release") {
    m_scriptShield = false;
  } else if (c.verb == "kills" || (c.verb == "set" && c.args[0] == "kills")) {
    // Through the run's own setter: the waves move on to the phase it reaches, as if earned.
    if (GameManager* gm = GameManager::Instance()) gm->SetCurKills(static_cast<int>(c.x));
  } else if (c.verb == "wound") {
    // A blow's damage straight to the knight's health (its defence already counted).
    if (vt::GameObject* k = m_scene->FindWithTag("Player"))
      if (auto* knight = k->GetComponent<CharacterBase>()) {
        bool dead = false;
        knight->Hurt(dead, c.x, false);
      }
  } else if (c.verb == "set") {
    // Only knight.hp gets this far, since "set kills" was taken by an earlier branch.
    if (!SetKnightHp(c.x)) vt::Log::Warningf("input line {}: set knight.hp: no standing knight to set", c.line);
  } else if (c.verb == "hp") {
    // A long fight cut short (a boss brought to its last blow): every living character of the
    // kind keeps at most that much health, so the next blows decide it as in play.
    std::vector<CharacterBase*> all;
    m_scene->FindObjectsOfType(all);
    for (CharacterBase* ch : all) {
      auto* e = dynamic_cast<EnemyCharacterBase*>(ch);
      if (!e || e->IsDead() || !e->gameObject().activeInHierarchy() || c.args[0] != ToString(e->EnemyType())) continue;
      // The difference is added, so it is negative: an enemy at 500 with a limit of 20 gets -480,
      // while one at 12 is left alone.
      if (e->CurHP() > c.x) e->AddCurHp(c.x - e->CurHP());
    }
  } else if (c.verb == "heal") {
    // Long set-ups (an eye left to grow and split) keep the knight standing without changing the fight.
    if (vt::GameObject* k = m_scene->FindWithTag("Player"))
      if (auto* knight = k->GetComponent<CharacterBase>()) knight->AddCurHp(knight->RunTimeBasicData.maxHp);
  } else if (c.verb == "spawn") {
    ScriptSpawn(c);
  } else {
    // Held back because UI input has to be fed inside WriteControls, between the HUD's
    // BeginInputFrame and EndInputFrame.
    m_uiCommands.push_back(c);
  }
}

// Turns the wanted value into a difference for AddCurHp: at 30 health, 100 adds 70 and 10 adds
// -20. Returns false when there is no knight or it is dead, and changes nothing then.
bool GameRuntime::SetKnightHp(float hp) {
  vt::GameObject* k = m_scene->FindWithTag("Player");
  auto* knight = k ? k->GetComponent<CharacterBase>() : nullptr;
  if (!knight || knight->IsDead()) return false;  // a fallen knight rises by a revive, not a script
  knight->AddCurHp(hp - knight->CurHP());         // clamped to its maximum
  return true;
}

// Puts one character at x and keeps the height it was built with. During a run an enemy whose kind
// has a pool is taken from that pool; in training, and for any kind without a pool, the kind's own
// build function makes a new object, which is then hooked up according to its group. Returns null
// with error when the pool is empty or the build fails.
vt::GameObject* GameRuntime::Place(const CharacterKind& k, float x, std::string& error) {
  EnemyCreateMgr* em = EnemyCreateMgr::Instance();
  const bool run = m_options.scene != "training";
  // k.type is a plain number that means an E_EnemyType only in the Enemy group, so the group is
  // tested before the cast.
  EnemyPool* pool = em && k.group == E_KindGroup::Enemy ? em->GetEnemyPool(static_cast<E_EnemyType>(k.type)) : nullptr;
  if (run && pool) {
    // As the waves bring it: pooled, living, cleared with the run.
    EnemyCharacterBase* e = em->CreateEnemyGo(k.type);
    if (!e) {
      error = "the " + k.name + " pool is empty";
      return nullptr;
    }
    em->AddToActiveEnemy(e);
    e->transform().SetPosition({x, e->transform().position().y, 0});
    return &e->gameObject();
  }
  vt::GameObject* e = k.build(*m_scene, k, error);
  if (!e) return nullptr;
  e->transform().SetPosition({x, e->transform().position().y, 0});
  if (k.group == E_KindGroup::Pickup) return e;  // lying at rest where it was put
  if (k.group == E_KindGroup::Creature) {
    // Released like the waves' own: it turns toward the knight and runs off the far side.
    em->ActiveThirds.emplace_back(e);
    if (auto* third = e->GetComponent<ThirdCharacterBase>())
      third->DeadAction = [](ThirdCharacterBase* dead) { EnemyCreateMgr::Instance()->RemoveFormActiveThird(&dead->gameObject()); };
    return e;
  }
  if (k.group == E_KindGroup::Enemy)
    if (auto* enemy = e->GetComponent<EnemyCharacterBase>()) {
      // A living enemy to the run (the kill pickup looks for one); its death takes it off again.
      em->AddToActiveEnemy(enemy);
      // No pool owns this object, so its death destroys it. It leaves the list of the living
      // first, so that no entry for a destroyed object stays there.
      enemy->DeadAction = [](EnemyCharacterBase* dead) {
        auto& living = EnemyCreateMgr::Instance()->ActiveEnemys;
        std::erase(living, vt::ObjectRef<EnemyCharacterBase>(dead));
        dead->DeadAction = nullptr;
        dead->scene().Destroy(&dead->gameObject());
      };
    }
  // A placed eye's children join the living enemies and go back to the eye pool like the waves' own.
  if (auto* eye = e->GetComponent<Enemy_Normal_Monster_Eye>())
    eye->NormalBornAction = [](Enemy_Normal_Monster_Eye* child) { EnemyCreateMgr::Instance()->NormalEyeBorn(child); };
  // Enemies are built facing right. At x 4 the mirrored scale turns this one left; at 0 or below
  // it stays as built. Pooled enemies, pickups and creatures have returned earlier and are not
  // turned here.
  if (x > 0) e->transform().SetLocalScale({-1, 1, 1});  // face the middle of the arena
  return e;
}

// There is no caller to hand an error to, so failures are logged with the script line. Outside
// training a run must be under way, and a paused one counts. The kind is dereferenced straight
// from the lookup, so the command must name a registered one.
void GameRuntime::ScriptSpawn(const InputCommand& c) {
  const E_GameState state = GameStateMgr::Instance()->CurGameState();
  if (m_options.scene != "training" && state != E_GameState::Run && state != E_GameState::Pause) {
    vt::Log::Errorf("input line {}: spawn {}: there is no run to place it in (game state {})", c.line, c.args[0],
                    ToString(state));
    return;
  }
  std::string error;
  vt::GameObject* e = Place(*CharacterKinds::Find(c.args[0]), c.x, error);
  if (!e) {
    vt::Log::Errorf("input line {}: spawn {}: {}", c.line, c.args[0], error);
    return;
  }
  if (EventLog::Enabled())
    EventLog::Record("placed", {{"character", c.args[0]}, {"who", e->name()}, {"x", static_cast<double>(c.x)}, {"line", c.line}});
}

// Writes an event for each haptic played. Whether the log is enabled is asked at that moment, not
// when subscribing, so the log may be switched on later.
void GameRuntime::HookEvents() {
  m_hapticsSub = vt::Haptics::OnPlayed().Subscribe([](vt::HapticPreset p) {
    if (EventLog::Enabled()) EventLog::Record("haptic", {{"preset", std::string(vt::Haptics::PresetName(p))}});
  });
}

// Carries out a queued command inside the frame's event step. Taps, clicks, sliders and keys are
// done when it returns; a drag has only been queued.
void GameRuntime::ApplyUiCommand(const InputCommand& c) {
  if (c.verb == "tap") {
    m_scene->GetSystem<vt::UISystem>().Tap({c.x, c.y}, 0);
  } else if (c.verb == "click") {
    Click(c.args[0], c.line);
  } else if (c.verb == "drag") {
    // c.x and c.y are the drop point on the canvas. The start point is filled in by
    // FeedScriptedDrag once this drag's turn comes.
    ScriptedDrag d;
    d.target = c.args[0];
    d.line = c.line;
    d.to = {c.x, c.y};
    m_drags.push_back(std::move(d));
  } else if (c.verb == "slider") {
    SetSlider(c);
  } else if (c.verb == "key") {
    if (c.args[0] == "escape" || c.args[0] == "back") BackKey();
    else vt::Log::Warningf("input line {}: key '{}' does nothing in the game", c.line, c.args[0]);
  } else if (c.verb == "focus") {
    // Only "lost" does anything; other focus arguments are passed over in silence.
    if (c.args[0] == "lost") FocusLost();
  }
}

// Splits the target at its first dot: "MenuPanel.btn_close" looks for the child btn_close in the
// panel MenuPanel. Without a dot the whole string serves as both names. Each failure logs its own
// reason and returns null. The control itself may still be hidden, so the callers check that.
vt::GameObject* GameRuntime::FindPanelControl(const std::string& verb, const std::string& target, int line) {
  const std::string panelName = target.substr(0, target.find('.'));
  const std::string field = target.substr(target.find('.') + 1);
  BasePanel* panel = nullptr;
  for (auto& ref : UIManager::Instance()->m_panelList)
    if (BasePanel* p = ref.Get(); p && p->gameObject().name() == panelName) panel = p;
  if (!panel) {
    vt::Log::Errorf("input line {}: {} {}: there is no panel '{}'", line, verb, target, panelName);
    return nullptr;
  }
  if (!panel->gameObject().activeInHierarchy()) {
    vt::Log::Errorf("input line {}: {} {}: the panel is not shown", line, verb, target);
    return nullptr;
  }
  vt::GameObject* control = panel->gameObject().FindChild(field);
  if (!control) vt::Log::Errorf("input line {}: {} {}: the panel has no control '{}'", line, verb, target, field);
  return control;
}

void GameRuntime::Click(const std::string& target, int line) {
  vt::GameObject* control = FindPanelControl("click", target, line);
  if (!control) return;
  // Press goes through the UI system, which can refuse; only a click that was accepted is recorded
  // as an event.
  if (!m_scene->GetSystem<vt::UISystem>().Press(control))
    vt::Log::Errorf("input line {}: click {}: the control is hidden or does not take input now", line, target);
  else if (EventLog::Enabled())
    EventLog::Record("click", {{"control", target}});
}

void GameRuntime::SetSlider(const InputCommand& c) {
  const std::string& target = c.args[0];
  vt::GameObject* control = FindPanelControl("slider", target, c.line);
  if (!control) return;
  vt::Slider* slider = control->GetComponent<vt::Slider>();
  if (!slider) {
    vt::Log::Errorf("input line {}: slider {}: the control is not a slider", c.line, target);
    return;
  }
  // SetValue does not pass through the UI system's input path, so the conditions a finger would
  // meet are tested here: the control is active, the slider takes input, and the canvas groups
  // around it let touches through.
  const vt::GroupState group = vt::CanvasGroup::Resolve(*control);
  if (!control->activeInHierarchy() || !slider->AcceptsInput() || !group.interactable || !group.blocksRaycasts) {
    vt::Log::Errorf("input line {}: slider {}: the control is hidden or does not take input now", c.line, target);
    return;
  }
  // As a finger leaves it: clamped to the slider's range and rounded to its notches.
  slider->SetValue(c.x);
  if (EventLog::Enabled()) EventLog::Record("slider", {{"control", target}, {"value", slider->value()}});
}

// Takes a canvas point to the nearest whole window pixel and back, because a real touch lands on
// pixels. If the canvas is drawn at half size, x 101 falls on pixel 50.5, is rounded to 51 and
// comes back as 102.
vt::Vec2 GameRuntime::AsFingerPoint(vt::Vec2 canvasPoint) const {
  if (!m_window) return canvasPoint;  // headless: the canvas is all there is
  int w = 0, h = 0;
  m_window->GetDrawableSize(w, h);
  const vt::Letterbox box(w, h);
  const vt::Vec2 px = box.CanvasToWindow(canvasPoint);
  return box.WindowToCanvas({std::round(px.x), std::round(px.y)});
}

void GameRuntime::FeedScriptedDrag() {
  // Moves over this many frames between the touch and the lift, like a quick thumb.
  constexpr int kMoves = 6;
  // The touch, the moves and the lift must share one id, or the UI system would not see them as
  // one finger.
  constexpr int kPointerId = 41;
  // Advances only the first drag and by one stage per frame: one touch, six moves, one lift, so
  // eight frames in all. Further drags wait until it has been erased.
  if (m_drags.empty()) return;
  ScriptedDrag& d = m_drags.front();
  vt::UISystem& uis = m_scene->GetSystem<vt::UISystem>();
  // The control is looked up when the drag begins, not when it was queued, so the drag starts from
  // where the control is by then. If it is missing or hidden, the drag is dropped and the next one
  // starts a frame later.
  if (d.step < 0) {
    vt::GameObject* control = FindPanelControl("drag", d.target, d.line);
    auto* rt = control ? control->GetComponent<vt::RectTransform>() : nullptr;
    if (!rt || !control->activeInHierarchy()) {
      if (control) vt::Log::Errorf("input line {}: drag {}: the control is hidden", d.line, d.target);
      m_drags.erase(m_drags.begin());
      return;
    }
    d.from = AsFingerPoint(rt->worldRect().center());
    d.to = AsFingerPoint(d.to);
    uis.Feed({{kPointerId, d.from, vt::UIPointerPhase::Began}});
    d.step = 1;
    return;
  }
  if (d.step <= kMoves) {
    // From x 100 to 700, step 1 lies at 200 and step 6 at 700, so the finger is already at its
    // goal when it lifts.
    const float k = static_cast<float>(d.step) / kMoves;
    const vt::Vec2 at = AsFingerPoint(d.from + (d.to - d.from) * k);
    uis.Feed({{kPointerId, at, vt::UIPointerPhase::Moved}});
    ++d.step;
    return;
  }
  uis.Feed({{kPointerId, d.to, vt::UIPointerPhase::Ended}});
  // Recorded before the erase, because d refers to the element that is about to go.
  if (EventLog::Enabled()) EventLog::Record("drag", {{"control", d.target}, {"x", d.to.x}, {"y", d.to.y}});
  m_drags.erase(m_drags.begin());
}

namespace {
// Shown and taking input: a panel fading out no longer counts.
bool Up(BasePanel* p) {
  // A null panel is not up, and a panel without a canvas group counts as taking input as soon as
  // it is active.
  vt::CanvasGroup* g = p ? p->m_canvasGroup.Get() : nullptr;
  return p && p->gameObject().activeInHierarchy() && (!g || g->interactable());
}
}  // namespace

// Closes at most one layer per press, from the top down: a page, then a dialog, then the pause
// menu. With none of these up, a press during a run opens the menu. With the settings open over
// the menu, the first press closes the settings and the second the menu. The searches include
// inactive objects, so Up has to sort out the hidden ones.
void GameRuntime::BackKey() {
  vt::Scene& s = *m_scene;
  // A page opened over the menu or the title closes first, as the back key does on a phone.
  for (BasePanel* page : {static_cast<BasePanel*>(s.FindObjectOfType<VirtualSettingPanel>(true)),
                          static_cast<BasePanel*>(s.FindObjectOfType<SettingPanel>(true)),
                          static_cast<BasePanel*>(s.FindObjectOfType<GameTipsPanel>(true)),
                          static_cast<BasePanel*>(s.FindObjectOfType<OtherPanel>(true))}) {
    if (Up(page)) {
      page->HidePanel();
      return;
    }
  }
  // A question with a close button closes like that button; one without must be answered.
  if (DialogPanel* d = s.FindObjectOfType<DialogPanel>(true); Up(d)) {
    if (vt::Button* close = d->btn_close.Get(); close && close->gameObject().activeInHierarchy())
      s.GetSystem<vt::UISystem>().Press(&close->gameObject());
    // Returns even if there was no button to press, so the key cannot reach the menu behind an
    // open question.
    return;
  }
  UIManager* ui = UIManager::Instance();
  const E_GameState state = GameStateMgr::Instance()->CurGameState();
  // The state is tested along with the panel, so the menu closes only from a pause and opens only
  // from a run with its HUD up.
  if (Up(s.FindObjectOfType<MenuPanel>(true)) && state == E_GameState::Pause) ui->HidePanel<MenuPanel>();
  else if (state == E_GameState::Run && Up(s.FindObjectOfType<GamePanel>(true))) ui->ShowPanel<MenuPanel>();
}

// Touches are cancelled first, so that a finger held down when the focus goes does not stay
// pressed behind the menu. Outside a run with a visible HUD, nothing more happens.
void GameRuntime::FocusLost() {
  // A phone player who takes a call expects to come back to a paused run.
  m_scene->GetSystem<vt::UISystem>().CancelAll();
  if (GameStateMgr::Instance()->CurGameState() == E_GameState::Run && UIManager::Instance()->GetPanelActiveState<GamePanel>())
    UIManager::Instance()->ShowPanel<MenuPanel>();
}

// One frame's UI input in a fixed order: loss of focus, the back key, the queued script commands,
// then one stage of a scripted drag. WriteControls calls it on both of its paths, after the real
// pointers have been fed.
void GameRuntime::FeedUiCommands() {
  const vt::InputState& in = vt::Input::state();
  if (in.focusLostThisFrame() && m_options.followWindowFocus) {
    if (m_options.recorder) {  // so the replay pauses where the player's run did
      InputCommand lost;
      lost.verb = "focus";
      lost.args = {"lost"};
      m_options.recorder->Command(m_frames, lost);
    }
    FocusLost();
  }
  if (vt::Input::controls().pausePressed || in.GetKeyDown("back")) BackKey();
  std::vector<InputCommand> pending;
  // The queue is swapped out before the loop, so a command added while another is being applied
  // waits for the next frame and cannot disturb the iteration.
  pending.swap(m_uiCommands);
  for (const InputCommand& c : pending) ApplyUiCommand(c);
  FeedScriptedDrag();
}

void GameRuntime::WriteControls() {
  // A press is seen during exactly one frame: written here, before the frame's updates, and
  // overwritten by the next frame's write.
  vt::DesktopControls dev = vt::Input::controls();
  // The bot is created on first use and asked once per frame. Its decision is merged with the
  // devices, not put in their place.
  if (m_options.bot) {
    if (!m_bot) m_bot = std::make_unique<HarnessBot>(m_options.botSkill, m_options.seed);
    dev = vt::DesktopControls::Merge(m_bot->Decide(*m_scene), dev);
  }
  // The script's stick is the on-screen joystick: its deflection reaches the knight as the HUD rounds it.
  const int scriptAxis = GamePanel::StickToAxis(m_scriptStick);
  // A stick at rest leaves the devices' axis alone; any other value overrides it.
  if (scriptAxis != 0) dev.moveAxis = scriptAxis;
  // A script press is added to the devices' buttons, so neither side can cancel the other.
  dev.attackDown = dev.attackDown || m_attackPulse;
  dev.dashDown = dev.dashDown || m_dashPulse;
  dev.shieldHeld = dev.shieldHeld || m_scriptShield;
  // Recorded after bot, script and devices are merged. That is why Apply leaves stick, press and
  // release out of the recording: a replay would otherwise get them twice.
  if (m_options.recorder) m_options.recorder->Controls(m_frames, dev);
  GamePanel* hud = GamePanel::Active();
  // Pointers and UI commands must be fed between BeginInputFrame and EndInputFrame, so that
  // touches on the HUD's buttons count in this frame along with the controls passed at the end.
  if (hud && hud->IsVisible()) {
    // The HUD owns the controls: the keyboard, the pad and the script press its buttons.
    hud->BeginInputFrame();
    FeedPointers();
    FeedUiCommands();
    hud->EndInputFrame(dev);
    // Cleared on both paths once delivered; otherwise a single scripted press would repeat in
    // every frame.
    m_attackPulse = m_dashPulse = false;
    return;
  }
  FeedPointers();
  FeedUiCommands();
  InputMgr* in = InputMgr::Instance();
  // On the title screen the knight's demo walk owns the stick, and the player's keys are not the
  // demo knight's.
  const bool demo = GameStateMgr::Instance()->CurGameState() == E_GameState::Prepare;
  // During the demo XInput is left untouched rather than set to 0, since a write here would
  // overrule the demo walk. The three buttons below are forced off instead.
  if (!demo) in->XInput = scriptAxis != 0 ? scriptAxis : dev.moveAxis;
  in->AttackDown = !demo && dev.attackDown;
  in->DashDown = !demo && dev.dashDown;
  in->ShieldPress = !demo && dev.shieldHeld;
  m_attackPulse = m_dashPulse = false;
}

// Gives the UI system the real touches and mouse in canvas units. The flip uses the drawable's
// height: with h = 1080, a pointer 1000 above the bottom becomes 80 below the top, and the
// letterbox then maps it onto the canvas.
void GameRuntime::FeedPointers() {
  if (!m_window) return;  // headless: taps and clicks come from the script
  int w = 0, h = 0;
  m_window->GetDrawableSize(w, h);
  const vt::Letterbox box(w, h);
  m_pointers.clear();
  for (const vt::Pointer& p : vt::Input::state().pointers()) {
    vt::UIPointer u;
    u.id = p.id;
    u.position = box.WindowToCanvas({p.position.x, static_cast<float>(h) - p.position.y});  // bottom-left to top-left
    // Every phase other than the first three becomes Stationary.
    u.phase = p.phase == vt::PointerPhase::Began   ? vt::UIPointerPhase::Began
              : p.phase == vt::PointerPhase::Moved ? vt::UIPointerPhase::Moved
              : p.phase == vt::PointerPhase::Ended ? vt::UIPointerPhase::Ended
                                                   : vt::UIPointerPhase::Stationary;
    m_pointers.push_back(u);
  }
  m_scene->GetSystem<vt::UISystem>().Feed(m_pointers);
}

// Runs one frame without a window. It counts the frame itself, while the windowed loop counts in
// its draw callback, so a frame must go through only one of the two or m_frames runs ahead.
void GameRuntime::RunFrame(float dt) {
  m_loop->RunFrame(dt);
  ++m_frames;
  // How far the shakes moved the camera: at a shake strength of 0 this stays 0 all run.
  if (CameraMgr* cm = CameraMgr::Instance())
    if (vt::ImpulseListener* l = cm->Listener()) {
      m_shakeOffset = l->Offset();
      // The distance is kept, not the axes: an offset of (0.3, 0.4) counts as 0.5.
      m_mostShake = std::max(m_mostShake, std::hypot(m_shakeOffset.x, m_shakeOffset.y));
    }
}

// Needs a scene that Start has built. Returns false with error when the window cannot open or the
// renderer cannot initialise; the renderer comes second because it draws into that window's
// context.
bool GameRuntime::OpenWindow(int width, int height, std::string& error) {
  // The pages the built scene shows are read while the window and its context come up.
  {
    std::vector<const vt::Image*> pages;
    std::vector<vt::SpriteRenderer*> sprites;
    m_scene->FindObjectsOfType(sprites);
    for (vt::SpriteRenderer* r : sprites)
      if (r->sprite()) pages.push_back(r->sprite()->page);
    std::vector<vt::UIImage*> images;
    m_scene->FindObjectsOfType(images);
    for (vt::UIImage* i : images)
      if (i->sprite()) pages.push_back(i->sprite()->page);
    vt::PageLoader::Prefetch(pages);
  }
  m_window = std::make_unique<vt::Window>();
  vt::WindowOptions options;
  options.width = width;
  options.height = height;
  if (!m_window->Open(options, error)) return false;
  vt::StartupClock::Mark("window");
  m_renderer = std::make_unique<vt::Renderer>();
  if (!m_renderer->Init(error)) return false;
  vt::StartupClock::Mark("renderer");
  // Handed over only after Init has succeeded. The render system gets a plain pointer, and the
  // runtime stays the owner.
  m_scene->GetSystem<vt::RenderSystem>().SetRenderer(m_renderer.get());
  vt::GameObject* overlay = m_scene->CreateGameObject("StatsOverlay");
  overlay->AddComponent<vt::Canvas>()->SetSortingOrder(1000);
  vt::GameObject* textGo = m_scene->CreateGameObject("Stats", overlay);
  auto* rt = textGo->AddComponent<vt::RectTransform>();
  // The bottom-left strip under the joystick: the one corner no bar, counter or control uses.
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0, 0});
  rt->SetAnchoredPosition({16, 8});
  rt->SetSizeDelta({900, 40});
  auto* text = textGo->AddComponent<vt::Text>();
  text->SetFontSize(26);
  text->SetOutline(true, vt::Color::Black(), 2);
  // Stays hidden until F3 is pressed in RunWindowed, so the numbers are not part of ordinary
  // screenshots.
  overlay->SetActive(false);
  m_statsOverlay = overlay;
  return true;
}

// The UI list is rebuilt from empty for every picture and must reach the render system before
// Render, which draws the world and the list together.
void GameRuntime::Draw(int width, int height) {
  vt::RenderSystem& rs = m_scene->GetSystem<vt::RenderSystem>();
  m_uiList.Clear();
  m_scene->GetSystem<vt::UISystem>().Fill(m_uiList);
  rs.DrawOverlay(m_uiList);
  rs.Render(width, height);
}

// Runs the shared window loop until maxFrames, a quit or a closed window, with this runtime's work
// hung on its callbacks. Both functions may be empty. afterFrame gets the count including the
// frame just drawn, so 1 after the first, and ends the loop by returning false.
int64_t GameRuntime::RunWindowed(int64_t maxFrames, float fixedDt, const std::vector<vt::ScreenshotRequest>& shots,
                                 const std::function<void(int64_t)>& beforeFrame,
                                 const std::function<bool(int64_t)>& afterFrame) {
  vt::AppLoopOptions opts;
  opts.maxFrames = maxFrames;
  opts.fixedDt = fixedDt;
  opts.screenshots = shots;
  vt::AppCallbacks cb;
  // The callers' functions are captured by reference. That holds because vt::RunWindowed returns
  // only after the last callback.
  cb.beforeFrame = [this, &beforeFrame](int64_t f) {
    if (beforeFrame) beforeFrame(f);
    if (vt::GameObject* o = m_statsOverlay.Get()) {
      // The toggle comes before the text is refreshed, so the overlay shows current numbers in the
      // very frame it appears, and no text is formatted while it is hidden.
      if (vt::Input::state().GetKeyDown("f3")) o->SetActive(!o->activeSelf());
      if (o->activeSelf())
        if (auto* t = o->GetComponentInChildren<vt::Text>()) {
          const vt::RenderStats& st = m_scene->GetSystem<vt::RenderSystem>().stats();
          t->SetText(fmt::format("draw calls {}  sprites {}  particles {}  frame {:.2f} ms (CPU)", st.drawCalls, st.sprites,
                                 st.particles, st.frameMs));
        }
    }
  };
  cb.onDraw = [this, &afterFrame](int w, int h) {
    Draw(w, h);
    ++m_frames;
    if (afterFrame && !afterFrame(m_frames)) vt::Application::Quit();
  };
  // Acts once, on the first frame shown. The audio clips that Start began to read in the
  // background are finished only now, so that waiting for them does not delay the first picture.
  cb.onShown = [this](int64_t frame) {
    if (frame != 1 || vt::StartupClock::Finished()) return;
    vt::StartupClock::Mark("firstFrame");
    vt::StartupClock::Done();
    vt::Log::Debugf("first frame shown {:.0f} ms after launch", vt::StartupClock::Total());
    if (m_audio) m_audio->clips().FinishLoading();
  };
  cb.onScreenshot = [this](int64_t, const std::string& file) {
    if (m_renderer->SaveScreenshot(file)) {
      vt::Log::Messagef("screenshot written: {}", file);
      return;
    }
    vt::Log::Errorf("screenshot {} could not be written", file);
    // Remembered as well as logged, so that the failure can still be told after the loop has
    // ended.
    m_screenshotFailed = true;
    vt::Application::Quit();
  };
  return vt::RunWindowed(*m_window, *m_loop, cb, opts);
}

namespace {
nlohmann::json Pair(vt::Vec2 p) { return {p.x, p.y}; }
nlohmann::json Corners(const vt::Rect& r) { return {r.xMin(), r.yMin(), r.xMax(), r.yMax()}; }

// The on-screen controls' layout three ways: as stored (read as the game reads it), as the HUD
// shows it, and, while it is open, as the editor shows it.
nlohmann::json DumpLayout(vt::Scene& scene) {
  using nlohmann::json;
  // A missing source leaves its part out: no GameManager means no "stored", no GamePanel means no
  // "hud". "editor" is always there and is null while the editor is closed.
  json out = json::object();
  GameManager* gm = GameManager::Instance();
  if (gm)
    out["stored"] = {{"scale", gm->VirtualUIScale()},          {"img_vj", Pair(gm->VirtualVJAnchorPos())},
                     {"img_atk", Pair(gm->VirtualAtkAnchorPos())}, {"img_def", Pair(gm->VirtualDefAnchorPos())},
                     {"img_dash", Pair(gm->VirtualDashAnchorPos())}};
  // Each image writes its position under its own name, but all share the one "scale" key, so the
  // last image that exists decides it.
  auto shown = [](std::initializer_list<vt::UIImage*> images) {
    json o = json::object();
    for (vt::UIImage* img : images)
      if (img) {
        o[img->gameObject().name()] = Pair(img->rectTransform().anchoredPosition());
        o["scale"] = img->rectTransform().localScale().x;
      }
    return o;
  };
  if (GamePanel* gp = scene.FindObjectOfType<GamePanel>(true))
    out["hud"] = shown({gp->img_vj.Get(), gp->img_atk.Get(), gp->img_def.Get(), gp->img_dash.Get()});
  out["editor"] = nullptr;
  VirtualSettingPanel* ed = scene.FindObjectOfType<VirtualSettingPanel>(true);
  if (ed && ed->gameObject().activeInHierarchy()) {
    json e = shown({ed->img_vj.Get(), ed->img_atk.Get(), ed->img_def.Get(), ed->img_dash.Get()});
    e["slider"] = ed->sld_scale ? ed->sld_scale->value() : 0.0f;
    if (vt::RectTransform* c = ed->m_container.Get()) e["container"] = Corners(c->worldRect());
    json rects = json::object();
    for (vt::UIImage* img : {ed->img_vj.Get(), ed->img_atk.Get(), ed->img_def.Get(), ed->img_dash.Get()})
      if (img) rects[img->gameObject().name()] = Corners(img->rectTransform().worldRect());
    e["rects"] = rects;
    e["picked"] = ed->Picked() && ed->Picked()->m_img ? json(ed->Picked()->m_img->gameObject().name()) : json(nullptr);
    out["editor"] = e;
  }
  return out;
}
}  // namespace

// Takes a snapshot without changing the game. GameStateMgr and UIManager must exist, since they
// are used untested; most other managers are tested first and their section is left out when they
// are missing. A reader should therefore expect keys to be absent, for example in a headless run.
nlohmann::json GameRuntime::DumpState() const {
  using nlohmann::json;
  json j;
  j["frame"] = m_frames;
  j["time"] = vt::Time::time();
  j["unscaledTime"] = vt::Time::unscaledTime();
  j["timeScale"] = vt::Time::timeScale();
  j["fixedDeltaTime"] = vt::Time::fixedDeltaTime();
  // Fixed steps run in the last frame and the most any frame of the run has needed.
  j["fixedSteps"] = {{"lastFrame", m_loop->StepsLastFrame()}, {"mostInAFrame", m_loop->MostStepsInAFrame()}};
  GameStateMgr* gs = GameStateMgr::Instance();
  j["gameState"] = ToString(gs->CurGameState());
  j["playerState"] = ToString(gs->CurPlayerState());
  j["isRevive"] = gs->IsRevive();
  j["splashShowing"] = vt::Application::SplashShowing();
  if (Main* m = m_scene->FindObjectOfType<Main>(true)) {
    j["boot"] = m->BootSteps();
    j["bootFinished"] = m->BootFinished();
  }
  j["panels"] = UIManager::Instance()->VisiblePanelNames();
  // The texts a player reads on each visible panel, by object name ("btn_x/Text" for labels).
  json texts = json::object(), controls = json::object();
  for (auto& ref : UIManager::Instance()->m_panelList) {
    BasePanel* p = ref.Get();
    if (!p || !p->gameObject().activeInHierarchy()) continue;
    std::vector<vt::Text*> all;
    p->gameObject().GetComponentsInChildren(all);
    json t = json::object();
    for (vt::Text* x : all) {
      if (!x->gameObject().activeInHierarchy()) continue;
      std::string key = x->gameObject().name();
      if (vt::GameObject* parent = x->gameObject().parent(); parent && key == "Text") key = parent->name() + "/" + key;
      // A label under btn_start is stored as "btn_start/Text", because many buttons have a child
      // named just "Text". Two texts with the same key on one panel leave only the later one.
      t[key] = x->text();
    }
    texts[p->gameObject().name()] = t;
    // Where each visible button is, in the canvas units `tap` takes.
    std::vector<vt::Button*> buttons;
    p->gameObject().GetComponentsInChildren(buttons);
    json at = json::object();
    for (vt::Button* b : buttons) {
      if (!b->gameObject().activeInHierarchy()) continue;
      if (auto* rt = b->gameObject().GetComponent<vt::RectTransform>()) {
        const vt::Vec2 c = rt->worldRect().center();
        at[b->gameObject().name()] = {c.x, c.y};
      }
    }
    controls[p->gameObject().name()] = at;
  }
  j["panelTexts"] = texts;
  j["panelControls"] = controls;
  // The world the main camera frames and the on-screen controls' rects (canvas units,
  // [left, bottom, right, top]): what a check of the fighting lane against the thumbs needs.
  if (vt::Camera* cam = vt::Camera::main()) {
    const vt::Rect v = cam->WorldView();
    j["camera"] = {{"x", v.x}, {"y", v.y}, {"width", v.width}, {"height", v.height},
                   {"orthographicSize", cam->orthographicSize()}};
    StateDump::Camera(j["camera"]);
    // The shake the camera shows now and the largest of the run, after the player's strength.
    json& shake = j["camera"]["shake"];
    // Indexing creates the "shake" entry if StateDump::Camera wrote none and otherwise adds to it.
    // The values come from RunFrame.
    shake["x"] = m_shakeOffset.x;
    shake["y"] = m_shakeOffset.y;
    shake["mostInARun"] = m_mostShake;
  }
  if (MaskEffect* mask = m_scene->FindObjectOfType<MaskEffect>(true)) {
    const vt::Color c = mask->CurrentColor();
    // While the mask is not showing, its alpha is reported as 0, whatever colour it still holds.
    j["mask"] = {{"showing", mask->Showing()}, {"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", mask->Showing() ? c.a : 0.0f}};
  }
  j["postEffects"] = StateDump::PostEffects(*m_scene);
  j["mixer"] = StateDump::Mixer();
  j["hudBars"] = StateDump::HudBars(*m_scene);
  j["tips"] = StateDump::Tips(*m_scene);
  j["afterImages"] = StateDump::AfterImages(*m_scene);
  j["input"] = StateDump::Input(m_scriptStick);
  json hud = json::object();
  if (GamePanel* gp = m_scene->FindObjectOfType<GamePanel>(true))
    for (vt::UIImage* img : {gp->img_vj.Get(), gp->img_atk.Get(), gp->img_def.Get(), gp->img_dash.Get()})
      if (img) {
        const vt::Rect r = img->rectTransform().worldRect();
        hud[img->gameObject().name()] = {r.xMin(), r.yMin(), r.xMax(), r.yMax()};
      }
  j["hudControls"] = hud;
  j["hudTop"] = StateDump::HudTop(*m_scene);
  j["controlsLayout"] = DumpLayout(*m_scene);
  if (GameManager* gm = GameManager::Instance()) {
    j["score"] = gm->CurScore();
    j["kills"] = gm->CurKills();
    j["runTime"] = gm->CurTime();
    j["knightDeaths"] = gm->KnightDeadCount();
  }
  if (NoviceGuideMgr* g = NoviceGuideMgr::Instance()) {
    json t = {{"phase", NoviceGuideMgr::PhaseName(g->CurGuidePhase())},
              {"state", NoviceGuideMgr::StateName(g->CurGuideState())},
              {"guiding", g->IsNoviceGuiding()},
              {"advancePending", g->IsWillEnterNextPhase()}};
    // Where the shown card and the state's line are (canvas units, [left, bottom, right, top]).
    auto rectOf = [](vt::GameObject& go) {
      const vt::Rect r = go.GetComponent<vt::RectTransform>()->worldRect();
      return json{r.xMin(), r.yMin(), r.xMax(), r.yMax()};
    };
    // The card is the active child whose name ends in "Guide". If several were active, the last
    // one would be reported.
    if (GamePanel* gp = m_scene->FindObjectOfType<GamePanel>(true); gp && gp->rectTrans_NoviceGuide)
      for (vt::GameObject* child : gp->rectTrans_NoviceGuide->gameObject().children())
        if (child->activeInHierarchy() && child->name().ends_with("Guide")) t["card"] = rectOf(*child);
    if (GamePanel* gp = m_scene->FindObjectOfType<GamePanel>(true))
      if (vt::Text* tips = gp->txt_noviceGuideTips.Get(); tips && tips->gameObject().activeInHierarchy() && !tips->text().empty())
        t["tips"] = rectOf(tips->gameObject());
    j["tutorial"] = t;
  }
  if (TapTapMgr* tap = TapTapMgr::Instance()) j["platform"] = tap->DumpState();
  if (EnemyCreateMgr* em = EnemyCreateMgr::Instance()) {
    j["phase"] = em->CurPhase();
    j["eyes"] = {{"objects", Enemy_Normal_Monster_Eye::CurEyeCount}, {"born", em->EyeBornCount()}};
    json pools = json::object();
    // A kind without a pool gets no entry, so an absent name differs from a pool with no active or
    // inactive members.
    for (const CharacterKind* k : CharacterKinds::All())
      if (k->group == E_KindGroup::Enemy)
        if (EnemyPool* pool = em->GetEnemyPool(static_cast<E_EnemyType>(k->type)))
          pools[k->name] = {{"active", pool->ActiveCount()}, {"inactive", pool->InactiveCount()}};
    j["pools"] = pools;
    json cooldowns = json::object();
    for (const CharacterKind* k : CharacterKinds::All())
      if (k->group == E_KindGroup::Enemy && k->boss) cooldowns[k->name] = em->BossCooldownLeft(static_cast<E_EnemyType>(k->type));
    j["bossCooldowns"] = cooldowns;
  }
  // Used for the knight and for all others, so both have the same fields. Without a move component
  // the velocity is zero, and without a running clip the name is empty. Fields of particular kinds
  // are added at the end through dynamic casts and are absent elsewhere.
  auto character = [](CharacterBase* c) {
    json o;
    o["id"] = c->gameObject().Handle().index;
    o["name"] = c->gameObject().name();
    const vt::Vec2 p = c->Position();
    o["x"] = p.x;
    o["y"] = p.y;
    const vt::Vec2 v = c->GetMoveComponent() ? c->GetMoveComponent()->GetVelocity() : vt::Vec2{};
    o["vx"] = v.x;
    o["vy"] = v.y;
    o["hp"] = c->CurHP();
    o["maxHp"] = c->RunTimeBasicData.maxHp;
    o["power"] = c->CurPower();
    o["poise"] = c->CurPoise();
    o["state"] = ToString(c->CurrentStateId());
    o["actionState"] = ToString(c->CurCharacterActionState);
    o["facing"] = c->FacingDir();
    o["dead"] = c->IsDead();
    o["untargetable"] = c->FullyNoHurtFlg();
    o["hurtProtected"] = c->HurtProtected();
    const vt::Animator* a = c->gameObject().GetComponent<vt::Animator>();
    o["clip"] = a && a->CurrentClip() ? a->CurrentClip()->name() : "";
    o["attack"] = c->RunTimeBasicData.attack;
    o["def"] = c->RunTimeBasicData.def;
    StateDump::CharacterExtras(*c, o);
    if (auto* e = dynamic_cast<EnemyCharacterBase*>(c)) o["kind"] = e->GetCharacterData() ? e->GetCharacterData()->name : ToString(e->EnemyType());
    // Asks for the interface and not for a class, so any character that implements
    // BossStatusSource is reported here without being named.
    if (auto* boss = dynamic_cast<BossStatusSource*>(c)) {
      const BossStatus b = boss->GetBossStatus();
      o["boss"] = {{"shield", b.shield}, {"stunLeft", b.stunLeft}, {"comboStep", b.comboStep}};
    }
    if (auto* eye = dynamic_cast<Enemy_Normal_Monster_Eye*>(c)) {
      o["growCount"] = eye->CurGrowCount();
      // Indexed by the numeric value of the group, so these names must stay in the order of the
      // enum.
      static constexpr const char* kSides[] = {"Player", "MonsterEnemy", "HumanEnemy", "Third"};
      o["side"] = kSides[static_cast<int>(eye->Group())];
    }
    return o;
  };
  j["knight"] = nullptr;
  json others = json::array();
  std::vector<CharacterBase*> all;
  m_scene->FindObjectsOfType(all);
  // The tag alone tells the knight from the others; with no tagged character, "knight" stays null.
  for (CharacterBase* c : all) {
    if (c->gameObject().CompareTag("Player")) j["knight"] = character(c);
    else others.push_back(character(c));
  }
  j["characters"] = others;
  json bolts = json::array();
  std::vector<Magican_Bullet*> flying;
  m_scene->FindObjectsOfType(flying);
  for (Magican_Bullet* b : flying) {
    const vt::Vec3 p = b->transform().position();
    const char* side = b->CurGroup() == E_Gruop::Player ? "Player" : b->CurGroup() == E_Gruop::HumanEnemy ? "HumanEnemy"
                       : b->CurGroup() == E_Gruop::MonsterEnemy ? "MonsterEnemy" : "Third";
    bolts.push_back({{"owner", b->OwnerName()}, {"x", p.x}, {"y", p.y}, {"direction", {b->CurDir().x, b->CurDir().y}},
                     {"side", side}, {"stopped", b->IsStop()}, {"atk", b->CurAtk()}});
  }
  j["bolts"] = bolts;
  json creatures = json::array();
  std::vector<ThirdCharacterBase*> thirds;
  m_scene->FindObjectsOfType(thirds);
  for (ThirdCharacterBase* t : thirds) {
    const vt::Vec2 p = t->Position();
    creatures.push_back({{"kind", ToString(t->ThirdType())}, {"x", p.x}, {"y", p.y}, {"pickupsLeft", t->PropsLeft()},
                         {"golden", t->IsGolden()}, {"state", ToString(t->CurrentStateId())}});
  }
  j["creatures"] = creatures;
  json pickups = json::array();
  std::vector<PropBase*> props;
  m_scene->FindObjectsOfType(props);
  for (PropBase* p : props) {
    const vt::Vec3 at = p->transform().position();
    pickups.push_back({{"kind", p->KindName()}, {"x", at.x}, {"y", at.y}, {"resting", p->IsResting()}, {"used", p->IsUsed()}});
  }
  j["pickups"] = pickups;
  json crows = json::array();
  if (CrowMgr* cm = CrowMgr::Instance()) {
    for (const auto& ref : cm->Crows()) {
      // The list can hold references to crows that are gone; these give null and are skipped.
      const Crow* c = ref.Get();
      if (!c) continue;
      const vt::Vec3 p = c->transform().position();
      crows.push_back({{"x", p.x}, {"y", p.y}, {"state", Crow::ToString(c->CurCrowState())}, {"facing", c->CurFacingDir()},
                       {"idlePose", c->CurIdleAnimIndex()}});
    }
  }
  j["crows"] = crows;
  json store = json::object();
  for (auto& [k, v] : m_store.Dump()) store[k] = v;
  j["store"] = store;
  j["storePersistent"] = m_store.IsPersistent();
  // Only a run with a window has a renderer, so a headless dump has no "render" section.
  if (m_renderer) {
    const vt::RenderStats& st = m_scene->GetSystem<vt::RenderSystem>().stats();
    j["render"] = {{"drawCalls", st.drawCalls}, {"sprites", st.sprites}, {"particles", st.particles}, {"frameMs", st.frameMs},
                   {"textures", m_renderer->textureCount()}, {"textureBytes", m_renderer->textureBytes()},
                   {"peakTextureBytes", m_renderer->peakTextureBytes()}, {"textureBudget", m_renderer->textureBudget()}, {"pagesEvicted", m_renderer->pagesEvicted()},
                   {"pagesReloaded", m_renderer->pagesReloaded()}, {"longestPageWaitMs", m_renderer->longestPageWaitMs()}};
  }
  const vt::ProcessMemory mem = vt::ProcessMemory::Read();
  j["memory"] = {{"residentBytes", mem.residentBytes}, {"peakResidentBytes", mem.peakResidentBytes}};
  json steps = json::object();
  for (const vt::StartupStep& s : vt::StartupClock::Steps()) steps[s.name] = s.ms;
  j["startup"] = {{"shown", vt::StartupClock::Finished()}, {"totalMs", vt::StartupClock::Total()}, {"steps", steps}};
  return j;
}
