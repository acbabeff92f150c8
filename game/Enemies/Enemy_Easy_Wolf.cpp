/*
 * Sets up the wolf as a plain charger with its own tuning and dead state; the one state that keeps
 * it from reeling when hurt is the stun.
 */
#include "game/Enemies/Enemy_Easy_Wolf.h"

#include "game/Enemies/EnemyChargerStates.h"

const std::set<E_CharacterState>& Enemy_Easy_Wolf::CharacterDontEnterHurtStateHs() const {
  static const std::set<E_CharacterState> s = {E_CharacterState::STUN};
  return s;
}

const EnemyChargerBase::Tuning& Enemy_Easy_Wolf::GetTuning() const {
  static const Tuning t{1, 2, 5, 8, 1, 2, 1.2f, 2.0f, "enemy_easy_wolf_charge", "enemy_easy_wolf_bite"};
  return t;
}

void Enemy_Easy_Wolf::InitState() {
  InitChargerStates();
  m_fsm->AddState(E_CharacterState::DEAD, std::make_shared<EnemyChargerDeadState>(m_fsm.get(), this, true, false));
}
