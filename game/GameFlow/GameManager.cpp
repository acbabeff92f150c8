/*
 * Keeps the score, kills and clock of one play-through and moves the game between title, run,
 * pause, death and results. The knight's events, subscribed in Start, drive the scoring, and
 * changed totals are announced through OnUpdateDataEvent. PrepareGame and ResetGame wipe the world
 * through ClearRun, while StartGame only zeroes the counters and places the knight. A death leads
 * to AdOrEndGame, which either offers a revive or goes on to EndGame, where the results are
 * stored. Dialog and ad callbacks carry the m_runSerial they were created under and do nothing
 * once it has moved on.
 */
#include "game/GameFlow/GameManager.h"

#include "engine/core/GameObject.h"
#include "game/Foundation/MyDebug.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "game/Effects/CrowMgr.h"
#include "game/Effects/MaskEffect.h"
#include "game/Enemies/EnemyCharacterBase.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/AudioMgr.h"
#include "game/Systems/CameraMgr.h"
#include "game/GameFlow/EnemyCreateMgr.h"
#include "game/Systems/GameStateMgr.h"
#include "game/Systems/InputMgr.h"
#include "game/Systems/NoviceGuideMgr.h"
#include "game/Systems/PostProcessEffectMgr.h"
#include "game/Systems/Screens.h"
#include "game/Systems/TimeMgr.h"
#include "game/Player/Knight_Girls.h"
#include "game/Services/TapTapMgr.h"

namespace {
// With no guide manager in the scene this is false, so scoring and the clock run normally.
bool Guiding() {
  NoviceGuideMgr* g = NoviceGuideMgr::Instance();
  return g && g->IsNoviceGuiding();
}

constexpr const char* kBgm = "gamescene_bgm";

void PlayJingle(const char* name) {
  if (AudioComponent* m = AudioMgr::Instance()->MusicPlayer()) m->PlayMusic(name, 1, false, 0);
}

// The music of a run's beginning: the background from its start, then the start jingle.
void PlayRunMusic() {
  if (BGMPlayer* bgm = AudioMgr::Instance()->GetBGMPlayer()) bgm->ReplayBG(kBgm, 1, true, 0);
  PlayJingle("game_start");
}

// The screen tint of a fall or a boss kill does not carry into a new run.
void ClearScreenMask(vt::Scene& scene) {
  if (MaskEffect* m = scene.FindObjectOfType<MaskEffect>(true)) m->SetActive(false);
}

void Record(const char* what) {
  if (EventLog::Enabled()) EventLog::Record(what, {});
}
}  // namespace

void GameManager::Awake() {
  MonoSingleTon<GameManager>::Awake();
  // Counts deaths across runs: restarting does not zero it, and CrowMgr is handed the running
  // total.
  m_knightDeadCount = 0;
  vt::Haptics::SetEnabled(IsOnVibration());
}

void GameManager::Start() {
  if (_instance.Get() != this) return;  // a second manager in the scene scores nothing
  if (Knight_Girls* k = KnightGirls()) ListenTo(*k);
}

void GameManager::ListenTo(Knight_Girls& k) {
  // Dropping the old subscriptions first keeps a repeated call from scoring each feat twice.
  m_knightSubs.clear();
  // The score changes before OnParrySuc is raised, so its listeners already read the new total.
  // The other two feats follow the same order.
  m_knightSubs.push_back(k.OnParrySucEvent.Subscribe([this](vt::Vec3 p) {
    ParrySuc();
    OnParrySuc(p);
  }));
  m_knightSubs.push_back(k.OnHoldParrySucEvent.Subscribe([this](vt::Vec3 p) {
    HoldParrySuc();
    OnHoldParrySuc(p);
  }));
  m_knightSubs.push_back(k.OnPerfectDashSucEvent.Subscribe([this](vt::Vec3 p) {
    PrefectDashSuc();
    OnPerfectDashSuc(p);
  }));
  // Victims that are not enemies, null included, fail the cast and earn nothing. The captured
  // knight is the owner of the event, so it exists whenever the callback runs.
  m_knightSubs.push_back(k.OnKillEvent.Subscribe([this, knight = &k](CharacterBase* victim) {
    if (auto* e = dynamic_cast<EnemyCharacterBase*>(victim)) CreditKill(*knight, e->EnemyType());
  }));
  m_knightSubs.push_back(k.OnDeathOverEvent.Subscribe([this] { AdOrEndGame(); }));
}

void GameManager::SetCurKills(int v) {
  // Writes are dropped while the tutorial guides, so training kills leave the total alone. An
  // unchanged value raises no event.
  if (v == m_curKills || Guiding()) return;
  m_curKills = v;
  OnUpdateDataEvent();
}

void GameManager::SetCurScore(int v) {
  if (v == m_curScore || Guiding()) return;
  m_curScore = v;
  OnUpdateDataEvent();
}

