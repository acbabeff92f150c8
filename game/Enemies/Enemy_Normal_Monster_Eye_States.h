#pragma once
#include <vector>
// The flying eye's states. The hovering ones (idle, run, telegraph, hurt, stun) keep it at its
// cruising height and let it grow; the three dashes carry its contact attack.
#include <functional>

#include "engine/routine/Routine.h"
#include "game/Enemies/EnemyStateTemplates.h"
#include "game/Enemies/Enemy_Normal_Monster_Eye.h"

namespace EyeStates {
constexpr float c_startYpos = -6.0f;  // the cruising height
}

class Enemy_Normal_Monster_Eye_IdleState : public EnemyIdleState {
 public:
  Enemy_Normal_Monster_Eye_IdleState(FSM<E_CharacterState>* fsm, Enemy_Normal_Monster_Eye* owner);
  void LogicUpdate() override;
};

class Enemy_Normal_Monster_Eye_RunState : public EnemyRunStateBase {
 public:
  static constexpr float c_moveVelocity = 5.0f;
  static constexpr float c_dashAttackXDis = 6.0f;
  static constexpr float c_riseSpeedRatio = 1.5f;
  static constexpr float c_atHeightDis = 0.1f;

  Enemy_Normal_Monster_Eye_RunState(FSM<E_CharacterState>* fsm, Enemy_Normal_Monster_Eye* owner);
  float MoveVelocity() const override { return c_moveVelocity; }
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  void FirstEnterInit() override {}
  bool AtHeight() const { return m_atHeight; }

 private:
  bool CooldownRunning() const;
  Enemy_Normal_Monster_Eye* m_eye;
  bool m_atHeight = false;
};

class Enemy_Normal_Monster_Eye_AttackReadyState : public EnemyStateBase {
 public:
  static constexpr float c_maxAttackReadyDuration = 3.0f;
  static constexpr int c_enterHorizontalDashAttackPercent = 60;
  static constexpr float c_attackReadyCDDuration = 8.0f;
  // The telegraph of the dives: the same wind-up, looking up.
  static constexpr const char* c_diveTelegraphAnim = "attack_ready_dive";

  Enemy_Normal_Monster_Eye_AttackReadyState(FSM<E_CharacterState>* fsm, Enemy_Normal_Monster_Eye* owner);
  bool OnCondition() override;
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  void FirstEnterInit() override {}
  bool Over() const { return m_overFlg; }
  bool HorizontalDrawn() const { return m_horizontal; }
  // Game time from which the next telegraph may start.
  float CooldownTime() const { return m_cdTime; }
  void ClearCooldown() { m_cdTime = 0; }
  // Replays the choice of the pattern: at most 60 of 0..99 is the horizontal dash.
  static bool HorizontalFor(int draw) { return draw <= c_enterHorizontalDashAttackPercent; }

 private:
  float m_timer = 0;
  bool m_overFlg = false;
  bool m_horizontal = true;
  float m_cdTime = 0;
};

class Enemy_Normal_Monster_Eye_HorizontalDashState : public EnemyRunStateBase {
 public:
  static constexpr float c_moveVelocity = 25.0f;
  static constexpr float c_maxDashDuration = 8.0f;
  static constexpr float c_minScreenPosOffset = 0.2f;

  Enemy_Normal_Monster_Eye_HorizontalDashState(FSM<E_CharacterState>* fsm, Enemy_Normal_Monster_Eye* owner);
  float MoveVelocity() const override { return c_moveVelocity; }
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  void FirstEnterInit() override {}
  // Turns the dash around; `wall` shakes the camera and sounds the hit.
  void ChangeDir(bool wall);
  bool Over() const { return m_overFlg; }

 private:
  Enemy_Normal_Monster_Eye* m_eye;
  float m_timer = 0;
  bool m_overFlg = false;
};

class Enemy_Normal_Monster_Eye_VerticalDashState : public EnemyRunStateBase {
 public:
  enum class E_DashPhase { Start = 0, One = 1, Two = 2, End = 3 };
  static constexpr float c_moveVelocity = 25.0f;
  static constexpr float c_checkDisOffset = 0.2f;
  static constexpr float c_phaseTwoXOffset = 0.25f;
  static constexpr int c_maxDashCount = 3;
  static constexpr float c_nextDashWaitDuration = 0.5f;
  static constexpr float m_startYPos = -5.9f;  // the dive floor

