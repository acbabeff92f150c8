#pragma once
// The skeleton: the plain sword fighter. Walks up to the knight, swings once, rests briefly; its
// combo runs on across the rests.
#include "game/Enemies/EnemyCharacterBase.h"

class Enemy_Normal_Monster_Skeleton : public EnemyCharacterBase {
 public:
  E_EnemyType EnemyType() const override { return E_EnemyType::Skeleton; }
  E_Gruop Group() const override { return E_Gruop::MonsterEnemy; }
  const std::set<E_Gruop>& EnemyGroup() const override;
  const std::set<E_CharacterState>& CharacterDontEnterHurtStateHs() const override;
  void InitState() override;
  void ResetCharacter() override;
};
