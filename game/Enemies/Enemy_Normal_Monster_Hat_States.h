#pragma once
// Every state of the hat, each with its transitions in table order.
#include "game/Enemies/EnemyBaseAttackState.h"
#include "game/Enemies/EnemyStateTemplates.h"

class Enemy_Normal_Monster_Hat_IdleState : public EnemyIdleState {
 public:
  static constexpr FloatRange c_idleDurationRange{3, 6};
  Enemy_Normal_Monster_Hat_IdleState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
};

// Keeps its distance: backs off inside 4 units, holds inside its long reach, closes in otherwise.
class Enemy_Normal_Monster_Hat_RunState : public EnemyChaseRunState {
 public:
  static constexpr FloatRange c_moveVelocityRange{7, 12};
  Enemy_Normal_Monster_Hat_RunState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  float GetAttackXDisOffset() const override { return 6; }
  float GetMinDisWithPlayer() const override { return 4; }
  void LogicUpdate() override;
};

// The telegraph before a combo; at most one every c_attackReadyCDDuration seconds.
class Enemy_Normal_Monster_Hat_AttackReadyState : public EnemyStateBase {
 public:
  static constexpr FloatRange s_attackReadyDuration{0.8f, 2.5f};
  static constexpr float c_attackReadyCDDuration = 6.0f;
  Enemy_Normal_Monster_Hat_AttackReadyState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  bool OnCondition() override;
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  void FirstEnterInit() override {}
  void ClearCooldown() { m_attackReadyCDTimer = 0; }
  bool AttackReadyOver() const { return m_attackReadyOverFlg; }

 private:
  float m_curAttackReadyDuration = 0;
  float m_attackReadyTimer = 0;
  bool m_attackReadyOverFlg = false;
  float m_attackReadyCDTimer = 0;
};

class Enemy_Normal_Monster_Hat_AttackState : public EnemyBaseAttackState {
 public:
  Enemy_Normal_Monster_Hat_AttackState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  float ContinueAttackTime() const override { return 3; }
  vt::LayerMask TargetLayerMask() const override;
  void EnterAction() override;
};

// The shielded block: untargetable while it settles, then frozen in x, heavy, and part of the
// ground once it stands still on it. Every blow adds stun time.
class Enemy_Normal_Monster_Hat_StunState : public EnemyBaseStunState {
 public:
  static constexpr float c_minStunTime = 3.0f;
  static constexpr float c_hurtAddStunTime = 1.0f;
  static constexpr float c_maxHurtAddStunTime = 3.0f;
  static constexpr float c_checkSetRigDuration = 0.1f;

  Enemy_Normal_Monster_Hat_StunState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  void PhysicsUpdate() override;
  void FirstEnterInit() override {}
  void AddStunTime();
  bool StunOver() const { return m_stunOverFlg; }
  float AddedStunTime() const { return m_addStunTime; }
  bool IsFrozen() const { return m_isSetRgConstFlg; }

 private:
  float m_stunTimer = 0;
  bool m_stunOverFlg = false;
  float m_addStunTime = 0;
  float m_checkSetRigTime = 0;
  bool m_checkSetRigFlg = false;
  bool m_isSetRgConstFlg = false;
  bool isGrounded = false;
};

class Enemy_Normal_Monster_Hat_HurtState : public EnemyTimedHurtState {
 public:
  static constexpr float c_maxHurtDuration = 1.0f;
  Enemy_Normal_Monster_Hat_HurtState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
};
