/*
 * Builds the scene's starting content in one pass and hands back the object that holds the
 * managers. Managers come first, each a component on its own child of the root, because later
 * steps write into them: the world step fills the crow factory and the wave tables, and the canvas
 * step receives the UI manager. The world step is optional and is the only one that can fail. The
 * canvas follows, then the optional boot component once everything else exists.
 */
#include "content/GameScene.h"

#include "content/EnemyPrefabs.h"
#include "content/KindCheck.h"
#include "content/Kinds.h"
#include "content/Prefabs.h"
#include "content/StateDump.h"
#include "content/UIPrefabs.h"
#include "engine/render/Letterbox.h"
#include "game/Foundation/ScreenPosUtil.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/render/PostProcessVolume.h"

#include "game/Effects/CrowMgr.h"
#include "game/Foundation/CoroutineMgr.h"
#include "game/Systems/PoolMgr.h"
#include "game/Systems/AudioMgr.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/CameraMgr.h"
#include "game/GameFlow/EnemyCreateMgr.h"
#include "game/GameFlow/GameManager.h"
#include "game/Systems/InputMgr.h"
#include "game/Boot/Main.h"
#include "game/Systems/NoviceGuideMgr.h"
#include "game/Systems/PostProcessEffectMgr.h"
#include "game/Systems/TimeMgr.h"
#include "game/Services/TapTapMgr.h"
#include "game/UI/StartPanel.h"
#include "game/UI/TapTapLoginPanel.h"
#include "game/UI/UIManager.h"

namespace {
// The child object carries the type's name, and the returned pointer lets the caller wire the
// component further.
template <class T>
T* Manager(vt::Scene& scene, vt::GameObject* root) {
  return scene.CreateGameObject(TypeName<T>(), root)->template AddComponent<T>();
}

template <class T>
void Panel(vt::Scene& scene, vt::GameObject* canvas, UIManager* ui) {
  T* p = scene.CreateGameObject(TypeName<T>(), canvas)->template AddComponent<T>();
  ui->m_panelList.emplace_back(p);
}
}  // namespace

// Returns null as soon as the knight, the kind files or a kind's body fails, passing `error` to
// the step that failed. Objects created before that point stay in the scene.
vt::GameObject* BuildGameScene(vt::Scene& scene, const GameSceneOptions& options, std::string& error) {
  // Comes before the loop over the registered kinds further down.
  RegisterGameKinds();
  vt::GameObject* volume = scene.CreateGameObject("Global Volume");
  volume->SetTag("GlobalVolumeSetting");
  volume->AddComponent<vt::PostProcessVolume>();

  vt::GameObject* root = scene.CreateGameObject("GameRoot");
  root->SetTag("GameRoot");

  Manager<GameManager>(scene, root);
  Manager<TimeMgr>(scene, root);
  Manager<PostProcessEffectMgr>(scene, root);
  Manager<CameraMgr>(scene, root);
  Manager<PoolMgr>(scene, root);
  Manager<InputMgr>(scene, root);
  AudioMgr* audio = Manager<AudioMgr>(scene, root);
  BGMPlayer* bgm = scene.CreateGameObject("BGMPlayer", &audio->gameObject())->AddComponent<BGMPlayer>();
  bgm->m_clip = {"gamescene_bgm"};
  audio->m_bgmPlayer = bgm;
  AudioComponent* music = scene.CreateGameObject("MusicPlayer", &audio->gameObject())->AddComponent<AudioComponent>();
  music->m_clip = {"game_start", "game_end", "alert", "ui_btn_notclick", "ui_slider_change", "ui_toggle_click",
                   "ui_enter", "useprop", "createprop", "enemy_dead", "usecoin"};
  audio->m_musicPlayer = music;
  UIManager* ui = Manager<UIManager>(scene, root);
  Manager<NoviceGuideMgr>(scene, root);
  EnemyCreateMgr* waves = Manager<EnemyCreateMgr>(scene, root);
  CrowMgr* crows = Manager<CrowMgr>(scene, root);
  Manager<CoroutineMgr>(scene, root);
  TapTapMgr* tap = Manager<TapTapMgr>(scene, root);
  tap->SetSettings(options.platform);
  // Without an adapter in the options, the manager keeps whatever it has by default.
  if (options.tapTap) tap->SetAdapter(options.tapTap);

  // Without a world the managers and the canvas are still built, but the wave tables and the crow
  // factory stay unset.
  if (options.world) {
    Prefabs::BuildArena(scene);
    vt::GameObject* knight = Prefabs::BuildKnight(scene, error);
    if (!knight) return nullptr;
    if (!CheckKindFiles(error)) return nullptr;
    if (auto* vcam = scene.FindObjectOfType<vt::VirtualCamera>()) {
      // The follow target must be set before the snap, which moves the camera to it.
      vcam->SetFollow(knight->FindChild("CameraTarget"));
      vcam->SnapToTarget();
    }
    Prefabs::SetupEffectTemplates(scene);
    // Called later, after this function has returned, so it captures nothing and keeps its own
    // message string instead of `error`. A failed crow is logged and returned as null; it doesn't
    // stop the game.
    crows->m_crowPrefab = [](vt::Scene& s) {
      std::string why;
      vt::GameObject* crow = Prefabs::BuildCrow(s, why);
      if (!crow) vt::Log::Warningf("crow: {}", why);
      return crow;
    };
    // Every registered enemy kind that is built; the others stay empty and the waves skip them.
    for (const CharacterKind* k : CharacterKinds::All()) {
      if (k->group == E_KindGroup::Creature && k->type >= 0 && k->Built()) {
        const auto index = static_cast<size_t>(k->type);
        // The type is the index, so the table grows to fit: type 3 in an empty table gives four
        // slots, with 0 to 2 empty until their kinds come up.
        if (waves->thirdPrefabs.size() <= index) waves->thirdPrefabs.resize(index + 1);
        waves->thirdPrefabs[index] = EnemyPrefabs::Template(*k);
        const KindBody* body = EnemyPrefabs::Body(*k, error);
        if (!body) return nullptr;
        waves->thirdSpawnHeights[k->type] = Prefabs::kGroundY + body->spawnHeight;
        continue;
      }
      // A negative type has no slot; cast to size_t it would become a huge index.
      if (k->group != E_KindGroup::Enemy || k->type < 0 || !k->Built()) continue;
      const auto index = static_cast<size_t>(k->type);
      if (waves->enemyPrefabs.size() <= index) waves->enemyPrefabs.resize(index + 1);
      waves->enemyPrefabs[index] = EnemyPrefabs::Template(*k);
      // Our art stands on the arena's feet line (the soul hovers above it).
      if (const KindBody* body = EnemyPrefabs::Body(*k, error)) {
        waves->spawnHeights[static_cast<E_EnemyType>(k->type)] = Prefabs::kGroundY + body->spawnHeight;
      } else {
        return nullptr;
      }
    }
  }

  // Must precede the top band measurement, which reads the HUD from the scene. The band is a
  // fraction of the canvas height: with a height of 1000 and a band bottom at 900, it is 0.1.
  UIPrefabs::BuildCanvas(scene, ui);
  // What flies highest turns under the HUD's top band (the picture is the canvas, letter-boxed).
  ScreenPosUtil::SetTopBand((vt::Letterbox::kCanvasHeight - StateDump::HudTopBandBottom(scene)) / vt::Letterbox::kCanvasHeight);

  if (options.boot) root->AddComponent<Main>()->showFirstPanel = options.firstPanel;
  return root;
}
