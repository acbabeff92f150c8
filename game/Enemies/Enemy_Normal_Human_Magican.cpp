/*
 * Sets up the magican: its sides, its muzzle, its table of states and the reset that readies it
 * for another life. The behaviour itself lives in the state objects, which InitState hands to the
 * state machine with a pointer back to this character. They in turn call GetBulletPos when a bolt
 * is fired and CanFlee when deciding whether to go on walking. The cooldowns stay inside the
 * states, so the queries here ask the machine for the state instead of keeping a second copy.
 */
#include "game/Enemies/Enemy_Normal_Human_Magican.h"

#include "engine/core/GameObject.h"
#include "game/Character/RenderComponent.h"
#include "game/Enemies/Enemy_Normal_Human_Magican_States.h"

const std::set<E_Gruop>& Enemy_Normal_Human_Magican::EnemyGroup() const {
  static const std::set<E_Gruop> s = {E_Gruop::Player};
  return s;
}

const std::set<E_CharacterState>& Enemy_Normal_Human_Magican::CharacterDontEnterHurtStateHs() const {
  static const std::set<E_CharacterState> s = {E_CharacterState::STUN};
  return s;
}

void Enemy_Normal_Human_Magican::InitComponent() {
  EnemyCharacterBase::InitComponent();
  // The muzzle is looked up by name once and may be missing; GetBulletPos copes with that on every
  // call.
  m_bulletPosTf = gameObject().FindChild(c_bulletPosName);
}

void Enemy_Normal_Human_Magican::InitState() {
  auto* f = m_fsm.get();
  using S = E_CharacterState;
  f->AddState(S::IDLE, std::make_shared<Enemy_Normal_Human_Magican_IdleState>(f, this));
  f->AddState(S::WALK, std::make_shared<Enemy_Normal_Human_Magican_WalkState>(f, this));
  f->AddState(S::RUN, std::make_shared<Enemy_Normal_Human_Magican_RunState>(f, this));
  f->AddState(S::ATTACK_MELEE, std::make_shared<Enemy_Normal_Human_Magican_MeleeAttackState>(f, this));
  f->AddState(S::ATTACK_RANGE, std::make_shared<Enemy_Normal_Human_Magican_RangeAttackState>(f, this));
  f->AddState(S::STUN, std::make_shared<Enemy_Normal_Human_Magican_StunState>(f, this));
  f->AddState(S::HURT, std::make_shared<Enemy_Normal_Human_Magican_HurtState>(f, this));
  f->AddState(S::DEAD, std::make_shared<EnemyDeadState>(f, this, true));
}

void Enemy_Normal_Human_Magican::ToStartState() {
  if (m_fsm) m_fsm->StartState(E_CharacterState::WALK);
}

// A magican can be reset in the middle of anything, so speeds are drawn anew and leftovers of the
// old life go. Cooldowns are absolute game times: a flee that ended at 100 s would otherwise still
// bar the new life from fleeing until 105 s.
void Enemy_Normal_Human_Magican::ResetCharacter() {
  EnemyCharacterBase::ResetCharacter();
  if (m_renderComponent) m_renderComponent->SetColor({1, 1, 1, 1});
  if (!m_fsm) return;
  using S = E_CharacterState;
  if (auto* walk = dynamic_cast<Enemy_Normal_Human_Magican_WalkState*>(m_fsm->GetTargetStateById(S::WALK))) walk->RandomVelocity();
  if (auto* run = dynamic_cast<Enemy_Normal_Human_Magican_RunState*>(m_fsm->GetTargetStateById(S::RUN))) {
    run->RandomVelocity();
    run->ClearCooldown();
  }
  if (auto* atk = dynamic_cast<Enemy_Normal_Human_Magican_MeleeAttackState*>(m_fsm->GetTargetStateById(S::ATTACK_MELEE))) {
    atk->ResetData();
    atk->ClearCooldown();
  }
  if (auto* range = dynamic_cast<Enemy_Normal_Human_Magican_RangeAttackState*>(m_fsm->GetTargetStateById(S::ATTACK_RANGE)))
    range->ResetCount();
}

vt::Vec2 Enemy_Normal_Human_Magican::GetBulletPos() const {
  vt::GameObject* muzzle = m_bulletPosTf.Get();
  return muzzle ? muzzle->transform().position().xy() : vt::Vec2{0, 0};
}

// Asks the flee state's own condition, so the answer follows the cooldown kept there. Without a
// machine or a flee state the answer is no.
bool Enemy_Normal_Human_Magican::CanFlee() const {
  IState* s = m_fsm ? m_fsm->GetTargetStateById(E_CharacterState::RUN) : nullptr;
  return s && s->Condition();
}

bool Enemy_Normal_Human_Magican::CanMelee() const {
  IState* s = m_fsm ? m_fsm->GetTargetStateById(E_CharacterState::ATTACK_MELEE) : nullptr;
  return s && s->Condition();
}
