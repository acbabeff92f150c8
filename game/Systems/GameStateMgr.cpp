/*
 * Turns the two state enums into fixed text. Neither switch has a default, so a compiler can warn
 * about an unhandled enumerator; values outside the enum give "?".
 */
#include "game/Systems/GameStateMgr.h"

const char* ToString(E_GameState s) {
  switch (s) {
    case E_GameState::Prepare: return "Prepare";
    case E_GameState::Start: return "Start";
    case E_GameState::Run: return "Run";
    case E_GameState::Pause: return "Pause";
    case E_GameState::End: return "End";
  }
  return "?";
}

const char* ToString(E_PlayerState s) {
  switch (s) {
    case E_PlayerState::Normal: return "Normal";
    case E_PlayerState::Down: return "Down";
    case E_PlayerState::Dead: return "Dead";
  }
  return "?";
}
