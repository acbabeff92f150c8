/*
 * Registers the chick's four states and sets its running velocity. Only run has a class of its
 * own; hurt, stun and death use the shared states with the chick's settings.
 */
#include "game/Enemies/Third_Chik.h"

#include <memory>

#include "game/Character/MoveComponent.h"

void Third_Chik::InitState() {
  auto* f = m_fsm.get();
  f->AddState(E_CharacterState::RUN, std::make_shared<Third_Chik_RunState>(f, this));
  f->AddState(E_CharacterState::HURT, std::make_shared<ThirdTimedStateBase>(f, this, "hurt", c_maxHurtDuration, false, false));
  // Stun differs from hurt by its length and by raising the mark.
  f->AddState(E_CharacterState::STUN, std::make_shared<ThirdTimedStateBase>(f, this, "stun", c_minStunTime, false, true));
  f->AddState(E_CharacterState::DEAD, std::make_shared<ThirdDeadState>(f, this));
}

Third_Chik_RunState::Third_Chik_RunState(FSM<E_CharacterState>* fsm, ThirdCharacterBase* owner)
    : ThirdRunStateBase(fsm, owner, Third_Chik::c_minMoveVelocity, Third_Chik::c_maxMoveVelocity, Third_Chik::c_mapHalfWidth) {}

// Needs no null check, as LogicUpdate calls it only with a move component.
void Third_Chik_RunState::Move() { m_moveComponent->SetVelocity({m_speed * static_cast<float>(m_Owner->FacingDir()), 0}); }
