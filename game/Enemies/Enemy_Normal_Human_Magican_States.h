/*
 * Declares the magican's states together with the numbers that tune them. Each class takes its
 * common behaviour from an enemy base state and adds its own transitions, wired in the
 * constructor. The flee, the staff blow and the volley also carry data across entries, which the
 * character clears through ClearCooldown and ResetCount when it is reset.
 */
#pragma once
// Every state of the magican, each with its transitions in table order. Cooldowns are kept as the
// game time before which a state may not be entered.
#include "game/Enemies/EnemyBaseAttackState.h"
#include "game/Enemies/EnemyStateTemplates.h"

// A forward declaration is enough, as this header names the magican only through a pointer.
class Enemy_Normal_Human_Magican;

class Enemy_Normal_Human_Magican_IdleState : public EnemyIdleState {
 public:
  // Seconds; the base idle state is given this range for the length of the pause.
  static constexpr FloatRange c_idleDurationRange{2, 4};
  Enemy_Normal_Human_Magican_IdleState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
};

class Enemy_Normal_Human_Magican_WalkState : public EnemyRunStateBase {
 public:
  // Lies wholly below the flee's range of 8 to 12, so even the slowest flee outruns the fastest
  // walk.
  static constexpr FloatRange c_moveVelocityRange{4, 7};
  static constexpr float c_rangeAttackXDis = 12.0f;
  Enemy_Normal_Human_Magican_WalkState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  void RandomVelocity();
  void LogicUpdate() override;
  void FirstEnterInit() override {}
};

// The flee: runs away from the knight while it is within 12 units.
class Enemy_Normal_Human_Magican_RunState : public EnemyRunStateBase {
 public:
  static constexpr FloatRange c_moveVelocityRange{8, 12};
  // Equal to the walk's firing distance, and the two should change together: at 12 units or less
  // the walk may fire, and beyond 12 the flee hands back to the walk.
  static constexpr float c_rangeAttackXDis = 12.0f;
  static constexpr float c_maxRunDuration = 3.0f;
  static constexpr float c_runCDDuration = 5.0f;
  Enemy_Normal_Human_Magican_RunState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  void RandomVelocity();
  // Zero is a time already past, so the condition holds at once.
  void ClearCooldown() { m_runCDTimer = 0; }
  bool OnCondition() override;
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  void FirstEnterInit() override {}
  bool RunOver() const { return m_runOverFlg; }

 private:
  // Counts up from 0 on each entry to c_maxRunDuration; it is elapsed time, not a limit.
  float m_maxRunTimer = 0;
  bool m_runOverFlg = false;
  // An absolute game time, unlike m_maxRunTimer above: the flee may start once the clock reaches
  // it.
  float m_runCDTimer = 0;
};

class Enemy_Normal_Human_Magican_MeleeAttackState : public EnemyBaseAttackState {
 public:
  static constexpr float c_meleeAttackCDDuration = 1.5f;
  Enemy_Normal_Human_Magican_MeleeAttackState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  float ContinueAttackTime() const override { return 3; }
  vt::LayerMask TargetLayerMask() const override;
  void ClearCooldown() { m_meleeCDTimer = 0; }
  bool OnCondition() override;
  void EnterAction() override;
  void ExitAction() override;

 private:
  float m_meleeCDTimer = 0;
};

// The volley: one bolt per "RangeAttackTrigger", two shots per volley.
class Enemy_Normal_Human_Magican_RangeAttackState : public EnemyStateBase {
 public:
  // Has to match the argument of the animation event exactly, for without a match no bolt is
  // fired.
  static constexpr const char* c_rangeAttackTrigger = "RangeAttackTrigger";
  static constexpr int c_maxRangeAttackCount = 2;
  Enemy_Normal_Human_Magican_RangeAttackState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  // The volley sets its own near distance of 3 units, which decides whether it ends in a flee.
  float GetMinDisWithPlayer() const override { return 3; }
  void OnEnter() override;
  void LogicUpdate() override;
  void AnimationTriggerAction(const std::string& _arg) override;
  void FirstEnterInit() override {}
  void ResetCount() { m_curRangeAttackCount = 0; }
  int CurRangeAttackCount() const { return m_curRangeAttackCount; }

 private:
  void Fire();
  Enemy_Normal_Human_Magican* Mage() const;
  // Shots fired in the current volley; it outlives the re-entry between the first shot and the
  // second.
  int m_curRangeAttackCount = 0;
};

class Enemy_Normal_Human_Magican_StunState : public EnemyTimedStunState {
 public:
  static constexpr float c_minStunTime = 2.5f;
  Enemy_Normal_Human_Magican_StunState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
};

class Enemy_Normal_Human_Magican_HurtState : public EnemyTimedHurtState {
 public:
  // Seconds before the magican may leave the hurt state, and its only exit is the flee.
  static constexpr float c_maxHurtDuration = 0.8f;
  Enemy_Normal_Human_Magican_HurtState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
};
