/*
 * Sets up the soul on top of the shared charger: its tuning, its own dead state, and gravity that
 * is off while it lives and on once it dies. A parry forces the dead state directly.
 */
#include "game/Enemies/Enemy_Easy_Soul.h"

#include "engine/physics/Rigidbody2D.h"
#include "game/Character/MoveComponent.h"

const std::set<E_CharacterState>& Enemy_Easy_Soul::CharacterDontEnterHurtStateHs() const {
  // Empty, so this set names no state that holds back the hurt reaction.
  static const std::set<E_CharacterState> s;
  return s;
}

const EnemyChargerBase::Tuning& Enemy_Easy_Soul::GetTuning() const {
  static const Tuning t{1, 3, 4, 6, 1.5f, 3, 0, 0, "enemy_easy_soul_charge", "enemy_easy_soul_hit"};
  return t;
}

void Enemy_Easy_Soul::InitState() {
  InitChargerStates();
  m_fsm->AddState(E_CharacterState::DEAD, std::make_shared<Enemy_Easy_Soul_DeadState>(m_fsm.get(), this));
}

void Enemy_Easy_Soul::ResetCharacter() {
  EnemyChargerBase::ResetCharacter();
  // Undoes the gravity set by the dead state; without it a reused soul would sink instead of
  // floating.
  if (m_rig) m_rig->SetGravityScale(0);
}

std::pair<bool, bool> Enemy_Easy_Soul::BeParryed(vt::Vec2 angle, float strength, int facing, float maxTime, float atk,
                                                 float attackRatio, float poiseDamage, CharacterBase* character) {
  // The base handles the parry first and its result is kept, so the caller gets the outcome of the
  // counter itself, unchanged by the forced death.
  auto result = EnemyChargerBase::BeParryed(angle, strength, facing, maxTime, atk, attackRatio, poiseDamage, character);
  // A parried soul is done for. Only when the counter itself emptied its health is it a kill.
  if (m_fsm) m_fsm->ChangeState(E_CharacterState::DEAD);
  return result;
}

Enemy_Easy_Soul_DeadState::Enemy_Easy_Soul_DeadState(FSM<E_CharacterState>* fsm, EnemyChargerBase* owner)
    : EnemyChargerDeadState(fsm, owner, false, true) {}

void Enemy_Easy_Soul_DeadState::OnEnter() {
  EnemyChargerDeadState::OnEnter();
  if (vt::Rigidbody2D* rb = m_moveComponent ? m_moveComponent->Rig() : nullptr) rb->SetGravityScale(Enemy_Easy_Soul::c_deadGravityScale);
}
