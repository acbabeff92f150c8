#include "game/GameFlow/GameManager.h"

#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "game/Foundation/EventLog.h"
#include "game/GameFlow/EnemyCreateMgr.h"
#include "game/GameFlow/GameStateMgr.h"
#include "game/GameFlow/NoviceGuideMgr.h"

namespace {
bool Guiding() {
  NoviceGuideMgr* g = NoviceGuideMgr::Instance();
  return g && g->IsNoviceGuiding();
}
}  // namespace

void GameManager::Awake() {
  MonoSingleTon<GameManager>::Awake();
  m_knightDeadCount = 0;
  vt::Haptics::SetEnabled(IsOnVibration());
}

void GameManager::SetCurKills(int v) {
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
}

void GameManager::Update() {
  if (GameStateMgr::Instance()->CurGameState() == E_GameState::Run && !Guiding()) m_curTime += vt::Time::deltaTime();
}

void GameManager::AddKillEnemyScore(E_EnemyType type) {
  const auto& table = EnemyCreateMgr::EnemyScoreDic();
  auto it = table.find(type);
  if (EventLog::Enabled()) EventLog::Record("kill", {{"enemy", ToString(type)}, {"credited", it != table.end()}});
  if (it == table.end()) return;
  SetCurScore(m_curScore + it->second.first);
  SetCurKills(m_curKills + 1);
}

void GameManager::AdOrEndGame() {
  ++m_knightDeadCount;
  if (EventLog::Enabled()) EventLog::Record("adOrEndGame", {{"deaths", m_knightDeadCount}});
  // The revive offer and the end panel arrive with the run screens; until then a death ends the run.
  EndGame();
}

void GameManager::EndGame() {
  GameStateMgr::Instance()->EndGame();
  SetBestPhase(EnemyCreateMgr::Instance()->CurPhase());
  SetBestScore(m_curScore);
  SetBestKill(m_curKills);
  SetBestTime(static_cast<int>(m_curTime));  // whole seconds, toward zero
}
