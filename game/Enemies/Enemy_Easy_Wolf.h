#pragma once
// The wolf: a ground beast that charges through the knight, reels when hurt and can be stunned
// (a stunned wolf takes blows without reeling).
#include "game/Enemies/EnemyChargerBase.h"

class Enemy_Easy_Wolf : public EnemyChargerBase {
 public:
  E_EnemyType EnemyType() const override { return E_EnemyType::Wolf; }
  const std::set<E_CharacterState>& CharacterDontEnterHurtStateHs() const override;
  const Tuning& GetTuning() const override;
  void InitState() override;
};
