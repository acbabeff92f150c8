#include "game/GameFlow/GameManager.h"

#include "engine/core/Time.h"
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
