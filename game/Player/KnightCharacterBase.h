#pragma once
// The player-side character base: the knight's shield sits in front of it, it starts in IDLE and
// gets up from a stun when revived.
#include "game/Character/CharacterBase.h"

class KnightCharacterBase : public CharacterBase {
 public:
  vt::Vec2 ParryAndShiledSucPosOffset() const override { return {0.6f, -0.05f}; }
  void ResetCharacter() override;
  void ToStartState() override;
  void ToReviveState() override;
};
