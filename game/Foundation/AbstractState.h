#pragma once
// Generic base of a state: knows its machine and its owner and forwards the IState members to
// overridable hooks.
#include "game/Foundation/FSM.h"

template <class TStateId, class TTarget>
class AbstractState : public IState {
 public:
  AbstractState(FSM<TStateId>* fsm, TTarget* owner) : m_FSM(fsm), m_Owner(owner) {}

  bool Condition() final { return OnCondition(); }
  void Enter() final { OnEnter(); }
  void Update() final { OnUpdate(); }
  void FixedUpdate() final { OnFixedUpdate(); }
  void Exit() final { OnExit(); }
  void OnDrawGizmos() override {}
  void OnGUI() override {}

  virtual bool OnCondition() { return true; }
  virtual void OnEnter() {}
  virtual void OnUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnExit() {}
  virtual void LogicUpdate() = 0;
  virtual void PhysicsUpdate() = 0;
  virtual void CheckChangeStateUpdate() = 0;

 protected:
  FSM<TStateId>* m_FSM;
  TTarget* m_Owner;
};
