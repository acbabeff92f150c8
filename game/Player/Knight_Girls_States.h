/*
 * Declares the knight's states with their tuning values, each a class that overrides the enter,
 * exit, update and animation hooks it needs. Where a state has inner steps, an enum or a few flags
 * record them, and the transition conditions read those. The string constants are the names that
 * animation events must carry to move a state on. Getters expose progress read-only, while
 * ParrySuc, PerfectDash and StunEnd are public so that code outside a state can push it forward.
 */
#pragma once
// Every state of the knight. Transitions are registered in the constructors, in table order.
#include <string>

#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"
#include "game/Character/CharacterStateBase.h"
#include "game/Character/HitResolution.h"

class Knight_Girls;

// ---- locomotion ----

class Knight_Girls_IdleState : public CharacterGroundedStateBase {
 public:
  Knight_Girls_IdleState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  void OnEnter() override;
  void LogicUpdate() override;
  void FirstEnterInit() override {}
};

// Moves the knight on the ground with a short ramp up to full speed and down again.
class Knight_Girls_RunState : public CharacterGroundedStateBase {
 public:
  static constexpr float c_moveState_MoveStartXVelocity = 0;
  static constexpr float c_moveState_MoveEndXVelocity = 8;
  static constexpr float c_moveState_MoveAccelerateDuration = 0.15f;
  static constexpr float c_moveState_MoveDecelerateDuration = 0.15f;
  static constexpr int c_moveState_MoveAccelerateDurationEase = 8;  // in-cubic
  static constexpr int c_moveState_MoveDecelerateDurationEase = 9;  // out-cubic
  static constexpr float c_runSoundDelay = 0.2f;                     // real seconds

  Knight_Girls_RunState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  void FirstEnterInit() override {}
  float CurXVelocity() const { return m_curXVelocity; }

 private:
  void ResetMoveData();
  void Move();
  vt::Routine DelayRunSound();
  // The tweens write here through a pointer, so they must be killed before anything else sets the
  // value.
  float m_curXVelocity = 0;
  // Only one of the two should run at a time; Move kills one before it starts the other.
  vt::TweenHandle m_moveAccelerateTween, m_moveDeccelerateTween;
  vt::RoutineHandle m_delayMusictoutine;
};

// Covers the rise and the fall in one state and leaves only for a landing.
class Knight_Girls_InAirState : public CharacterStateBase {
 public:
  static constexpr const char* c_yVelocity = "yVelocity";
  // Negative because it is added to the vertical velocity, scaled by delta time.
  static constexpr float c_inAirState_FallMultiplier = -6;
  // A little under the ground speed of 8.
  static constexpr float c_inAirState_MoveXVelocity = 7;

  Knight_Girls_InAirState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  void OnEnter() override;
  void LogicUpdate() override;
  void PhysicsUpdate() override;
  void PlayAnim(const std::string& _animName) override;
  void FirstEnterInit() override {}

 private:
  bool m_isGrounded = false;
  bool m_playingUp = false;
};

// A short pause on touching the ground, which movement input can skip.
class Knight_Girls_LandState : public CharacterGroundedStateBase {
 public:
  Knight_Girls_LandState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  void OnEnter() override;
  void LogicUpdate() override;
  void FirstEnterInit() override {}
};

// ---- the sword combo ----

class Knight_Girls_AttackState : public CharacterStateBase, private HitResolution::Side {
 public:
  static constexpr const char* c_attackActionTriggerName = "AttackActionTrigger";
  static constexpr const char* c_attackStartMoveTriggerName = "AttackMoveStartTrigger";
  static constexpr const char* c_attackStopMoveTriggerName = "AttackMoveStopTrigger";
  // Counted in seconds from leaving the swing, not from the blow.
  static constexpr float c_continueAttackTime = 0.4f;
  static constexpr const char* c_attackLayerMaskName = "Damageable";
  static constexpr int c_clashWindowSteps = 6;

  Knight_Girls_AttackState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  void OnEnter() override;
  void OnExit() override;
  void PlayAnim(const std::string& _animName) override;
  void AnimationTriggerAction(const std::string& _arg) override;
  void FirstEnterInit() override {}

  // Zero when the knight has no character data.
  int AttackMaxCount() const;
  int CurAttackIndex() const { return m_curAttackIndex; }
  vt::Rect GetCurAttackDataRect() const;

 private:
  // The sword's own part of each landing: sparks, the flesh sound, kills scored.
  void GuardMet(CharacterBase& target) override;
  void Landed(const AttackData& attack, const HitResolution::Landing& landing) override;
  // The spark where the swing's box meets the target's hurt box; none without an overlap.
  void CreateAttackEffect(const AttackData& attack, CharacterBase& other);

  vt::Routine AttackLogicRoutine(int index);
  vt::Routine ContinueTimer();
  vt::Routine ClashWindow();
  Knight_Girls* Knight() const;

  // Kept when the state is left, which is how the next swing knows its place in the combo. OnExit
  // advances it and ContinueTimer returns it to 0.
  int m_curAttackIndex = 0;
  // Runs while the knight is outside this state and is stopped on the next entry.
  vt::RoutineHandle m_continueTimer;
  vt::RoutineHandle m_attackTimer;
};

// ---- shield and parry ----

