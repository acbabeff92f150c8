#pragma once
// Base of every enemy state: what an enemy asks about the one knight (distance, facing, reach,
// whether a swing may start). Each state keeps its own reach: the mean width of the kind's attack
// rectangles plus the state's offset, worked out once and kept for the enemy's whole existence.
#include <string>

#include "game/Character/CharacterStateBase.h"
#include "game/Enemies/EnemyCharacterBase.h"

namespace vt {
class Transform;
}

class EnemyStateBase : public CharacterStateBase {
 public:
  // The distance reported when there is no knight (or no move component): 2^127.
  static constexpr float c_noPlayerDistance = 1.7014117e38f;
  // Within this distance an enemy may swing whichever way it faces; a knight this close is
  // "facing" in any direction below the near-overlap distance.
  static constexpr float c_anyFacingAttackDis = 0.5f;
  static constexpr float c_overlapFacingDis = 0.1f;

  EnemyStateBase(FSM<E_CharacterState>* fsm, CharacterBase* owner, std::string animName);

  virtual float GetAttackXDisOffset() const { return 2; }
  virtual float GetMinDisWithPlayer() const { return 2; }
  // Mean attack width + offset; -1 (never in reach) without character data or attacks.
  float GetAttackXDis() const;

  static vt::Transform* PlayerTf() { return EnemyCharacterBase::PlayerTf(); }
  static bool PlayerStateNormal();
  EnemyCharacterBase* Owner() const { return m_owner; }

  float GetXDistanceWithPlayer() const;
  bool IsFacingToPlayer() const;
  void FaceToPlayer();
  bool IsInAttackDisWithPlayer() const;
  bool IsInMinDisWithPlayer() const;
  bool CanAttack() const;

 protected:
  float OwnX() const;
  mutable float m_attackXDis = -1;
  EnemyCharacterBase* m_owner = nullptr;
};
