/*
 * Gives the charging kinds their states and their body-contact attack. The attack child found in
 * InitComponent is the shared switch: the states turn it on and off, and both the trigger handler
 * and PassesThroughBodies read it. If the child is missing, the setter does nothing and no contact
 * ever lands.
 */
#include "game/Enemies/EnemyChargerBase.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Character/RenderComponent.h"
#include "game/Enemies/EnemyChargerStates.h"
#include "game/Systems/AudioComponent.h"

const std::set<E_Gruop>& EnemyChargerBase::EnemyGroup() const {
  static const std::set<E_Gruop> s = {E_Gruop::Player};
  return s;
}

void EnemyChargerBase::InitComponent() {
  EnemyCharacterBase::InitComponent();
  m_attackGo = gameObject().FindChild(c_attackGoName);
}

void EnemyChargerBase::InitChargerStates() {
  auto* f = m_fsm.get();
  // m_fsm must exist by now. GetTuning is pure virtual in this class, so its constructor could not
  // do this work.
  const Tuning& t = GetTuning();
  f->AddState(E_CharacterState::IDLE, std::make_shared<EnemyChargerIdleState>(f, this));
  f->AddState(E_CharacterState::RUN, std::make_shared<EnemyChargerRunState>(f, this));
  if (t.maxHurtDuration > 0) f->AddState(E_CharacterState::HURT, std::make_shared<EnemyChargerHurtState>(f, this));
  if (t.minStunTime > 0) f->AddState(E_CharacterState::STUN, std::make_shared<EnemyChargerStunState>(f, this));
}

void EnemyChargerBase::ResetCharacter() {
  EnemyCharacterBase::ResetCharacter();
  // A faded death leaves the sprite at alpha 0; full white makes the next life visible.
  if (m_renderComponent) m_renderComponent->SetColor({1, 1, 1, 1});
  SetAttackGoActive(true);
  // The run state object outlives a single life, so its speed is drawn anew here.
  if (m_fsm)
    if (auto* run = dynamic_cast<EnemyChargerRunState*>(m_fsm->GetTargetStateById(E_CharacterState::RUN))) run->RandomVelocity();
}

void EnemyChargerBase::SetAttackGoActive(bool value) {
  if (vt::GameObject* g = m_attackGo.Get()) g->SetActive(value);
}

bool EnemyChargerBase::AttackGoActive() const {
  vt::GameObject* g = m_attackGo.Get();
  return g && g->activeInHierarchy();
}

void EnemyChargerBase::OnTriggerEnter2D(vt::Collider2D* other) {
  if (!AttackGoActive()) return;
  if (ContactAttack(other) && m_audioComponent) m_audioComponent->PlaySound(GetTuning().blowSound, 1);
}

bool EnemyChargerBase::PassesThroughBodies() const {
  // During the crouch that opens a charge the child is off, so this clause does not apply until
  // StartCharge.
  return EnemyCharacterBase::PassesThroughBodies() || (CurrentStateId() == E_CharacterState::RUN && AttackGoActive());
}
