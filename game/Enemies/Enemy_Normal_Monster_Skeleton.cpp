/*
 * Sets up the skeleton: whom it fights, which state blocks the hurt reaction, and the state
 * objects its machine switches between. InitState fills the machine, and ResetCharacter later
 * looks up two of those states by id to renew their data, so the ids and types used in both must
 * agree.
 */
#include "game/Enemies/Enemy_Normal_Monster_Skeleton.h"

#include "game/Character/RenderComponent.h"
#include "game/Enemies/Enemy_Normal_Monster_Skeleton_States.h"

const std::set<E_Gruop>& Enemy_Normal_Monster_Skeleton::EnemyGroup() const {
  // Built on the first call and shared by all skeletons; being static, it outlives the returned
  // reference.
  static const std::set<E_Gruop> s = {E_Gruop::Player};
  return s;
}

const std::set<E_CharacterState>& Enemy_Normal_Monster_Skeleton::CharacterDontEnterHurtStateHs() const {
  // A blow during a stun does not switch to HURT, which would cut the stun short.
  static const std::set<E_CharacterState> s = {E_CharacterState::STUN};
  return s;
}

void Enemy_Normal_Monster_Skeleton::InitState() {
  auto* f = m_fsm.get();
  f->AddState(E_CharacterState::IDLE, std::make_shared<Enemy_Normal_Monster_Skeleton_IdleState>(f, this));
  f->AddState(E_CharacterState::RUN, std::make_shared<Enemy_Normal_Monster_Skeleton_RunState>(f, this));
  f->AddState(E_CharacterState::ATTACK_MELEE, std::make_shared<Enemy_Normal_Monster_Skeleton_AttackState>(f, this));
  f->AddState(E_CharacterState::STUN, std::make_shared<Enemy_Normal_Monster_Skeleton_StunState>(f, this));
  f->AddState(E_CharacterState::HURT, std::make_shared<Enemy_Normal_Monster_Skeleton_HurtState>(f, this));
  f->AddState(E_CharacterState::DEAD, std::make_shared<EnemyDeadState>(f, this, true));
}

void Enemy_Normal_Monster_Skeleton::ResetCharacter() {
  EnemyCharacterBase::ResetCharacter();
  if (m_renderComponent) m_renderComponent->SetColor({1, 1, 1, 1});
  // With no state machine yet there are no states to renew, so only the base data and the colour
  // are reset.
  if (!m_fsm) return;
  // The cast gives null when the state is missing or of another type, and that step is then
  // skipped.
  if (auto* run = dynamic_cast<EnemyChaseRunState*>(m_fsm->GetTargetStateById(E_CharacterState::RUN))) run->RandomVelocity();
  if (auto* atk = dynamic_cast<EnemyBaseAttackState*>(m_fsm->GetTargetStateById(E_CharacterState::ATTACK_MELEE))) atk->ResetData();
}
