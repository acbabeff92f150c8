#pragma once
// Base of every enemy kind.
#include "game/Character/CharacterBase.h"
#include "game/Enemies/E_EnemyType.h"

class EnemyCharacterBase : public CharacterBase {
 public:
  virtual E_EnemyType EnemyType() const = 0;
};
