/*
 * Drives the tutorial as a state machine over consecutive phase numbers. Entering a phase sets its
 * state to Start, then brings a training enemy or starts a timed wait where the phase has one.
 * Knight events, the enemy's death or the end of the wait mark progress, and WillEnterNextPhase
 * makes an advance pending. Update counts the delay down and enters the next phase. While an
 * advance is pending, further actions and deaths are ignored, so one phase can't be left twice.
 */
#include "game/Systems/NoviceGuideMgr.h"

#include "game/Foundation/MyDebug.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/AudioMgr.h"
#include "game/Systems/PlayerPrefs.h"

namespace {
constexpr const char* kFinishKey = "SaveNoivceGuideKey";
constexpr const char* kSkipKey = "SkipNoivceGuideKey";
using P = NoviceGuideMgr::E_NoviceGuidePhase;
using S = NoviceGuideMgr::E_NoviceGuideState;

bool IsInfoPhase(P p) { return p == P::Hp || p == P::Power || p == P::Temp; }
}  // namespace

// A phase missing here gets no enemy, and OnCurPhaseEnemyDead ignores deaths during it.
const std::map<P, E_EnemyType> NoviceGuideMgr::NoviceGuideEnemyDict{
    {P::Attack, E_EnemyType::Soul},      {P::HoldParry, E_EnemyType::Skeleton},
    {P::Shield, E_EnemyType::Wolf},      {P::Parry, E_EnemyType::Skeleton},
    {P::Dash, E_EnemyType::Wolf},        {P::PerfectDash, E_EnemyType::Skeleton},
};

const char* NoviceGuideMgr::PhaseName(P p) {
  switch (p) {
    case P::None: return "None";
    case P::Skip: return "Skip";
    case P::Move: return "Move";
    case P::Hp: return "Hp";
    case P::Attack: return "Attack";
    case P::Power: return "Power";
    case P::HoldParry: return "HoldParry";
    case P::Shield: return "Shield";
    case P::Parry: return "Parry";
    case P::Dash: return "Dash";
    case P::PerfectDash: return "PerfectDash";
    case P::Temp: return "Temp";
    case P::Finish: return "Finish";
  }
  return "?";
}

const char* NoviceGuideMgr::StateName(S s) {
  switch (s) {
    case S::None: return "None";
    case S::Start: return "Start";
    case S::Finish: return "Finish";
    case S::Fail: return "Fail";
  }
  return "?";
}

void NoviceGuideMgr::Init() {
  ResetNoviceGuide();
  // Dropping the old subscriptions keeps a second Init from handling each event twice, which would
  // count the move time double.
  m_checks.clear();
  m_checks.push_back(OnMove.Subscribe([this] { MovePhaseCheck(); }));
  m_checks.push_back(OnAttack.Subscribe([this] { ActionPhaseCheck(P::Attack); }));
  m_checks.push_back(OnHoldParrySuc.Subscribe([this] { ActionPhaseCheck(P::HoldParry); }));
  m_checks.push_back(OnShield.Subscribe([this] { ActionPhaseCheck(P::Shield); }));
  m_checks.push_back(OnParrySuc.Subscribe([this] { ActionPhaseCheck(P::Parry); }));
  m_checks.push_back(OnDash.Subscribe([this] { ActionPhaseCheck(P::Dash); }));
  m_checks.push_back(OnPerfectDashSuc.Subscribe([this] { ActionPhaseCheck(P::PerfectDash); }));
}

void NoviceGuideMgr::OnDestroy() { m_checks.clear(); }

void NoviceGuideMgr::ResetNoviceGuide() {
  m_curGuideState = S::None;
  m_isWillEnterNextPhase = false;
  m_delayEnterNextPhaseTimer = 0;
  m_movePhaseFinishTimer = 0;
  m_infoWaitLeft = -1;
  // Waits and timers are cleared before this call because it returns early when the phase is
  // unchanged.
  SetCurGuidePhase(FinishNoviceGuide() ? P::Finish : P::None);
}

void NoviceGuideMgr::StartNoviceGuide() {
  SetCurGuideState(S::None);
  SetCurGuidePhase(P::Move);
}

void NoviceGuideMgr::SkipNoviceGuide() {
  // The count is stored before the phase changes. From 0 the first skip stores 1; the next stores
  // 2, which is above 1 and so also stores the tutorial as finished.
  SetSkipNoviceGuideCount(SkipNoviceGuideCount() + 1);
  SetCurGuidePhase(P::Skip);
}

void NoviceGuideMgr::ClearNoviceGuid() {
  // Only the store changes here; the current phase stays until ResetNoviceGuide reads the progress
  // again.
  SetSkipNoviceGuideCount(0);
  SetFinishNoviceGuide(false);
}

bool NoviceGuideMgr::FinishNoviceGuide() const { return PlayerPrefs::GetInt(kFinishKey, 0) == 1; }

void NoviceGuideMgr::SetFinishNoviceGuide(bool v) {
  if (v == FinishNoviceGuide()) return;
  PlayerPrefs::SetInt(kFinishKey, v ? 1 : 0);
  PlayerPrefs::Save();
}

int NoviceGuideMgr::SkipNoviceGuideCount() const { return PlayerPrefs::GetInt(kSkipKey, 0); }

void NoviceGuideMgr::SetSkipNoviceGuideCount(int v) {
  if (v == SkipNoviceGuideCount()) return;
  PlayerPrefs::SetInt(kSkipKey, v);
  PlayerPrefs::Save();
  if (v > 1) SetFinishNoviceGuide(true);
}

