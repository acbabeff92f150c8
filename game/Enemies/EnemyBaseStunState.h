#pragma once
// Base of the enemy stun states: tells the stun mark (and anyone else) when the enemy goes down
// and gets up.
#include "game/Enemies/EnemyStateBase.h"

class EnemyBaseStunState : public EnemyStateBase {
 public:
  EnemyBaseStunState(FSM<E_CharacterState>* fsm, CharacterBase* owner) : EnemyStateBase(fsm, owner, "stun") {}
  void OnEnter() override {
    EnemyStateBase::OnEnter();
    m_Owner->OnStunEvent(true);
  }
  void OnExit() override {
    EnemyStateBase::OnExit();
    m_Owner->OnStunEvent(false);
  }
};