class Knight_Girls_ShieldState : public CharacterStateBase {
 public:
  // The values from 0 to 3 index the clip names in PlayShieldAnim, so the two must change
  // together.
  enum class E_ShieldPhase : int { None = -1, Up = 0, Idle = 1, Bash = 2, Down = 3 };
  // None lasts until the parry window opens, Start covers the window and a bash, and End allows
  // the state to be left.
  enum class E_ParryPhase : int { None = 0, Start = 1, End = 2 };
  static constexpr const char* c_shieldParryStart = "ShieldParryStart";
  static constexpr const char* c_shieldParryEnd = "ShieldParryEnd";
  static constexpr const char* c_shieldUpOver = "ShieldUpOver";
  static constexpr const char* c_shieldDownOver = "ShieldDownOver";
  static constexpr const char* c_shieldParryAttackOver = "ShieldParryAttackOver";

  Knight_Girls_ShieldState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  void PlayAnim(const std::string& _animName) override;
  void AnimationTriggerAction(const std::string& _arg) override;
  void FirstEnterInit() override {}
  // To be called when a blow has been parried: it starts the bash and lets the next raise parry at
  // once.
  void ParrySuc();

  E_ShieldPhase ShieldPhase() const { return m_curShieldPhase; }
  E_ParryPhase ParryPhase() const { return m_curParryPhase; }

 private:
  void PlayShieldAnim(E_ShieldPhase phase);
  void RestartEndParry();
  vt::Routine DelayEndParry();
  E_ShieldPhase m_curShieldPhase = E_ShieldPhase::None;
  E_ParryPhase m_curParryPhase = E_ParryPhase::None;
  bool m_shieldDownAnimOverFlg = false;
  // Set when the lowering clip starts, while the flag above is set when that clip reports its end.
  bool m_shieldDownAnimPlayFlg = false;
  // Carries a parry's success over to the next entry, so it must not be cleared on exit.
  bool m_canContinueParryFlg = false;
  vt::RoutineHandle m_delayEndParryTimer;
};

// ---- dash ----

class Knight_Girls_Dash : public CharacterStateBase {
 public:
  // Counted from the end of a dash, not from its start.
  static constexpr float c_dashCDDuration = 0.25f;
  // A dash lasts at least this many seconds, even against a wall.
  static constexpr float c_dashMinDuration = 0.2f;
  static constexpr float c_dashState_DashVelocity = 14;
  static constexpr float c_perfectDashVelocityRatio = 1.25f;
  static constexpr int c_untargetableAfterSteps = 8;

  Knight_Girls_Dash(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  bool OnCondition() override;
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  void PhysicsUpdate() override;
  void FirstEnterInit() override {}
  void PerfectDash();
  bool IsDashOver() const { return m_isDashOver; }
  bool IsPerfect() const { return m_dashPerfectFlg; }
  float CooldownUntil() const { return m_dashCDTimer; }

 private:
  vt::Routine Untargetable();
  void Trail();
  bool m_isWallFront = false;
  bool m_isDashOver = false;
  float m_dashMinTimer = 0;
  bool m_dashMinFlg = false;
  // The game time from which the next dash is allowed.
  float m_dashCDTimer = 0;
  // Where the last trail shadow was due, or where the dash began.
  float m_lastXPos = 0;
  bool m_dashPerfectFlg = false;
  vt::RoutineHandle m_dashPrefectTimer;
};

// ---- hurt, stun, death ----

class Knight_Girls_HurtState : public CharacterStateBase {
 public:
  static constexpr float c_maxHurtDuration = 0.5f;
  Knight_Girls_HurtState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  void OnEnter() override;
  void LogicUpdate() override;
  void FirstEnterInit() override {}

 private:
  float m_hurtTimer = 0;
  bool m_hurtOver = false;
};

// Passes through three steps: falling, lying dazed for a set time, and getting up.
class Knight_Girls_StunState : public CharacterStateBase {
 public:
  // Start waits for the StunEnter event, Enter runs the timer, and End opens the transitions.
  enum class E_StunState : int { Start = 0, Enter = 1, End = 2 };
  static constexpr float c_maxStunTime = 1.2f;
  static constexpr const char* c_stunEnterAnimStart = "StunEnter";
  static constexpr const char* c_stunEndAnimOver = "StunEnd";

  Knight_Girls_StunState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  void PlayAnim(const std::string& _animName) override;
  void AnimationTriggerAction(const std::string& _arg) override;
  void FirstEnterInit() override {}
  // Ends the daze at once, whatever time is left on the timer.
  void StunEnd();
  E_StunState StunPhase() const { return m_curStunState; }

 private:
  E_StunState m_curStunState = E_StunState::Start;
  float m_stunTimer = 0;
  bool m_stunEndAnimOverFlg = false;
};

// Plays the fall and reports its end once; the way out has to come from elsewhere, since its
// constructor registers no transitions.
class Knight_Girls_DeadState : public CharacterStateBase {
 public:
  static constexpr float c_delayDeadTime = 0.1f;
  Knight_Girls_DeadState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  void AnimationExitTriggerAction(const std::string& _arg) override;
  void FirstEnterInit() override {}
  int EndCalls() const { return m_endCalls; }

 private:
  float m_delayDeadTimer = 0;
  bool m_canDead = false;
  bool m_deathHandled = false;  // one end of the fall per death, however the clip ends or loops
  // Counts across deaths, as OnEnter does not reset it.
  int m_endCalls = 0;
};
