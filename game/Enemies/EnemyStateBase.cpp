/*
 * Answers an enemy state's questions about the knight's distance, side and reach, measured along x
 * only. The distance and facing checks build on PlayerTf and the move component, and the reach and
 * attack checks combine them. Without a knight the yes-or-no checks here that look for one answer
 * false.
 */
#include "game/Enemies/EnemyStateBase.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "game/Character/MoveComponent.h"
#include "game/Systems/GameStateMgr.h"

EnemyStateBase::EnemyStateBase(FSM<E_CharacterState>* fsm, CharacterBase* owner, std::string animName)
    : CharacterStateBase(fsm, owner, std::move(animName)), m_owner(static_cast<EnemyCharacterBase*>(owner)) {}

float EnemyStateBase::GetAttackXDis() const {
  // A positive value is the finished result. Attack widths 2 and 4 with offset 2 give 3 + 2 = 5.
  // While the data is missing, -1 is returned and the next call tries again.
  if (m_attackXDis > 0) return m_attackXDis;
  const CharacterData* d = m_Owner->GetCharacterData();
  if (!d || d->attackDataList.empty()) return m_attackXDis;
  float sum = 0;
  for (const AttackData& a : d->attackDataList) sum += a.attackRect.width;
  m_attackXDis = sum / static_cast<float>(d->attackDataList.size()) + GetAttackXDisOffset();
  return m_attackXDis;
}

bool EnemyStateBase::PlayerStateNormal() { return GameStateMgr::Instance()->CurPlayerState() == E_PlayerState::Normal; }

float EnemyStateBase::OwnX() const { return m_moveComponent ? m_moveComponent->Pos().x : 0.0f; }

float EnemyStateBase::GetXDistanceWithPlayer() const {
  vt::Transform* p = PlayerTf();
  // The huge distance makes every "close enough" comparison fail.
  if (!p || !m_moveComponent) return c_noPlayerDistance;
  return std::fabs(p->position().x - OwnX());
}

bool EnemyStateBase::IsFacingToPlayer() const {
  vt::Transform* p = PlayerTf();
  if (!p || !m_moveComponent) return false;
  const float px = p->position().x, x = OwnX();
  if (std::fabs(px - x) < c_overlapFacingDis) return true;
  return m_moveComponent->FacingDir == (px >= x ? 1 : -1);
}

void EnemyStateBase::FaceToPlayer() {
  if (!PlayerTf() || !m_moveComponent) return;
  // Within 0.5 units the enemy keeps its facing, so it does not flip back and forth while the
  // knight passes through it.
  if (GetXDistanceWithPlayer() > c_anyFacingAttackDis && !IsFacingToPlayer()) m_moveComponent->Flip();
}

bool EnemyStateBase::IsInAttackDisWithPlayer() const { return PlayerTf() && GetXDistanceWithPlayer() <= GetAttackXDis(); }

bool EnemyStateBase::IsInMinDisWithPlayer() const { return PlayerTf() && GetXDistanceWithPlayer() <= GetMinDisWithPlayer(); }

bool EnemyStateBase::CanAttack() const {
  if (!PlayerStateNormal() || !PlayerTf()) return false;
  return (IsInAttackDisWithPlayer() && IsFacingToPlayer()) || GetXDistanceWithPlayer() <= c_anyFacingAttackDis;
}