void GameManager::Init() {
  SetCurKills(0);
  SetCurScore(0);
  m_curTime = 0;
  ResetPlayerPos();
  HookTutorial();
}

// Runs on every Init; assigning the hooks replaces the earlier ones, so repeating it does no harm.
void GameManager::HookTutorial() {
  NoviceGuideMgr* guide = NoviceGuideMgr::Instance();
  if (!guide) return;
  guide->hooks.spawnTrainingEnemy = [](E_EnemyType kind, std::function<void()> onDead) {
    EnemyCreateMgr* spawner = EnemyCreateMgr::Instance();
    // The tutorial's onDead runs as the before-action, ahead of the enemy's return to its pool. If
    // no enemy can be made, onDead is not called and only the warning is logged.
    EnemyCharacterBase* e = spawner ? spawner->CreateEnemyGo(static_cast<int>(kind), [onDead = std::move(onDead)](EnemyCharacterBase*) { onDead(); })
                                    : nullptr;
    // CreateEnemyGo leaves the living list to its caller; without this step ResetEnemyAndThird and
    // KillActiveEnemy would miss the training enemy.
    if (e) spawner->AddToActiveEnemy(e);
    else MyDebug::LogWarningf("tutorial: no {} to train on", ToString(kind));
  };
  guide->hooks.resetKnightPower = [] {
    if (Knight_Girls* k = GameManager::Instance()->KnightGirls(); k && k->IsInit()) k->ResetPower();
  };
}

Knight_Girls* GameManager::KnightGirls() {
  // The reference is cached and looked up again whenever it is empty.
  if (!m_knight) {
    if (vt::Transform* tf = PlayerTf()) m_knight = tf->gameObject().GetComponentInChildren<Knight_Girls>(true);
  }
  return m_knight.Get();
}

vt::Transform* GameManager::PlayerTf() {
  if (!m_player) m_player = scene().FindWithTag("Player");
  vt::GameObject* go = m_player.Get();
  return go ? &go->transform() : nullptr;
}

void GameManager::ResetEffect() {
  if (CameraMgr* c = CameraMgr::Instance()) c->ResetCamera();
  if (PostProcessEffectMgr* p = PostProcessEffectMgr::Instance()) p->ResetProcessEffect();
  if (InputMgr* i = InputMgr::Instance()) i->ResetInput();
  if (TimeMgr* t = TimeMgr::Instance()) t->ResetTimeMgr();
}

void GameManager::ResetEnemys() {
  if (EnemyCreateMgr* e = EnemyCreateMgr::Instance()) e->ResetEnemyAndThird();
  GameStateMgr::Instance()->OnClearRunWorld();
}

void GameManager::ResetPlayerState() {
  if (Knight_Girls* k = KnightGirls()) {
    k->ResetCharacter();
    k->ToStartState();
  }
}

void GameManager::ResetPlayerPos() {
  if (vt::Transform* tf = PlayerTf()) {
    // Only x and y return to the start; z is kept as the scene has it.
    const vt::Vec3 p = tf->position();
    tf->SetPosition({c_playerStartXPos, c_playerStartYPos, p.z});
  }
}

void GameManager::ClearRun() {
  Init();
  ResetEffect();
  ResetEnemys();
  ResetPlayerState();
}

void GameManager::EnterRun() {
  // Bumped before the screens change, so an old callback fired during the switch is already stale.
  // A dialog opened under serial 4 finds 5 here and does not end the new run.
  ++m_runSerial;
  Screens::ShowOnly(E_Screen::Hud);
  GameStateMgr::Instance()->StartGame();
  ClearScreenMask(scene());
  OnGameStartOrRestart();
}

void GameManager::PrepareGame() {
  ++m_runSerial;
  Record("prepareGame");
  ClearRun();
  Screens::ShowOnly(E_Screen::Title);
  GameStateMgr::Instance()->PrepareGame();
  NoviceGuideMgr::Instance()->ResetNoviceGuide();
  if (BGMPlayer* bgm = AudioMgr::Instance()->GetBGMPlayer(); bgm && bgm->IsExitMusic(kBgm)) bgm->ReplayBG(kBgm, 1, true, 0);
}

void GameManager::StartGame() {
  Record("startGame");
  EnterRun();
  PlayRunMusic();
  // Comes after EnterRun, so OnGameStartOrRestart listeners run before these counters are zeroed.
  // Enemies, effects and the knight's state are not reset here; PrepareGame did that on the way to
  // the title.
  Init();
}

void GameManager::ResetGame() {
  Record("resetGame");
  // Unlike StartGame, the world is cleared before EnterRun announces the new run.
  ClearRun();
  EnterRun();
  if (CrowMgr* c = CrowMgr::Instance()) c->CheckCreateCrow(m_knightDeadCount);
  NoviceGuideMgr::Instance()->ResetNoviceGuide();
  PlayRunMusic();
  // Nothing to collect: the previous run's objects went back to their pools or were destroyed.
}

