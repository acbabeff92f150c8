#pragma once
// The states of the charging kinds. Resting states switch the contact attack off on entry and
// back on when they are left, so an idle, hurt, stunned or dying charger is harmless.
#include "game/Enemies/EnemyChargerBase.h"
#include "game/Enemies/EnemyStateTemplates.h"

// The last c_windUpDuration of the rest is the wind-up: the kind turns to the knight, takes its
// crouch and makes its charge sound. The charge waits for a whole wind-up: one cut short by the
// knight going down starts again once the knight is up.
class EnemyChargerIdleState : public EnemyIdleState {
 public:
  EnemyChargerIdleState(FSM<E_CharacterState>* fsm, EnemyChargerBase* owner);
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  bool WindingUp() const { return m_windingUp; }
  bool WindUpOver() const { return m_windingUp && m_windUpTimer >= EnemyChargerBase::c_windUpDuration; }

 private:
  EnemyChargerBase* m_charger;
  bool m_windingUp = false;
  float m_windUpTimer = 0;
};

// Charges the way it faced on entry and never turns by itself. Once it has had the knight behind
// it for a drawn wait, the charge is over. A charge that does not come out of a rest (its first
// one after a spawn, after a hurt or a stun) opens on a wind-up of its own, like the one at the end
// of a rest: the kind stands facing the knight in its crouch, harmless, then goes.
class EnemyChargerRunState : public EnemyRunStateBase {
 public:
  EnemyChargerRunState(FSM<E_CharacterState>* fsm, EnemyChargerBase* owner);
  void RandomVelocity();
  void OnEnter() override;
  void LogicUpdate() override;
  void FirstEnterInit() override {}
  bool WaitOver() const { return m_waitOverFlg; }
  bool WindingUp() const { return m_windingUp; }

 private:
  float DrawWait() const;
  void StartCharge();
  EnemyChargerBase* m_charger;
  bool m_windingUp = false;
  bool m_windUpCueShown = false;
  float m_windUpTimer = 0;
  bool m_waitOverFlg = false;
  bool m_waitingFlg = false;
  float m_waitTimer = 0;
  float m_curWaitDuration = 0;
};

class EnemyChargerHurtState : public EnemyTimedHurtState {
 public:
  EnemyChargerHurtState(FSM<E_CharacterState>* fsm, EnemyChargerBase* owner);
  void OnEnter() override;
  void OnExit() override;
};

class EnemyChargerStunState : public EnemyTimedStunState {
 public:
  EnemyChargerStunState(FSM<E_CharacterState>* fsm, EnemyChargerBase* owner);
  void OnEnter() override;
  void OnExit() override;
};

class EnemyChargerDeadState : public EnemyDeadState {
 public:
  EnemyChargerDeadState(FSM<E_CharacterState>* fsm, EnemyChargerBase* owner, bool fade, bool zeroWholeVelocity);
  void OnEnter() override;
  void OnExit() override;
};
