#pragma once
// Every state of the minotaur, each with its transitions in table order.
#include "game/Enemies/EnemyBaseAttackState.h"
#include "game/Enemies/EnemyStateTemplates.h"
#include "game/Enemies/Enemy_Boss_Minotaur.h"

class Enemy_Boss_Minotaur_IdleState : public EnemyIdleState {
 public:
  static constexpr FloatRange c_idleDurationRange{1, 2};
  Enemy_Boss_Minotaur_IdleState(FSM<E_CharacterState>* fsm, Enemy_Boss_Minotaur* owner);
  float GetAttackXDisOffset() const override { return 4; }
  float GetMinDisWithPlayer() const override { return 4; }
};

class Enemy_Boss_Minotaur_RunState : public EnemyChaseRunState {
 public:
  static constexpr FloatRange c_moveVelocityRange{4, 8};
  Enemy_Boss_Minotaur_RunState(FSM<E_CharacterState>* fsm, Enemy_Boss_Minotaur* owner);
  float GetAttackXDisOffset() const override { return 4; }
  float GetMinDisWithPlayer() const override { return 4; }
};

// The telegraph: it faces the knight, lowers its horns and paws the ground, then swings or
// charges. At most one per 5 s of game time after the last one ended.
class Enemy_Boss_Minotaur_AttackReadyState : public EnemyStateBase {
 public:
  static constexpr FloatRange s_attackReadyDurationRange{2, 3};
  static constexpr float c_forceEnterToDashStateReadyDuration = 1.0f;
  static constexpr int c_enterHorizontalDashAttackPercent = 30;
  static constexpr float c_attackReadyCDDuration = 5.0f;
  static constexpr const char* c_readySound = "enemy_boss_minotaur_ready";

  Enemy_Boss_Minotaur_AttackReadyState(FSM<E_CharacterState>* fsm, Enemy_Boss_Minotaur* owner);
  bool OnCondition() override;
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  void FirstEnterInit() override {}

  // Set by the stun's end: the next telegraph is short and always leads to a charge.
  bool ForceEnterToDashState = false;
  bool Over() const { return m_attackReadyOverFlg; }
  bool DashDrawn() const { return m_enterHorizontalDashAttack; }
  float CurReadyDuration() const { return m_curReadyDuration; }
  // Game time from which the next telegraph may start.
  float CooldownTime() const { return m_attackReadyCDTimer; }
  void ClearCooldown() { m_attackReadyCDTimer = 0; }
  void SetCooldownTime(float time) { m_attackReadyCDTimer = time; }
  // A draw of 0..99 at most 30 is a charge (31 in 100).
  static bool DashFor(int draw) { return draw <= c_enterHorizontalDashAttackPercent; }

 private:
  float m_attackReadyTimer = 0;
  bool m_attackReadyOverFlg = false;
  bool m_enterHorizontalDashAttack = false;
  float m_attackReadyCDTimer = 0;
  float m_curReadyDuration = 0;
};

// A charge at 20 u/s towards where the knight stood at its start, for 2.5 s or until a wall;
// the contact attack is on throughout and knockbacks do not slow it.
class Enemy_Boss_Minotaur_DashState : public EnemyRunStateBase {
 public:
  static constexpr float c_moveVelocity = 20.0f;
  static constexpr float c_dashDuration = 2.5f;
  static constexpr int c_continueDashPercent = 50;

  Enemy_Boss_Minotaur_DashState(FSM<E_CharacterState>* fsm, Enemy_Boss_Minotaur* owner);
  float MoveVelocity() const override { return c_moveVelocity; }
  void OnEnter() override;
  void OnExit() override;
  void LogicUpdate() override;
  void PhysicsUpdate() override;
  void FirstEnterInit() override {}
  bool Over() const { return m_dashOverFlg; }
  bool ContinueDrawn() const { return m_continueDashFlg; }
  // A draw of 0..99 at most 50 chains another charge (51 in 100).
  static bool ContinueFor(int draw) { return draw <= c_continueDashPercent; }
  bool IsWallFront = false;

 private:
  Enemy_Boss_Minotaur* m_minotaur;
  float m_dashTimer = 0;
  bool m_dashOverFlg = false;
  bool m_continueDashFlg = false;
};

// The two-step axe combo. Step 1 strikes twice: once with entry 1 and, after the clip's
// "AddAttackIndex", once with entry 2.
class Enemy_Boss_Minotaur_AttackState : public EnemyBaseAttackState {
 public:
  static constexpr const char* c_addAttackIndexTrigger = "AddAttackIndex";
  Enemy_Boss_Minotaur_AttackState(FSM<E_CharacterState>* fsm, Enemy_Boss_Minotaur* owner);
  float ContinueAttackTime() const override { return 6; }
  float GetAttackXDisOffset() const override { return 4; }
  int AttackMaxCount() const override { return 2; }
  vt::LayerMask TargetLayerMask() const override;
  // Step 1 asked for while the second hit is armed gives entry 2, once: the lookup disarms it.
  const AttackData* GetCurAttackData(int index) const override;
  void CreateAttackEffect(const AttackData& data) override;
  void EnterAction() override;
  void AnimationTriggerAction(const std::string& _arg) override;
  bool SecondHitArmed() const { return m_startAttackDataFlg; }

 private:
  mutable bool m_startAttackDataFlg = false;
};

// The quick close-range strike: always the last attack entry; may follow itself at once while the
// knight stays within 2 units, otherwise waits 2 s of game time.
class Enemy_Boss_Minotaur_AttackDerivativeState : public EnemyBaseAttackState {
 public:
  static constexpr float c_attackDerivativeCD = 2.0f;
  Enemy_Boss_Minotaur_AttackDerivativeState(FSM<E_CharacterState>* fsm, Enemy_Boss_Minotaur* owner);
  float ContinueAttackTime() const override { return 3; }
  int AttackMaxCount() const override { return 1; }
  float GetMinDisWithPlayer() const override { return 2; }
  vt::LayerMask TargetLayerMask() const override;
  const AttackData* GetCurAttackData(int index) const override;
  bool OnCondition() override;
  void EnterAction() override;
  void ExitAction() override;
  void AnimationTriggerAction(const std::string& _arg) override;
  void ClearCooldown() { m_attackDerivativeCDTimer = 0; }
  float CooldownTime() const { return m_attackDerivativeCDTimer; }

 private:
  float m_attackDerivativeCDTimer = 0;
};

// Helpless and vulnerable for 5 s, then a short telegraph into a charge when the telegraph is
// off cooldown, else a run.
class Enemy_Boss_Minotaur_StunState : public EnemyTimedStunState {
 public:
  static constexpr float c_minStunTime = 5.0f;
  Enemy_Boss_Minotaur_StunState(FSM<E_CharacterState>* fsm, Enemy_Boss_Minotaur* owner);
  float GetAttackXDisOffset() const override { return 4; }
  float StunLeft() const { return std::max(0.0f, c_minStunTime - m_stunTimer); }
};

class Enemy_Boss_Minotaur_HurtState : public EnemyAnimHurtState {
 public:
  Enemy_Boss_Minotaur_HurtState(FSM<E_CharacterState>* fsm, Enemy_Boss_Minotaur* owner);
  float GetAttackXDisOffset() const override { return 4; }
};