  Enemy_Normal_Monster_Eye_VerticalDashState(FSM<E_CharacterState>* fsm, Enemy_Normal_Monster_Eye* owner);
  float MoveVelocity() const override { return c_moveVelocity; }
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  void FirstEnterInit() override {}
  bool Finished() const { return m_curCount >= c_maxDashCount && m_curPhase == E_DashPhase::End; }
  E_DashPhase CurPhase() const { return m_curPhase; }
  int CurCount() const { return m_curCount; }

 private:
  void ResetDashData();
  void StartPhaseOne();
  void StartPhaseTwo();
  // Aims the eye along `dir` (facing and rotation) and sets off at the dive speed.
  void Aim(vt::Vec2 dir);
  void Shake(E_FeedbackSlot slot);
  vt::Routine WaitNextDash();

  Enemy_Normal_Monster_Eye* m_eye;
  vt::Vec2 m_phaseOneStartPos{}, m_phaseOnePos{}, m_phaseOneDir{};
  float m_phaseOneMag = 0;
  vt::Vec2 m_phaseTwoStartPos{}, m_phaseTwoPos{}, m_phaseTwoDir{};
  float m_phaseTwoMag = 0;
  E_DashPhase m_curPhase = E_DashPhase::Start;
  int m_curCount = 0;
  vt::RoutineHandle m_waitNextDashCt;
};

class Enemy_Normal_Monster_Eye_RandomDashState : public EnemyRunStateBase {
 public:
  static constexpr float c_moveVelocity = 35.0f;
  static constexpr float c_randomDashDuration = 6.0f;
  static constexpr float c_minDashAngle = 0, c_maxDashAngle = 60;
  static constexpr float c_screenPosOffset = 0.5f;

  Enemy_Normal_Monster_Eye_RandomDashState(FSM<E_CharacterState>* fsm, Enemy_Normal_Monster_Eye* owner);
  float MoveVelocity() const override { return c_moveVelocity; }
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  void FirstEnterInit() override {}
  bool Over() const { return m_overFlg; }
  vt::Vec2 Direction() const;
  // The bounce off the visible world's edges: the reflected direction (normalised), or `d` when
  // no edge is reached. `min`, `max`: the visible world's corners.
  static vt::Vec2 EdgeBounce(vt::Vec2 pos, vt::Vec2 d, vt::Vec2 min, vt::Vec2 max, bool& bounced);
  // The player's weapon hunts: off a bounce it heads for the nearest of `prey` that lies on the
  // open side of the surface it left (normal `n`); with none there it keeps the reflection
  // `reflected`. Normalised.
  static vt::Vec2 AimAtPrey(vt::Vec2 pos, vt::Vec2 reflected, vt::Vec2 n, const std::vector<vt::Vec2>& prey);

 private:
  void SetDirection(vt::Vec2 d);
  // Where the living characters its contact hurts stand now.
  const std::vector<vt::Vec2>& Prey();
  std::vector<class CharacterBase*> m_found;  // kept between bounces: no allocation in the fight
  std::vector<vt::Vec2> m_prey;
  Enemy_Normal_Monster_Eye* m_eye;
  float m_timer = 0;
  bool m_overFlg = false;
};

class Enemy_Normal_Monster_Eye_HurtState : public EnemyTimedHurtState {
 public:
  static constexpr float c_maxHurtDuration = 0.5f;
  Enemy_Normal_Monster_Eye_HurtState(FSM<E_CharacterState>* fsm, Enemy_Normal_Monster_Eye* owner);
  void LogicUpdate() override;
};

class Enemy_Normal_Monster_Eye_StunState : public EnemyTimedStunState {
 public:
  static constexpr float c_minStunTime = 2.0f;
  Enemy_Normal_Monster_Eye_StunState(FSM<E_CharacterState>* fsm, Enemy_Normal_Monster_Eye* owner);
  void OnEnter() override;
  void LogicUpdate() override;
};

class Enemy_Normal_Monster_Eye_DeadState : public EnemyDeadState {
 public:
  static constexpr const char* c_startDeadTriggerAction = "StartDeadTriggerAction";
  static constexpr const char* c_endDeadTriggerAction = "EndDeadTriggerAction";
  static constexpr float c_deadGravityScale = 5;

  // Run once when the death animation ends (a split's children); cleared by every reset.
  std::function<void()> DeadAnimExitAction;

  Enemy_Normal_Monster_Eye_DeadState(FSM<E_CharacterState>* fsm, Enemy_Normal_Monster_Eye* owner);
  void OnEnter() override;
  void OnExit() override;
  void AnimationTriggerAction(const std::string& _arg) override;
  void AnimationExitTriggerAction(const std::string& _arg) override;

 private:
  Enemy_Normal_Monster_Eye* m_eye;
  bool m_fromRandomDash = false;
};
