/*
 * Registers the dragon's states and makes it bob as it flies. The run state keeps its own clock,
 * which feeds a cosine for the vertical speed.
 */
#include "game/Enemies/Third_Dragon.h"

#include <cmath>
#include <memory>

#include "engine/core/Time.h"
#include "game/Character/MoveComponent.h"

void Third_Dragon::InitState() {
  auto* f = m_fsm.get();
  f->AddState(E_CharacterState::RUN, std::make_shared<Third_Dragon_RunState>(f, this));
  // Stops both axes: the timed state's update zeroes only the horizontal, so a struck dragon would
  // otherwise keep its bobbing speed.
  f->AddState(E_CharacterState::HURT, std::make_shared<ThirdTimedStateBase>(f, this, "hurt", c_maxHurtDuration, true, false));
  f->AddState(E_CharacterState::STUN, std::make_shared<ThirdTimedStateBase>(f, this, "stun", c_minStunTime, true, true));
  f->AddState(E_CharacterState::DEAD, std::make_shared<ThirdDeadState>(f, this));
}

Third_Dragon_RunState::Third_Dragon_RunState(FSM<E_CharacterState>* fsm, ThirdCharacterBase* owner)
    : ThirdRunStateBase(fsm, owner, Third_Dragon::c_minMoveXVelocity, Third_Dragon::c_maxMoveXVelocity, Third_Dragon::c_mapHalfWidth) {}

void Third_Dragon_RunState::OnEnter() {
  ThirdRunStateBase::OnEnter();
  m_timer = 0;
}

void Third_Dragon_RunState::Move() {
  m_timer += vt::Time::deltaTime();
  // Starts at 4 upward; by speed alone the height swings 2 either side of the entry height, about
  // every 3.14 seconds.
  m_moveComponent->SetVelocity({m_speed * static_cast<float>(m_Owner->FacingDir()),
                                std::cos(Third_Dragon::c_sinSpeed * m_timer) * Third_Dragon::c_moveYVelocity});
}