void NoviceGuideMgr::SetCurGuidePhase(P p) {
  if (p == m_curGuidePhase) return;
  // Set before the state, because SetCurGuideState reads the current phase for its sound check,
  // its log entry and its event.
  m_curGuidePhase = p;
  // A wait belongs to the phase that started it.
  m_infoWaitLeft = IsInfoPhase(p) ? c_hpOrPowerOrTempPhaseFinishDuration : -1;
  SetCurGuideState(S::Start);
  if (auto it = NoviceGuideEnemyDict.find(p); it != NoviceGuideEnemyDict.end()) {
    if (hooks.spawnTrainingEnemy) {
      // The death callback can outlive this object, so it holds a reference and checks it rather
      // than capturing this.
      vt::ObjectRef<NoviceGuideMgr> self(this);
      hooks.spawnTrainingEnemy(it->second, [self] {
        if (NoviceGuideMgr* g = self.Get()) g->OnCurPhaseEnemyDead();
      });
    } else {
      MyDebug::LogWarning("tutorial: no spawner for the training enemy; the phase waits for a death");
    }
  }
  if (p == P::Finish) {
    SetFinishNoviceGuide(true);
    if (hooks.resetKnightPower) hooks.resetKnightPower();
  }
  if (EventLog::Enabled()) EventLog::Record("tutorialPhase", {{"phase", std::string(PhaseName(p))}});
  // Raised last, so listeners find the state, the wait and the stored progress already updated.
  OnNoviceGuideChanged(p);
}

void NoviceGuideMgr::SetCurGuideState(S s) {
  m_curGuideState = s;
  // Entering the last phase assigns Start, and that phase is not a guiding one, so the sound and
  // pulse belong to completed lessons only.
  if (s == S::Finish && IsNoviceGuiding()) {
    if (AudioMgr* audio = AudioMgr::Instance())
      if (AudioComponent* m = audio->MusicPlayer()) m->PlaySound("useprop", 1);
    vt::Haptics::PlayPreset(vt::HapticPreset::Success);
  }
  if (EventLog::Enabled())
    EventLog::Record("tutorialState", {{"phase", std::string(PhaseName(m_curGuidePhase))}, {"state", std::string(StateName(s))}});
  OnCurNoviceGuideStateChanged(m_curGuidePhase, s);
}

void NoviceGuideMgr::WillEnterNextPhase() {
  m_isWillEnterNextPhase = true;
  m_delayEnterNextPhaseTimer = 0;
}

void NoviceGuideMgr::Update() {
  const float dt = vt::Time::deltaTime();
  bool waitOver = false;
  // A negative value means no wait is running. An information phase lasts about 4.5 s: 2.5 s of
  // wait, then the 2 s delay. Its state stays Start throughout, so it ends without the success
  // sound.
  if (m_infoWaitLeft >= 0) {
    m_infoWaitLeft -= dt;
    if (m_infoWaitLeft <= 0) {
      m_infoWaitLeft = -1;
      waitOver = true;
    }
  }
  // A phase entered by the delay starts its wait next frame, and an advance made pending by the
  // wait starts its delay next frame: each waits its full time.
  DelayEnterNextPhase(dt);
  if (waitOver) WillEnterNextPhase();
}

void NoviceGuideMgr::DelayEnterNextPhase(float _dt) {
  if (!m_isWillEnterNextPhase) return;
  m_delayEnterNextPhaseTimer += _dt;
  if (m_delayEnterNextPhaseTimer < c_novicePhaseEnterDelay) return;
  // The pending flag and timer are cleared before the phase changes, so the new phase starts with
  // nothing pending and its listeners see that.
  m_isWillEnterNextPhase = false;
  m_delayEnterNextPhaseTimer = 0;
  // Relies on the phases being numbered without gaps: Move (0) leads to Hp (1), and Temp (9) leads
  // to Finish (10).
  SetCurGuidePhase(static_cast<P>(static_cast<int>(m_curGuidePhase) + 1));
}

void NoviceGuideMgr::MovePhaseCheck() {
  if (m_curGuidePhase != P::Move || m_isWillEnterNextPhase) return;
  // Time adds up only when OnMove is raised, so standing still pauses the count without resetting
  // it. The event should come at most once per frame, since each call adds a whole frame's time.
  m_movePhaseFinishTimer += vt::Time::deltaTime();
  if (m_movePhaseFinishTimer < c_movePhaseFinishDuration) return;
  WillEnterNextPhase();
  m_movePhaseFinishTimer = 0;
  SetCurGuideState(S::Finish);
}

void NoviceGuideMgr::ActionPhaseCheck(P _phase) {
  if (m_curGuidePhase != _phase || m_isWillEnterNextPhase) return;
  // Performing the action only marks success; the phase goes on until the training enemy dies.
  SetCurGuideState(S::Finish);
}

void NoviceGuideMgr::OnCurPhaseEnemyDead() {
  if (!IsNoviceGuiding() || !NoviceGuideEnemyDict.count(m_curGuidePhase) || m_isWillEnterNextPhase) return;
  WillEnterNextPhase();
  // A death before the taught action marks Fail, yet the advance is already pending, so the
  // tutorial moves on either way and the phase isn't repeated.
  if (m_curGuideState != S::Finish) SetCurGuideState(S::Fail);
}
