#pragma once
// The minotaur: the heavy boss. No shield; it telegraphs (attack ready) into a two-step axe combo
// or one or more charges across the arena, and strikes quickly when the knight stands close.
// Blows never make it flinch: only a parry puts it in HURT, and a poise break stuns it for 5 s,
// during which it takes half as much again, before it gets up into a short telegraph and a charge.
// Its charge hurts by body contact through the "Attackable" child, switched on only while it
// charges.
#include <set>

#include "engine/core/Object.h"
#include "game/Enemies/BossStatus.h"
#include "game/Enemies/EnemyCharacterBase.h"

class Enemy_Boss_Minotaur : public EnemyCharacterBase, public BossStatusSource {
 public:
  static constexpr const char* c_attackGoName = "Attackable";
  static constexpr float c_stunDamageRatio = 1.5f;
  // Attack entries: 0 and 1 the combo steps, 2 step 1's second hit, 3 the charge's contact; the
  // last one the close-range strike.
  static constexpr size_t c_secondHitEntry = 2;
  static constexpr size_t c_dashEntry = 3;
  static constexpr const char* c_dashSound = "enemy_boss_minotaur_attack_dash";
  static constexpr const char* c_chopSound = "enemy_boss_minotaur_attack_0";

  E_EnemyType EnemyType() const override { return E_EnemyType::Minoraur; }
  E_Gruop Group() const override { return E_Gruop::MonsterEnemy; }
  // Its blows also fall on the mages, the human boss and the neutral creatures.
  const std::set<E_Gruop>& EnemyGroup() const override;
  const std::set<E_CharacterState>& CharacterDontEnterHurtStateHs() const override;

  void InitComponent() override;
  void InitState() override;
  void ResetCharacter() override;
  void OnTriggerEnter2D(vt::Collider2D* other) override;

  void KnockBack(vt::Vec2 _angle, float _strength, int _facingDir, float _maxKnockBackTime) override;
  bool Hurt(bool& _isDead, float _damageValue, bool _isShieldSuc) override;
  // Blows never change its state.
  void HurtAction(bool) override {}
  std::pair<bool, bool> BeParryed(vt::Vec2 _angle, float _strength, int _facingDir, float _maxKnockBackTime, float _atk,
                                  float _attackRatio, float _poiseDamage, CharacterBase* _character) override;

  void SetAttackGoActive(bool value);
  bool AttackGoActive() const;
  BossStatus GetBossStatus() const override;

 private:
  vt::ObjectRef<vt::GameObject> m_attackGo;
};
