#pragma once
// The soul: a small flying spirit that charges through the knight. It floats (no gravity) while
// alive and drops when it dies; a parry always ends it, whatever health it had left.
#include "game/Enemies/EnemyChargerBase.h"
#include "game/Enemies/EnemyChargerStates.h"

class Enemy_Easy_Soul : public EnemyChargerBase {
 public:
  static constexpr float c_deadGravityScale = 5;

  E_EnemyType EnemyType() const override { return E_EnemyType::Soul; }
  const std::set<E_CharacterState>& CharacterDontEnterHurtStateHs() const override;
  const Tuning& GetTuning() const override;
  void InitState() override;
  void ResetCharacter() override;
  std::pair<bool, bool> BeParryed(vt::Vec2 _angle, float _strength, int _facingDir, float _maxKnockBackTime, float _atk,
                                  float _attackRatio, float _poiseDamage, CharacterBase* _character) override;
};

// Falls when it dies and is held still unless knocked; no fade.
class Enemy_Easy_Soul_DeadState : public EnemyChargerDeadState {
 public:
  Enemy_Easy_Soul_DeadState(FSM<E_CharacterState>* fsm, EnemyChargerBase* owner);
  void OnEnter() override;
};
