#pragma once
// Every state of the lightning mage, each with its transitions in table order.
#include "game/Enemies/EnemyBaseAttackState.h"
#include "game/Enemies/EnemyStateTemplates.h"

class Enemy_Normal_Human_LightningMage_IdleState : public EnemyIdleState {
 public:
  static constexpr FloatRange c_idleDurationRange{0.5f, 2};
  Enemy_Normal_Human_LightningMage_IdleState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
};

class Enemy_Normal_Human_LightningMage_RunState : public EnemyChaseRunState {
 public:
  static constexpr FloatRange c_moveVelocityRange{5, 8};
  static constexpr float c_rangeAttackDis = 7.0f;
  Enemy_Normal_Human_LightningMage_RunState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  float GetAttackXDisOffset() const override { return 0.5f; }
  // The lightning may be called: the knight is up and faced within 7 units, or right here.
  bool CanRangeAttack() const;
};

// The two-step staff combo.
class Enemy_Normal_Human_LightningMage_AttackState : public EnemyBaseAttackState {
 public:
  Enemy_Normal_Human_LightningMage_AttackState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  float ContinueAttackTime() const override { return 1.5f; }
  int AttackMaxCount() const override { return 2; }
  vt::LayerMask TargetLayerMask() const override;
};

// The lightning strike: always the last attack entry, once per 8 s, not interrupted by hits.
class Enemy_Normal_Human_LightningMage_AttackDerivativeState : public EnemyBaseAttackState {
 public:
  static constexpr float c_attackDerivativeCD = 8.0f;
  // How long the falling bolts stay drawn after the strike.
  static constexpr float c_strikeShowTime = 0.35f;
  Enemy_Normal_Human_LightningMage_AttackDerivativeState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  float ContinueAttackTime() const override { return 3; }
  int AttackMaxCount() const override { return 1; }
  vt::LayerMask TargetLayerMask() const override;
  const AttackData* GetCurAttackData(int index) const override;
  void ClearCooldown() { m_cdTimer = 0; }
  bool OnCondition() override;
  void EnterAction() override;
  void ExitAction() override;
  void LogicUpdate() override;
  void AnimationTriggerAction(const std::string& _arg) override;

 private:
  float m_cdTimer = 0;
  float m_strikeTimer = -1;
};

class Enemy_Normal_Human_LightningMage_StunState : public EnemyTimedStunState {
 public:
  static constexpr float c_minStunTime = 2.0f;
  Enemy_Normal_Human_LightningMage_StunState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
};

class Enemy_Normal_Human_LightningMage_HurtState : public EnemyTimedHurtState {
 public:
  static constexpr float c_maxHurtDuration = 1.2f;
  Enemy_Normal_Human_LightningMage_HurtState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
};
