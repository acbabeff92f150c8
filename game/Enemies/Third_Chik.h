/*
 * Holds the chick's tuning values and the run state that applies them, leaving dropping, turning
 * and dying to the shared base.
 */
#pragma once
// The chick: runs along the ground at 14..20 a second and carries one pickup.
#include "game/Enemies/ThirdCharacterBase.h"

class Third_Chik : public ThirdCharacterBase {
 public:
  static constexpr float c_minMoveVelocity = 14, c_maxMoveVelocity = 20;
  static constexpr float c_mapHalfWidth = 44.5f;
  // The exact length of the hurt state, despite the name; c_minStunTime is likewise the whole
  // stun.
  static constexpr float c_maxHurtDuration = 0.8f;
  static constexpr float c_minStunTime = 2.5f;

  E_ThirdType ThirdType() const override { return E_ThirdType::Chick; }
  int MaxCreatePropCount() const override { return 1; }
  void InitState() override;
};

class Third_Chik_RunState : public ThirdRunStateBase {
 public:
  Third_Chik_RunState(FSM<E_CharacterState>* fsm, ThirdCharacterBase* owner);

 protected:
  void Move() override;
};
