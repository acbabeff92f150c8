#pragma once
// The hat: a spacing fighter. It keeps its distance, telegraphs before each combo, and when its
// poise breaks it becomes a heavy shielded block standing on the ground (on the "Ground" layer,
// so the knight can stand on it) that every blow keeps down longer.
#include "game/Enemies/EnemyCharacterBase.h"

class Enemy_Normal_Monster_Hat : public EnemyCharacterBase {
 public:
  static constexpr float c_normalMass = 1;
  static constexpr float c_blockMass = 10;
  static constexpr float c_parryLiftRatio = 0.99f;  // parried: launched up at about 45 degrees
  static constexpr float c_parryKnockBackScale = 2;

  E_EnemyType EnemyType() const override { return E_EnemyType::Hat; }
  E_Gruop Group() const override { return E_Gruop::MonsterEnemy; }
  const std::set<E_Gruop>& EnemyGroup() const override;
  const std::set<E_CharacterState>& CharacterDontEnterHurtStateHs() const override;
  vt::Vec2 ParryAndShiledSucPosOffset() const override { return {1, -0.5f}; }
  void InitState() override;
  void ResetCharacter() override;
  bool Hurt(bool& _isDead, float _damageValue, bool _isShieldSuc) override;
  std::pair<bool, bool> BeParryed(vt::Vec2 _angle, float _strength, int _facingDir, float _maxKnockBackTime, float _atk,
                                  float _attackRatio, float _poiseDamage, CharacterBase* _character) override;
  // Each blow taken while stunned keeps it down longer (up to a cap) and shakes the camera.
  void AddStunTime();
};
