/*
 * Declares the state base that ties a character's components, its animation and its transitions
 * together, and the grounded variant built on it. Derived states supply FirstEnterInit and usually
 * override the logic and physics hooks, while the base decides when those run. Transitions and
 * their before and after actions are keyed by target state and are filled in by the derived
 * classes or from outside.
 */
#pragma once
// Base of every character state: component shortcuts, the state's animation on entry, the
// animation's progress through its three events, and the ordered transitions checked every frame.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/Character/CharacterBase.h"
#include "game/Character/StateConditionData.h"
#include "game/Foundation/AbstractState.h"

class CharacterStateBase : public AbstractState<E_CharacterState, CharacterBase> {
 public:
  CharacterStateBase(FSM<E_CharacterState>* fsm, CharacterBase* owner, std::string animName);

  // Reset to None on each entry, then set by the three animation event handlers below.
  E_AnimState AnimState = E_AnimState::None;
  FSM<E_CharacterState>* Fsm() const { return m_FSM; }
  const std::string& AnimName() const { return m_aninName; }

  void AddStateChangeCondition(std::function<bool()> _condition, E_CharacterState _state);
  void AddStateChangeCondition(std::function<bool()> _condition, E_CharacterState _state, int _order);
  void AddBeforeChangeStateAction(E_CharacterState _state, std::function<void()> _action);
  void AddAfterChangeStateAction(E_CharacterState _state, std::function<void()> _action);
  void SetTargetStateEnterOrder(E_CharacterState _state, int _order);
  const std::vector<StateConditionData>& Transitions() const { return m_stateMap; }

  void OnEnter() override;
  void OnExit() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void LogicUpdate() override {}
  void PhysicsUpdate() override {}
  void CheckChangeStateUpdate() override;
  void AnimationEnterTriggerAction(const std::string& _arg) override;
  void AnimationTriggerAction(const std::string& _arg) override;
  void AnimationExitTriggerAction(const std::string& _arg) override;

  virtual void PlayAnim(const std::string& _animName);
  // Runs once per state object, at the start of its first OnEnter, before the physics reading and
  // the animation.
  virtual void FirstEnterInit() = 0;

 protected:
  // Guards the update calls, so a state that is no longer active neither runs its logic nor
  // changes state.
  bool IsCurrent() const { return m_FSM && m_FSM->CurrentState() == this; }

  // Kept sorted by descending order; the check walks it front to back, so position is priority.
  std::vector<StateConditionData> m_stateMap;
  std::map<E_CharacterState, std::function<void()>> m_beforeChangeActionDic;
  std::map<E_CharacterState, std::function<void()>> m_afterChangeActionDic;
  std::string m_aninName;
  bool m_isFirstEnter = true;
  // The component pointers are read from the owner once, in the constructor, so the owner needs
  // its components before its states are built. A missing one stays null and has to be tested
  // before use.
  MoveComponent* m_moveComponent = nullptr;
  CollisionCheckComponent* m_collCheckComponent = nullptr;
  RenderComponent* m_renderComponent = nullptr;
  AudioComponent* m_audioComponent = nullptr;
};

// Shared transitions of the grounded knight states: fall, attack, shield, dash.
class CharacterGroundedStateBase : public CharacterStateBase {
 public:
  CharacterGroundedStateBase(FSM<E_CharacterState>* fsm, CharacterBase* owner, std::string animName);
  void PhysicsUpdate() override;

 protected:
  // As of the last PhysicsUpdate. An override that does not call the grounded version leaves it
  // stale.
  bool m_isGround = false;
};
