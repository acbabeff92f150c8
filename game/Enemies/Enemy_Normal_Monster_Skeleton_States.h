#pragma once
// Every state of the skeleton, each with its transitions in table order.
#include "game/Enemies/EnemyBaseAttackState.h"
#include "game/Enemies/EnemyStateTemplates.h"

class Enemy_Normal_Monster_Skeleton_IdleState : public EnemyIdleState {
 public:
  static constexpr FloatRange c_idleDurationRange{0.5f, 1.5f};
  Enemy_Normal_Monster_Skeleton_IdleState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
};

// Closes in further than the idle skeleton before it swings: its reach has no offset.
class Enemy_Normal_Monster_Skeleton_RunState : public EnemyChaseRunState {
 public:
  static constexpr FloatRange c_moveVelocityRange{4, 8};
  Enemy_Normal_Monster_Skeleton_RunState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  float GetAttackXDisOffset() const override { return 0; }
};

class Enemy_Normal_Monster_Skeleton_AttackState : public EnemyBaseAttackState {
 public:
  Enemy_Normal_Monster_Skeleton_AttackState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  float ContinueAttackTime() const override { return 3; }
  vt::LayerMask TargetLayerMask() const override;
};

class Enemy_Normal_Monster_Skeleton_StunState : public EnemyTimedStunState {
 public:
  static constexpr float c_stunTime = 2.5f;
  Enemy_Normal_Monster_Skeleton_StunState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
};

class Enemy_Normal_Monster_Skeleton_HurtState : public EnemyAnimHurtState {
 public:
  Enemy_Normal_Monster_Skeleton_HurtState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
};
