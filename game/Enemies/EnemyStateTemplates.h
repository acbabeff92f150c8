#pragma once
// The state templates the enemy kinds build on: idle, chase, timed and animation-ended hurt, timed
// stun and death. Kinds derive from them to register their own transitions (in the constructor,
// in table order) and pass their constants in. Timers count scaled time, and no template ever
// overwrites a knockback's velocity.
#include <utility>

#include "engine/tween/TweenHandle.h"
#include "game/Enemies/EnemyBaseStunState.h"
#include "game/Enemies/EnemyRunStateBase.h"

// Seconds (or units per second), drawn uniformly with both ends included.
using FloatRange = std::pair<float, float>;

class EnemyIdleState : public EnemyStateBase {
 public:
  EnemyIdleState(FSM<E_CharacterState>* fsm, CharacterBase* owner, FloatRange idleDuration);
  void OnEnter() override;
  void LogicUpdate() override;
  void FirstEnterInit() override {}
  bool IdleOver() const { return m_idleTimer >= m_curIdleDuration; }
  float CurIdleDuration() const { return m_curIdleDuration; }

 protected:
  FloatRange m_idleDurationRange;
  float m_curIdleDuration = 0;
  float m_idleTimer = 0;
};

class EnemyChaseRunState : public EnemyRunStateBase {
 public:
  EnemyChaseRunState(FSM<E_CharacterState>* fsm, CharacterBase* owner, FloatRange moveVelocity);
  // A new speed, kept for one life.
  void RandomVelocity();
  void LogicUpdate() override;
  void FirstEnterInit() override {}

 protected:
  FloatRange m_moveVelocityRange;
};

class EnemyTimedHurtState : public EnemyStateBase {
 public:
  EnemyTimedHurtState(FSM<E_CharacterState>* fsm, CharacterBase* owner, float maxHurtDuration, bool zeroWholeVelocity = false);
  void OnEnter() override;
  void LogicUpdate() override;
  void FirstEnterInit() override {}
  bool HurtOver() const { return m_hurtTimer >= m_maxHurtDuration; }

 protected:
  float m_maxHurtDuration;
  bool m_zeroWholeVelocity;
  float m_hurtTimer = 0;
};

// Ends with the hurt clip's exit event.
class EnemyAnimHurtState : public EnemyStateBase {
 public:
  EnemyAnimHurtState(FSM<E_CharacterState>* fsm, CharacterBase* owner, bool zeroWholeVelocity = false);
  void OnEnter() override;
  void LogicUpdate() override;
  void FirstEnterInit() override {}
  bool HurtOver() const { return AnimState == E_AnimState::Exit; }

 protected:
  bool m_zeroWholeVelocity;
};

class EnemyTimedStunState : public EnemyBaseStunState {
 public:
  EnemyTimedStunState(FSM<E_CharacterState>* fsm, CharacterBase* owner, float minStunTime);
  void OnEnter() override;
  void LogicUpdate() override;
  void FirstEnterInit() override {}
  bool StunOver() const { return m_stunTimer >= c_minStunTime; }
  const float c_minStunTime;

 protected:
  float m_stunTimer = 0;
};

// Waits c_delayDeadTime, then finishes the death at the death clip's next exit event: after a
// 0.3 s fade to transparent for kinds that fade, at once for the others.
class EnemyDeadState : public EnemyStateBase {
 public:
  static constexpr float c_delayDeadTime = 0.1f;
  static constexpr float c_fadeDuration = 0.3f;

  EnemyDeadState(FSM<E_CharacterState>* fsm, CharacterBase* owner, bool fade, bool zeroWholeVelocity = false);
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  void AnimationExitTriggerAction(const std::string& _arg) override;
  void FirstEnterInit() override {}
  bool CanDead() const { return m_canDead; }

 protected:
  bool m_fade;
  bool m_zeroWholeVelocity;
  float m_delayDeadTimer = 0;
  bool m_canDead = false;
  bool m_fading = false;
  vt::TweenHandle m_fadeTween;
};
