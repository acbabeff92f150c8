/*
 * Wires the skeleton's states together; the behaviour itself comes from the base classes, and
 * these constructors supply durations, speeds and exit conditions. Idle and run lead to an attack
 * when the player is in reach, and each swing returns to idle for a rest. Stun goes back to
 * attacking or running, hurt to idle.
 */
#include "game/Enemies/Enemy_Normal_Monster_Skeleton_States.h"

Enemy_Normal_Monster_Skeleton_IdleState::Enemy_Normal_Monster_Skeleton_IdleState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : EnemyIdleState(fsm, owner, c_idleDurationRange) {
  // Once the rest is over, a player in reach is attacked straight away; the next condition covers
  // one who must first be approached.
  AddStateChangeCondition([this] { return CanAttack() && IdleOver(); }, E_CharacterState::ATTACK_MELEE);
  AddStateChangeCondition([this] { return PlayerStateNormal() && IdleOver(); }, E_CharacterState::RUN);
}

Enemy_Normal_Monster_Skeleton_RunState::Enemy_Normal_Monster_Skeleton_RunState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : EnemyChaseRunState(fsm, owner, c_moveVelocityRange) {
  AddStateChangeCondition([] { return !PlayerStateNormal(); }, E_CharacterState::IDLE);
  AddStateChangeCondition([this] { return CanAttack(); }, E_CharacterState::ATTACK_MELEE);
}

Enemy_Normal_Monster_Skeleton_AttackState::Enemy_Normal_Monster_Skeleton_AttackState(FSM<E_CharacterState>* fsm,
                                                                                     CharacterBase* owner)
    : EnemyBaseAttackState(fsm, owner) {
  // Unlike a chained combo, every swing ends in idle. That rest lasts at most 1.5 seconds, less
  // than the 3 that ContinueAttackTime returns.
  AddStateChangeCondition([this] { return AnimState == E_AnimState::Exit; }, E_CharacterState::IDLE);
}

vt::LayerMask Enemy_Normal_Monster_Skeleton_AttackState::TargetLayerMask() const { return vt::Layers::GetMask({"Damageable"}); }

Enemy_Normal_Monster_Skeleton_StunState::Enemy_Normal_Monster_Skeleton_StunState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : EnemyTimedStunState(fsm, owner, c_stunTime) {
  AddStateChangeCondition([this] { return CanAttack() && StunOver(); }, E_CharacterState::ATTACK_MELEE);
  // Also true whenever the condition above is, so it comes second and serves as the fallback.
  AddStateChangeCondition([this] { return StunOver(); }, E_CharacterState::RUN);
}

Enemy_Normal_Monster_Skeleton_HurtState::Enemy_Normal_Monster_Skeleton_HurtState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : EnemyAnimHurtState(fsm, owner, true) {
  AddStateChangeCondition([this] { return HurtOver(); }, E_CharacterState::IDLE);
}
