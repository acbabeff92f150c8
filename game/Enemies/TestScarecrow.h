#pragma once
// A passive training target: takes damage, poise damage and knockback like any enemy, can be
// launched into the air, never moves or strikes by itself. Placed in a scene, not pooled.
#include "game/Character/CharacterStateBase.h"
#include "game/Enemies/EnemyCharacterBase.h"

class TestScarecrow : public EnemyCharacterBase {
 public:
  E_EnemyType EnemyType() const override { return E_EnemyType::None; }
  E_Gruop Group() const override { return E_Gruop::MonsterEnemy; }
  const std::set<E_Gruop>& EnemyGroup() const override;
  const std::set<E_CharacterState>& CharacterDontEnterHurtStateHs() const override;
  void InitState() override;
  void ToStartState() override;
  vt::Rect GetCurAttackDataRect() const override { return {0, 0, 0, 0}; }
  // It never leaves idle: a blow only rocks it on its post.
  void HurtAction(bool _isShieldSuc) override;
};

class TestScarecrow_IdleState : public CharacterStateBase {
 public:
  TestScarecrow_IdleState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  void OnEnter() override;
  void LogicUpdate() override;
  void PhysicsUpdate() override;
  void PlayAnim(const std::string&) override {}
  void FirstEnterInit() override {}

 private:
  bool m_isGround = true;
};

class TestScarecrow_InAirState : public CharacterStateBase {
 public:
  TestScarecrow_InAirState(FSM<E_CharacterState>* fsm, CharacterBase* owner);
  void OnEnter() override;
  void PhysicsUpdate() override;
  void PlayAnim(const std::string&) override {}
  void FirstEnterInit() override {}

 private:
  bool m_isGround = false;
};
