#pragma once
// The two global state values every frame consults, and the one-revive flag of the run.
#include "engine/core/Event.h"
#include "game/Foundation/NormalSingleTon.h"
#include "game/Systems/E_GameState.h"
#include "game/Systems/E_PlayerState.h"

class GameStateMgr : public NormalSingleTon<GameStateMgr> {
 public:
  E_GameState CurGameState() const { return m_gameState; }
  void SetCurGameState(E_GameState s) { m_gameState = s; }
  E_PlayerState CurPlayerState() const { return m_playerState; }
  void SetCurPlayerState(E_PlayerState s) { m_playerState = s; }
  bool IsRevive() const { return m_isRevive; }
  void SetIsRevive(bool v) { m_isRevive = v; }

  void Init() { Set(false, E_GameState::Prepare, E_PlayerState::Normal); }
  void PrepareGame() { Set(false, E_GameState::Prepare, E_PlayerState::Normal); }
  void StartGame() { Set(false, E_GameState::Run, E_PlayerState::Normal); }
  void PauseGame() { m_gameState = E_GameState::Pause; }
  void UnPauseGame() { m_gameState = E_GameState::Run; }
  // The world of the previous run is being cleared (restart or back to the title): whatever it
  // left flying or lying (bolts, pickups) removes itself, so nothing carries over or hurts the
  // knight on the start screen. The run raises it; what lives in the world listens.
  vt::Event<> OnClearRunWorld;

  void EndGame() {
    m_gameState = E_GameState::End;
    m_playerState = E_PlayerState::Dead;
  }

 private:
  void Set(bool revive, E_GameState g, E_PlayerState p) {
    m_isRevive = revive;
    m_gameState = g;
    m_playerState = p;
  }
  E_GameState m_gameState = E_GameState::Prepare;
  E_PlayerState m_playerState = E_PlayerState::Normal;
  bool m_isRevive = false;
};

const char* ToString(E_GameState s);
const char* ToString(E_PlayerState s);
