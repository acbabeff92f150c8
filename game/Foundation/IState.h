#pragma once
#include "game/Foundation/ICharacterStateBase.h"

// The contract of a state object driven by FSM<T>.
class IState : public ICharacterStateBase {
 public:
  virtual bool Condition() = 0;  // may the state be entered now
  virtual void Enter() = 0;
  virtual void Update() = 0;       // once per rendered frame while current
  virtual void FixedUpdate() = 0;  // once per physics step while current
  virtual void OnDrawGizmos() = 0;
  virtual void OnGUI() = 0;
  virtual void Exit() = 0;
};
