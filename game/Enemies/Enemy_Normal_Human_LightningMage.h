#pragma once
// The lightning mage: presses in. It runs at the knight, swings a two-step staff combo, and from
// up to 7 units calls down its lightning along the ground ahead (the last attack entry), at most
// once every 8 s. The strike marks the ground from the start of its cast, so a knight can walk out
// of the mark before it falls; no hit interrupts the cast, and a parry of it breaks only half the
// usual poise.
#include <vector>

#include "engine/core/Object.h"
#include "game/Enemies/EnemyCharacterBase.h"

class Enemy_Normal_Human_LightningMage : public EnemyCharacterBase {
 public:
  // The children that show the strike: the ground mark and the bolts that fall along it.
  static constexpr const char* c_lightningMarkName = "LightningMark";
  static constexpr const char* c_lightningStrikeName = "LightningStrike";

  E_EnemyType EnemyType() const override { return E_EnemyType::LightningMage; }
  E_Gruop Group() const override { return E_Gruop::HumanEnemy; }
  const std::set<E_Gruop>& EnemyGroup() const override;
  const std::set<E_CharacterState>& CharacterDontEnterHurtStateHs() const override;
  void InitComponent() override;
  void InitState() override;
  void ResetCharacter() override;
  std::pair<bool, bool> BeParryed(vt::Vec2 _angle, float _strength, int _facingDir, float _maxKnockBackTime, float _atk,
                                  float _attackRatio, float _poiseDamage, CharacterBase* _character) override;

  // The strike's look: the mark while it gathers, the bolts when it falls, nothing otherwise.
  void ShowLightningMark(bool on);
  void ShowLightningStrike(bool on);
  bool LightningMarkShown() const;

 private:
  vt::ObjectRef<vt::GameObject> m_mark;
  std::vector<vt::ObjectRef<vt::GameObject>> m_strikes;
};
