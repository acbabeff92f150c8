/*
 * Turns facing and distance to the knight into horizontal velocity. The walking methods choose a
 * facing first and then call Move, which derives its direction from that facing.
 */
#include "game/Enemies/EnemyRunStateBase.h"

#include "engine/core/Time.h"
#include "game/Character/MoveComponent.h"

void EnemyRunStateBase::OnEnter() {
  EnemyStateBase::OnEnter();
  m_backTimer = 0;
  m_startBackFlg = false;
  m_backOverFlg = false;
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
}

void EnemyRunStateBase::Move(bool back) {
  // With a speed of 3 and FacingDir -1, walking gives x velocity -3 and backing gives +3.
  const float dir = static_cast<float>(m_moveComponent->FacingDir) * (back ? -1.0f : 1.0f);
  m_moveComponent->SetVelocity(vt::Vec2{MoveVelocity() * dir, 0});
}

void EnemyRunStateBase::MoveClosePlayer() {
  if (!PlayerStateNormal()) return;
  FaceToPlayer();
  if (!IsInMinDisWithPlayer()) Move(false);
}

void EnemyRunStateBase::MoveAwayFromPlayer(bool isBack) {
  if (isBack) {
    FaceToPlayer();
    Move(true);
    return;
  }
  if (IsFacingToPlayer()) m_moveComponent->Flip();
  Move(false);
}

void EnemyRunStateBase::BackFromPlayer(bool isBack) {
  // m_backOverFlg stays set until the next OnEnter, which limits the back-off to one per entry.
  if (IsInMinDisWithPlayer() && !m_backOverFlg && !m_startBackFlg) m_startBackFlg = true;
  if (m_startBackFlg && (!IsInAttackDisWithPlayer() || m_backTimer >= MaxBackTime())) {
    m_backTimer = 0;
    m_startBackFlg = false;
    m_backOverFlg = true;
    return;
  }
  m_backTimer += vt::Time::deltaTime();
  MoveAwayFromPlayer(isBack);
}
