/*
 * Registers the shield-bearing boss's states and turns blocks and parries into state changes,
 * camera shakes and log entries. InitState fills the machine; later methods look states up by id
 * and cast them to the expected class, so a wrong pairing of id and class makes the cast null and
 * quietly skips the step. A parry of its swing leads to HURT, while its own parry leads through
 * SHIELD into the bash.
 */
#include "game/Enemies/Enemy_Boss_Human.h"

#include "engine/core/GameObject.h"
#include "game/Character/RenderComponent.h"
#include "game/Enemies/Enemy_Boss_Human_States.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/CameraMgr.h"

const std::set<E_Gruop>& Enemy_Boss_Human::EnemyGroup() const {
  static const std::set<E_Gruop> s = {E_Gruop::Player, E_Gruop::MonsterEnemy, E_Gruop::Third};
  return s;
}

const std::set<E_CharacterState>& Enemy_Boss_Human::CharacterDontEnterHurtStateHs() const {
  static const std::set<E_CharacterState> s = {E_CharacterState::STUN};
  return s;
}

void Enemy_Boss_Human::InitComponent() {
  EnemyCharacterBase::InitComponent();
  // The flare offset in the header adds to this height: a hurt box centre 1.5 above the origin
  // puts the flares at 1.5 - 0.55 = 0.95.
  m_bodyCentreY = GetHitCenterPos().y - Position().y;
}

void Enemy_Boss_Human::InitState() {
  auto* f = m_fsm.get();
  f->AddState(E_CharacterState::IDLE, std::make_shared<Enemy_Boss_Human_IdleState>(f, this));
  f->AddState(E_CharacterState::RUN, std::make_shared<Enemy_Boss_Human_RunState>(f, this));
  f->AddState(E_CharacterState::ATTACK_MELEE, std::make_shared<Enemy_Boss_Human_AttackState>(f, this));
  f->AddState(E_CharacterState::STUN, std::make_shared<Enemy_Boss_Human_StunState>(f, this));
  f->AddState(E_CharacterState::HURT, std::make_shared<Enemy_Boss_Human_HurtState>(f, this));
  f->AddState(E_CharacterState::DEAD, std::make_shared<Enemy_Boss_Human_DeadState>(f, this));
  f->AddState(E_CharacterState::SHIELD, std::make_shared<Enemy_Boss_Human_ShieldState>(f, this));
}

void Enemy_Boss_Human::ResetCharacter() {
  EnemyCharacterBase::ResetCharacter();
  // The death state fades the boss to transparent, so a new life has to restore full colour; this
  // runs even when there is no state machine.
  if (m_renderComponent) m_renderComponent->SetColor({1, 1, 1, 1});
  if (!m_fsm) return;
  if (auto* run = dynamic_cast<EnemyChaseRunState*>(m_fsm->GetTargetStateById(E_CharacterState::RUN))) run->RandomVelocity();
  if (auto* atk = dynamic_cast<EnemyBaseAttackState*>(m_fsm->GetTargetStateById(E_CharacterState::ATTACK_MELEE))) atk->ResetData();
}

void Enemy_Boss_Human::HurtAction(bool isShieldSuc) {
  // An unblocked blow leaves here, so it causes no state change, shake or log entry.
  if (!m_fsm || !m_fsm->ContainsState(E_CharacterState::SHIELD) || !isShieldSuc) return;
  if (const ShieldData* s = ShieldAt(0)) CameraMgr::Instance()->CameraShakeFromProfile(ImpulseSource(), &s->shieldCameraShakeData);
  ShieldSuc();
  if (EventLog::Enabled()) EventLog::Record("block", {{"who", gameObject().name()}});
}

std::pair<bool, bool> Enemy_Boss_Human::BeParryed(vt::Vec2 angle, float strength, int facing, float maxTime, float atk,
                                                  float attackRatio, float poiseDamage, CharacterBase* character) {
  if (m_fsm) m_fsm->ChangeState(E_CharacterState::HURT);
  return EnemyCharacterBase::BeParryed(angle, strength, facing, maxTime, atk, attackRatio, poiseDamage, character);
}

void Enemy_Boss_Human::ParrySuc(bool isHurt, bool isDead, CharacterBase* attacker) {
  EnemyCharacterBase::ParrySuc(isHurt, isDead, attacker);
  if (!m_fsm) return;
  // Entering SHIELD must come before the bash, because OnEnter resets the phases to the raise. A
  // shield already up is not entered again, which keeps its timer and drawn duration.
  if (CurrentStateId() != E_CharacterState::SHIELD) m_fsm->ChangeState(E_CharacterState::SHIELD);
  if (auto* shield = dynamic_cast<Enemy_Boss_Human_ShieldState*>(m_fsm->GetTargetStateById(E_CharacterState::SHIELD)))
    if (CurrentStateId() == E_CharacterState::SHIELD) shield->ParrySuc();
  if (const ShieldData* s = ShieldAt(0)) CameraMgr::Instance()->CameraShakeFromProfile(ImpulseSource(), &s->parryCameraShakeData);
  CreateParticleEffect(EffectAt(2), GetParryAndShieldSucShieldPos());
  if (EventLog::Enabled())
    EventLog::Record("parry", {{"who", gameObject().name()}, {"attacker", attacker ? attacker->gameObject().name() : ""}});
}

bool Enemy_Boss_Human::ShieldRaised() const {
  // Being in SHIELD is not enough: the action stays Normal from entry until the raise clip's first
  // event, and that stretch counts as not raised.
  const auto st = CurCharacterActionState;
  return CurrentStateId() == E_CharacterState::SHIELD &&
         (st == E_CharacterActionState::Shield || st == E_CharacterActionState::Parry || st == E_CharacterActionState::ParryBash);
}

float Enemy_Boss_Human::StunLeft() const {
  if (!m_fsm || CurrentStateId() != E_CharacterState::STUN) return 0;
  auto* stun = dynamic_cast<const Enemy_Boss_Human_StunState*>(m_fsm->CurrentState());
  return stun ? std::max(stun->StunLeft(), 0.0f) : 0;
}

int Enemy_Boss_Human::ComboStep() const {
  if (!m_fsm) return 0;
  // Taken from the registered attack state, not the current one, so the step is known between
  // swings too.
  auto* atk = dynamic_cast<const EnemyBaseAttackState*>(m_fsm->GetTargetStateById(E_CharacterState::ATTACK_MELEE));
  return atk ? atk->CurAttackIndex() : 0;
}
