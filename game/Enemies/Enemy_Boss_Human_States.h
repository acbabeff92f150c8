#pragma once
// Every state of the shield-bearing boss, each with its transitions in table order.
#include "engine/core/Object.h"
#include "game/Enemies/EnemyBaseAttackState.h"
#include "game/Enemies/EnemyStateTemplates.h"

// Whether a 0..99 draw raises the shield: at or below the percent (40 gives 41 chances in 100).
constexpr bool HumanShieldDrawSucceeds(int draw, int percent) { return draw <= percent; }

class Enemy_Boss_Human_IdleState : public EnemyIdleState {
 public:
  static constexpr FloatRange c_idleDurationRange{1, 4};
  Enemy_Boss_Human_IdleState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
};

// Closes in, but backs off (facing the knight) once per visit when the knight comes too close.
class Enemy_Boss_Human_RunState : public EnemyChaseRunState {
 public:
  static constexpr FloatRange c_moveVelocityRange{4, 7};
  Enemy_Boss_Human_RunState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  void LogicUpdate() override;
};

class Enemy_Boss_Human_AttackState : public EnemyBaseAttackState {
 public:
  static constexpr int c_enterShieldStatePercent = 40;
  Enemy_Boss_Human_AttackState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  float ContinueAttackTime() const override { return 3; }
  // The greatsword reaches far: the combo goes on from further than it starts.
  float GetAttackXDisOffset() const override { return 4; }
  vt::LayerMask TargetLayerMask() const override;
  void EnterAction() override;
  bool EnterShieldStateFlg() const { return m_enterShieldStateFlg; }
  // Replaces this entry's draw (tests of the threshold).
  void SetShieldDraw(int draw) { m_enterShieldStateFlg = HumanShieldDrawSucceeds(draw, c_enterShieldStatePercent); }

 private:
  bool m_enterShieldStateFlg = false;
};

class Enemy_Boss_Human_StunState : public EnemyTimedStunState {
 public:
  static constexpr float c_minStunTime = 3.0f;
  static constexpr int c_enterShieldStatePercent = 50;
  Enemy_Boss_Human_StunState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  void OnEnter() override;
  void LogicUpdate() override;
  bool StunOverFlg() const { return m_stunOverFlg; }
  float StunLeft() const { return m_stunOverFlg ? 0.0f : c_minStunTime - m_stunTimer; }
  bool EnterShieldStateFlg() const { return m_enterShieldStateFlg; }
  void SetShieldDraw(int draw) { m_enterShieldStateFlg = HumanShieldDrawSucceeds(draw, c_enterShieldStatePercent); }

 private:
  bool m_stunOverFlg = false;
  bool m_enterShieldStateFlg = false;
};

class Enemy_Boss_Human_HurtState : public EnemyAnimHurtState {
 public:
  Enemy_Boss_Human_HurtState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
};

class Enemy_Boss_Human_DeadState : public EnemyDeadState {
 public:
  static constexpr float c_delayDeadTime = 0.1f;
  Enemy_Boss_Human_DeadState(FSM<E_CharacterState>* fsm, CharacterBase* owner) : EnemyDeadState(fsm, owner, true) {}
};

// The raised shield. It blocks from the first event of "shield_up" on, parries inside that clip's
// window, answers a parry with a bash on real time (through bullet time, never through a pause),
// and lowers only once the window has closed and no bash plays. It does not turn: a knight
// behind it wears the shield down three times as fast.
class Enemy_Boss_Human_ShieldState : public EnemyStateBase {
 public:
  enum class E_ShieldPhase : int { None = -1, Up = 0, Idle = 1, Bash = 2, Down = 3 };
  enum class E_ParryPhase : int { None = 0, Start = 1, End = 2 };

  static constexpr FloatRange c_shieldDurationRange{3, 9};
  static constexpr float c_shieldNoFacingPlayerSpeed = 3.0f;
  static constexpr const char* c_shieldParryStart = "ShieldParryStart";
  static constexpr const char* c_shieldParryEnd = "ShieldParryEnd";
  static constexpr const char* c_shieldUpOver = "ShieldUpOver";
  static constexpr const char* c_shieldParryAttackOver = "ShieldParryAttackOver";
  static constexpr int c_delayEndParrySteps = 3;

  Enemy_Boss_Human_ShieldState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  void PlayAnim(const std::string& _animName) override;
  void AnimationTriggerAction(const std::string& _arg) override;
  void FirstEnterInit() override {}
  void ParrySuc();

  E_ShieldPhase CurShieldPhase() const { return m_curShieldPhase; }
  E_ParryPhase CurParryPhase() const { return m_curParryPhase; }
  float CurShieldDuration() const { return m_curShieldDuation; }
  float CurShieldTimer() const { return m_curShieldTimer; }
  bool ShieldOver() const { return m_curShieldOverFlg; }

 private:
  void PlayShieldAnim(E_ShieldPhase phase);
  void RestartEndParry();
  vt::Routine DelayEndParry();
  // The bash keeps real time unless the game is paused; everything else keeps game time.
  void FollowBashClock(bool bashing);

  E_ShieldPhase m_curShieldPhase = E_ShieldPhase::None;
  E_ParryPhase m_curParryPhase = E_ParryPhase::None;
  float m_curShieldDuation = 0;
  float m_curShieldTimer = 0;
  bool m_curShieldOverFlg = false;
  vt::RoutineHandle m_delayEndParryTimer;
};
