/*
 * Holds the dragon's tuning values and a run state that adds a bob to the shared run. The bob
 * clock restarts on each entry and advances only in Move, so it pauses during knockback.
 */
#pragma once
// The little dragon: flies at 8..16 a second, bobbing up and down, and carries two pickups.
#include "game/Enemies/ThirdCharacterBase.h"

class Third_Dragon : public ThirdCharacterBase {
 public:
  static constexpr float c_minMoveXVelocity = 8, c_maxMoveXVelocity = 16;
  static constexpr float c_sinSpeed = 2.0f;
  static constexpr float c_moveYVelocity = 4.0f;
  static constexpr float c_mapHalfWidth = 42.5f;
  static constexpr float c_maxHurtDuration = 1.0f;
  static constexpr float c_minStunTime = 1.5f;

  E_ThirdType ThirdType() const override { return E_ThirdType::Dragon; }
  // Both drops need different kinds, so a list with one drawable kind yields one.
  int MaxCreatePropCount() const override { return 2; }
  void InitState() override;
};

class Third_Dragon_RunState : public ThirdRunStateBase {
 public:
  Third_Dragon_RunState(FSM<E_CharacterState>* fsm, ThirdCharacterBase* owner);
  void OnEnter() override;
  float BobTimer() const { return m_timer; }

 protected:
  void Move() override;
  float m_timer = 0;
};