void GameManager::PauseGame() {
  GameStateMgr::Instance()->PauseGame();
  TimeMgr::Instance()->Pause();
}

void GameManager::UnPauseGame() {
  GameStateMgr::Instance()->UnPauseGame();
  TimeMgr::Instance()->UnPause();
}

void GameManager::Update() {
  // Time outside the Run state or under tutorial guidance does not count toward the run's length.
  if (GameStateMgr::Instance()->CurGameState() == E_GameState::Run && !Guiding()) m_curTime += vt::Time::deltaTime();
}

void GameManager::AddKillEnemyScore(E_EnemyType type) {
  const auto& table = EnemyCreateMgr::EnemyScoreDic();
  auto it = table.find(type);
  if (EventLog::Enabled()) EventLog::Record("kill", {{"enemy", ToString(type)}, {"credited", it != table.end()}});
  // A kind missing from the table is still logged, with credited false, but adds neither score nor
  // kill.
  if (it == table.end()) return;
  SetCurScore(m_curScore + it->second.first);
  SetCurKills(m_curKills + 1);
}

void GameManager::CreditKill(CharacterBase& knight, E_EnemyType type) {
  AddKillEnemyScore(type);
  const auto& table = EnemyCreateMgr::EnemyScoreDic();
  // The pair holds score first, power second: an entry of {20, 5} would turn a score of 100 into
  // 120 and give the knight 5 power. The tutorial guard sits in the score setters, so power is
  // granted during training too.
  if (auto it = table.find(type); it != table.end()) knight.AddCurPower(static_cast<float>(it->second.second));
}

void GameManager::AdOrEndGame() {
  ++m_knightDeadCount;
  if (EventLog::Enabled()) EventLog::Record("adOrEndGame", {{"deaths", m_knightDeadCount}});
  if (CrowMgr* c = CrowMgr::Instance()) c->CheckCreateCrow(m_knightDeadCount);
  vt::Haptics::PlayPreset(vt::HapticPreset::LightImpact);
  // A run that has used its revive ends at once, without a second offer.
  if (GameStateMgr::Instance()->IsRevive()) {
    EndGame();
    return;
  }
  const uint64_t run = m_runSerial;
  const bool asked = Screens::Ask(c_reviveMainMsg, c_reviveOtherMsg, [this, run] { AcceptRevive(run); },
                                  [this, run] {
                                    if (run == m_runSerial) EndGame();
                                  },
                                  c_reviveTitle, c_reviveSureStr, c_reviveCancelStr, true);
  // If the dialog could not be put up, neither answer will arrive, so the run is ended here.
  if (!asked) EndGame();
}

void GameManager::AcceptRevive(uint64_t run) {
  if (run != m_runSerial) return;
  Record("reviveAccepted");
  Screens::Show(E_Screen::Wait);
  TapTapMgr::Instance()->LoadAndPlayRewardVideoAd(
      [this, run](const std::string& m) {
        // A run left or restarted while the ad was pending has nothing to end any more.
        if (run != m_runSerial) return;
        if (EventLog::Enabled()) EventLog::Record("reviveFailed", {{"message", m}});
        // The serial is checked again when this dialog is answered, because the run may be left
        // while it stands open.
        const bool told = Screens::Ask(std::string(c_adFailPrefix) + m + c_adFailSuffix, "", [this, run] {
          if (run == m_runSerial) EndGame();
        });
        if (!told) EndGame();
        Screens::Hide(E_Screen::Wait);
      },
      [this, run](const std::string&) {
        // Ending a run does not bump the serial, so the End state needs its own check; otherwise a
        // late reward would revive a knight whose results are already showing.
        if (run != m_runSerial || GameStateMgr::Instance()->CurGameState() == E_GameState::End) return;
        Record("revived");
        Screens::Hide(E_Screen::Wait);
        Screens::Show(E_Screen::Hud);
        if (Knight_Girls* k = KnightGirls()) k->Revive();
        PlayJingle("game_start");
        // Marked only once the reward has arrived; the next death then takes the IsRevive branch
        // in AdOrEndGame.
        GameStateMgr::Instance()->SetIsRevive(true);
      });
}

void GameManager::EndGame() {
  GameStateMgr::Instance()->EndGame();
  // Phase, time, score and kills must be read before ClearRun, which resets both the spawner and
  // the counters.
  const int phase = EnemyCreateMgr::Instance()->CurPhase();
  const int seconds = static_cast<int>(m_curTime);  // whole seconds, toward zero
  SetBestPhase(phase);
  SetBestScore(m_curScore);
  SetBestKill(m_curKills);
  SetBestTime(seconds);
  // After the records are flushed: a check that sees this line may kill the process at once.
  if (EventLog::Enabled())
    EventLog::Record("endGame", {{"score", m_curScore}, {"kills", m_curKills}, {"phase", phase}, {"seconds", seconds}});
  PlayJingle("game_end");
  Screens::ShowOnly(E_Screen::Results);
}
