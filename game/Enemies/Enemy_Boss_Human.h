#pragma once
// The shield-bearing boss: a heavy knight in iron with a greatsword combo and a tower shield. It
// keeps its distance, swings a three-step combo and, after a combo or a stun, may raise its
// shield: blows on it are blocked, a blow in its parry window is parried (the knight is thrown
// back and the boss bashes). Plain hits never stagger it; only a parry of its swing (HURT) or a
// poise break (STUN) does. Its swings also hurt monsters and neutral creatures.
#include "game/Enemies/BossStatus.h"
#include "game/Enemies/EnemyCharacterBase.h"

class Enemy_Boss_Human : public EnemyCharacterBase, public BossStatusSource {
 public:
  E_EnemyType EnemyType() const override { return E_EnemyType::Human; }
  E_Gruop Group() const override { return E_Gruop::HumanEnemy; }
  const std::set<E_Gruop>& EnemyGroup() const override;
  const std::set<E_CharacterState>& CharacterDontEnterHurtStateHs() const override;
  // Where its block and parry flares appear: ahead of it and a little below the middle of its body
  // (our origin is at the feet, so the height is counted from the hurt box's centre).
  static constexpr vt::Vec2 c_parryAndShieldSucPosOffset{1.2f, -0.55f};
  vt::Vec2 ParryAndShiledSucPosOffset() const override {
    return {c_parryAndShieldSucPosOffset.x, m_bodyCentreY + c_parryAndShieldSucPosOffset.y};
  }
  void InitComponent() override;
  void InitState() override;
  void ResetCharacter() override;
  // A blow never sends it to HURT; a blocked one shakes the camera and rings on the shield (no
  // bullet time, no aberration: those are the knight's reward for its own block).
  void HurtAction(bool _isShieldSuc) override;
  std::pair<bool, bool> BeParryed(vt::Vec2 _angle, float _strength, int _facingDir, float _maxKnockBackTime, float _atk,
                                  float _attackRatio, float _poiseDamage, CharacterBase* _character) override;
  // It parried the knight's blow: up goes the shield (if it was not) and the bash answers.
  void ParrySuc(bool _isHurt, bool _isDead, CharacterBase* _characterBase) override;

  // What the harness shows of the fight: the shield raised (blocking or parrying), seconds of
  // stun left (0 when not stunned) and the combo step the next swing plays.
  bool ShieldRaised() const;
  float StunLeft() const;
  int ComboStep() const;
  BossStatus GetBossStatus() const override { return {ShieldRaised(), StunLeft(), ComboStep()}; }

 private:
  float m_bodyCentreY = 0;  // the hurt box's centre above the origin
};
