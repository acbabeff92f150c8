/*
 * Paces the knight across the map during the Prepare state by feeding its facing direction to the
 * input manager as horizontal input.
 */
#include "game/Player/PrepareGameKnightMove.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/Systems/GameStateMgr.h"
#include "game/Systems/InputMgr.h"
#include "game/Player/Knight_Girls.h"

void PrepareGameKnightMove::Awake() {
  m_mapWidth = 40;
  m_knightGirls = gameObject().GetComponent<Knight_Girls>();
  m_facingDir = vt::Random::Range(0, 2) == 0 ? 1 : -1;
}

void PrepareGameKnightMove::Update() {
  if (GameStateMgr::Instance()->CurGameState() != E_GameState::Prepare || !m_knightGirls) return;
  const float x = m_knightGirls->Position().x;
  // With width 40 and offset 7, turns come at x = 33 and x = -33. XInput isn't written on the
  // turning frame.
  if (m_facingDir == 1 && x >= m_mapWidth - c_XOffset) m_facingDir = -1;
  else if (m_facingDir == -1 && x <= c_XOffset - m_mapWidth) m_facingDir = 1;
  else InputMgr::Instance()->XInput = m_facingDir;
}
