/*
 * Sets up a ground enemy's states and its own answers to resets, blows and parries. Its stun is
 * the centre of this: AddStunTime prolongs a running stun and is called for each blow in Hurt, as
 * well as by the eye's sideways dash. Damage and parries are then passed on to the base class, the
 * parry with a changed launch.
 */
#include "game/Enemies/Enemy_Normal_Monster_Hat.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/Character/RenderComponent.h"
#include "game/Enemies/Enemy_Normal_Monster_Hat_States.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/CameraMgr.h"

// The set is built on the first call and shared by all hats, so the returned reference stays
// valid.
const std::set<E_Gruop>& Enemy_Normal_Monster_Hat::EnemyGroup() const {
  static const std::set<E_Gruop> s = {E_Gruop::Player};
  return s;
}

const std::set<E_CharacterState>& Enemy_Normal_Monster_Hat::CharacterDontEnterHurtStateHs() const {
  static const std::set<E_CharacterState> s = {E_CharacterState::STUN};
  return s;
}

// Each state keeps to one id. ResetCharacter and AddStunTime look states up by id and cast them,
// so registering another type under RUN, ATTACK_READY, ATTACK_MELEE or STUN makes those steps drop
// out silently.
void Enemy_Normal_Monster_Hat::InitState() {
  auto* f = m_fsm.get();
  f->AddState(E_CharacterState::IDLE, std::make_shared<Enemy_Normal_Monster_Hat_IdleState>(f, this));
  f->AddState(E_CharacterState::RUN, std::make_shared<Enemy_Normal_Monster_Hat_RunState>(f, this));
  f->AddState(E_CharacterState::ATTACK_READY, std::make_shared<Enemy_Normal_Monster_Hat_AttackReadyState>(f, this));
  f->AddState(E_CharacterState::ATTACK_MELEE, std::make_shared<Enemy_Normal_Monster_Hat_AttackState>(f, this));
  f->AddState(E_CharacterState::STUN, std::make_shared<Enemy_Normal_Monster_Hat_StunState>(f, this));
  f->AddState(E_CharacterState::HURT, std::make_shared<Enemy_Normal_Monster_Hat_HurtState>(f, this));
  f->AddState(E_CharacterState::DEAD, std::make_shared<EnemyDeadState>(f, this, true));
}

void Enemy_Normal_Monster_Hat::ResetCharacter() {
  EnemyCharacterBase::ResetCharacter();
  // Body, colour and layer are restored before the FSM is checked, so they are reset even when no
  // FSM exists yet.
  if (m_rig) {
    m_rig->SetMass(c_normalMass);
    m_rig->SetConstraints(vt::RigidbodyConstraints2D::FreezeRotation);
  }
  if (m_renderComponent) m_renderComponent->SetColor({1, 1, 1, 1});
  gameObject().SetLayer(vt::Layers::NameToLayer("Enemy"));
  if (!m_fsm) return;
  if (auto* run = dynamic_cast<EnemyChaseRunState*>(m_fsm->GetTargetStateById(E_CharacterState::RUN))) run->RandomVelocity();
  if (auto* ready = dynamic_cast<Enemy_Normal_Monster_Hat_AttackReadyState*>(m_fsm->GetTargetStateById(E_CharacterState::ATTACK_READY)))
    ready->ClearCooldown();
  if (auto* atk = dynamic_cast<EnemyBaseAttackState*>(m_fsm->GetTargetStateById(E_CharacterState::ATTACK_MELEE))) atk->ResetData();
}

void Enemy_Normal_Monster_Hat::AddStunTime() {
  // Outside STUN nothing happens, not even the shake, so callers needn't check the state first.
  if (!m_fsm || CurrentStateId() != E_CharacterState::STUN) return;
  if (auto* stun = dynamic_cast<Enemy_Normal_Monster_Hat_StunState*>(m_fsm->CurrentState())) stun->AddStunTime();
  if (const ShieldData* s = ShieldAt(0)) CameraMgr::Instance()->CameraShakeFromProfile(ImpulseSource(), &s->shieldCameraShakeData);
}

bool Enemy_Normal_Monster_Hat::Hurt(bool& isDead, float damage, bool isShieldSuc) {
  AddStunTime();  // even a fully absorbed blow keeps it down longer
  // The shield sound needs both the stun and the Shield action state, and is independent of
  // isShieldSuc.
  if (CurrentStateId() == E_CharacterState::STUN && CurCharacterActionState == E_CharacterActionState::Shield && m_audioComponent)
    m_audioComponent->PlaySound("hitshield", 1);
  return EnemyCharacterBase::Hurt(isDead, damage, isShieldSuc);
}

std::pair<bool, bool> Enemy_Normal_Monster_Hat::BeParryed(vt::Vec2 angle, float strength, int facing, float maxTime, float atk,
                                                          float attackRatio, float poiseDamage, CharacterBase* character) {
  // Launched up and away, twice as hard and for twice as long as a plain parry.
  const vt::Vec2 lifted{angle.x, c_parryLiftRatio * angle.x};
  // The incoming angle.y is dropped: the height of the launch comes from angle.x alone, so an
  // angle.x of 0 leaves no direction at all. One scale multiplies both strength and time, while
  // damage and poise pass through unchanged.
  return EnemyCharacterBase::BeParryed(lifted, c_parryKnockBackScale * strength, facing, c_parryKnockBackScale * maxTime, atk,
                                       attackRatio, poiseDamage, character);
}
