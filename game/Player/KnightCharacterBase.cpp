/*
 * Resets the knight's data before starting it in IDLE, and revives it by way of the stun state.
 */
#include "game/Player/KnightCharacterBase.h"

#include "game/Character/CharacterEnums.h"
#include "game/Systems/AudioMgr.h"
#include "game/Player/Knight_Girls_States.h"

void KnightCharacterBase::ResetCharacter() {
  CharacterDataInit();
  InitData();
  ToStartState();
  ResetTempProtectFromHurtTimer();
}

void KnightCharacterBase::ToStartState() {
  if (m_fsm) m_fsm->StartState(E_CharacterState::IDLE);
}

void KnightCharacterBase::ToReviveState() {
  if (!m_fsm) return;
  m_fsm->StartState(E_CharacterState::STUN);
  // StunEnd belongs to the stun state, so STUN is started first and then ended straight away; if
  // another type is current, the cast gives null and the call is skipped.
  if (auto* stun = dynamic_cast<Knight_Girls_StunState*>(m_fsm->CurrentState())) stun->StunEnd();
  if (AudioComponent* m = AudioMgr::Instance()->MusicPlayer()) m->PlaySound("usecoin", 1);
}
