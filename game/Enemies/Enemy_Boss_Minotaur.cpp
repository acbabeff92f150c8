/*
 * Sets up the minotaur's states and decides how blows, parries and its own charge play out. The
 * charge's contact area is a child object that starts switched off; while it is on, the trigger
 * callback filters what it touches and hands a valid victim to the shared hit resolution. The
 * current state shapes the defence: a charge ignores knockback and a stun raises damage, so a
 * parry has to change the state before the base class handles it.
 */
#include "game/Enemies/Enemy_Boss_Minotaur.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/Character/HitResolution.h"
#include "game/Character/RenderComponent.h"
#include "game/Enemies/Enemy_Boss_Minotaur_States.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/AudioMgr.h"

namespace {
using S = E_CharacterState;
}

const std::set<E_Gruop>& Enemy_Boss_Minotaur::EnemyGroup() const {
  static const std::set<E_Gruop> s = {E_Gruop::Player, E_Gruop::HumanEnemy, E_Gruop::Third};
  return s;
}

const std::set<E_CharacterState>& Enemy_Boss_Minotaur::CharacterDontEnterHurtStateHs() const {
  static const std::set<E_CharacterState> s = {S::STUN, S::DASH, S::ATTACK_MELEE, S::ATTACK_MELEE_DERIVATIVE, S::ATTACK_READY};
  return s;
}

void Enemy_Boss_Minotaur::InitComponent() {
  EnemyCharacterBase::InitComponent();
  // The child is looked up before it is switched off, since SetAttackGoActive works through this
  // reference. If the child is missing, the setter does nothing and the charge's contact never
  // lands.
  m_attackGo = gameObject().FindChild(c_attackGoName);
  SetAttackGoActive(false);
}

void Enemy_Boss_Minotaur::InitState() {
  auto* f = m_fsm.get();
  f->AddState(S::IDLE, std::make_shared<Enemy_Boss_Minotaur_IdleState>(f, this));
  f->AddState(S::RUN, std::make_shared<Enemy_Boss_Minotaur_RunState>(f, this));
  f->AddState(S::DASH, std::make_shared<Enemy_Boss_Minotaur_DashState>(f, this));
  f->AddState(S::ATTACK_READY, std::make_shared<Enemy_Boss_Minotaur_AttackReadyState>(f, this));
  f->AddState(S::ATTACK_MELEE, std::make_shared<Enemy_Boss_Minotaur_AttackState>(f, this));
  f->AddState(S::ATTACK_MELEE_DERIVATIVE, std::make_shared<Enemy_Boss_Minotaur_AttackDerivativeState>(f, this));
  f->AddState(S::STUN, std::make_shared<Enemy_Boss_Minotaur_StunState>(f, this));
  f->AddState(S::HURT, std::make_shared<Enemy_Boss_Minotaur_HurtState>(f, this));
  // No fade here, so once the short delay has passed the death finishes right at the clip's exit
  // event.
  f->AddState(S::DEAD, std::make_shared<EnemyDeadState>(f, this, false));
}

void Enemy_Boss_Minotaur::ResetCharacter() {
  EnemyCharacterBase::ResetCharacter();
  if (m_renderComponent) m_renderComponent->SetColor({1, 1, 1, 1});
  // A reset in mid-charge would otherwise start the new life with the body still hurting on
  // contact.
  SetAttackGoActive(false);
  if (!m_fsm) return;
  if (auto* run = dynamic_cast<EnemyChaseRunState*>(m_fsm->GetTargetStateById(S::RUN))) run->RandomVelocity();
  if (auto* ready = dynamic_cast<Enemy_Boss_Minotaur_AttackReadyState*>(m_fsm->GetTargetStateById(S::ATTACK_READY)))
    ready->ClearCooldown();
  if (auto* atk = dynamic_cast<Enemy_Boss_Minotaur_AttackState*>(m_fsm->GetTargetStateById(S::ATTACK_MELEE))) atk->ResetData();
  if (auto* d = dynamic_cast<Enemy_Boss_Minotaur_AttackDerivativeState*>(m_fsm->GetTargetStateById(S::ATTACK_MELEE_DERIVATIVE))) {
    d->ResetData();
    d->ClearCooldown();
  }
}

void Enemy_Boss_Minotaur::SetAttackGoActive(bool value) {
  if (vt::GameObject* g = m_attackGo.Get()) g->SetActive(value);
}

bool Enemy_Boss_Minotaur::AttackGoActive() const {
  vt::GameObject* g = m_attackGo.Get();
  return g && g->activeInHierarchy();
}

void Enemy_Boss_Minotaur::KnockBack(vt::Vec2 angle, float strength, int facing, float maxTime) {
  if (CurrentStateId() == S::DASH) return;  // a block does not stop the charge
  EnemyCharacterBase::KnockBack(angle, strength, facing, maxTime);
}

bool Enemy_Boss_Minotaur::Hurt(bool& isDead, float damage, bool isShieldSuc) {
  // A hit of 20 during the stun becomes 30; zero or negative values pass unchanged.
  if (CurrentStateId() == S::STUN && damage > 0) damage *= c_stunDamageRatio;
  return EnemyCharacterBase::Hurt(isDead, damage, isShieldSuc);
}

// A dead boss is not moved into HURT, though the base handling still runs.
std::pair<bool, bool> Enemy_Boss_Minotaur::BeParryed(vt::Vec2 angle, float strength, int facing, float maxTime, float atk,
                                                     float attackRatio, float poiseDamage, CharacterBase* character) {
  // HURT first: leaving the charge lets the parry's knockback through.
  if (m_fsm && !m_isDead) m_fsm->ChangeState(S::HURT);
  return EnemyCharacterBase::BeParryed(angle, strength, facing, maxTime, atk, attackRatio, poiseDamage, character);
}

void Enemy_Boss_Minotaur::OnTriggerEnter2D(vt::Collider2D* other) {
  if (!AttackGoActive() || !other || m_isDead) return;
  // The collider is expected on a child of the character, so the victim is looked for on its
  // parent; a collider without one is ignored.
  vt::GameObject* owner = other->gameObject().parent();
  auto* victim = owner ? owner->GetComponent<CharacterBase>() : nullptr;
  if (!victim || victim == this || !IsEnemyGroup(victim) || victim->FullyNoHurtFlg() || victim->IsDead()) return;
  const AttackData* a = AttackAt(c_dashEntry);
  if (!a) return;
  HitResolution::Outcome o;
  // The block is tested before the dash, so a shielded victim goes on to LandBlow even if its
  // action is Dash. The arc and parry fields passed here travel on to LandBlow with the outcome.
  o.shielded = victim->IsShieldSuc(o.arc, o.parried, &gameObject(), a->isCantBeParry);
  if (!o.shielded && victim->CurCharacterActionState == E_CharacterActionState::Dash) {
    // Dashed through the charge: untouched.
    victim->PerfectDashSuc();
    if (EventLog::Enabled())
      EventLog::Record("perfectDash", {{"who", victim->gameObject().name()}, {"attacker", gameObject().name()}});
    return;
  }
  const HitResolution::Landing l = HitResolution::LandBlow(*this, *victim, *a, static_cast<int>(c_dashEntry), o, FacingDir());
  if (l.counted && !o.shielded && !o.parried && !victim->gameObject().CompareTag("Player"))
    if (AudioComponent* m = AudioMgr::Instance()->MusicPlayer()) m->PlaySound("enemy_damage", 1);
}

BossStatus Enemy_Boss_Minotaur::GetBossStatus() const {
  BossStatus s;
  if (!m_fsm) return s;
  // Stun time is read only while the stun is current, otherwise the default stays; the combo step
  // comes from the registered attack state and so is reported in other states too.
  if (CurrentStateId() == S::STUN)
    if (auto* stun = dynamic_cast<const Enemy_Boss_Minotaur_StunState*>(m_fsm->CurrentState())) s.stunLeft = stun->StunLeft();
  if (auto* atk = dynamic_cast<const Enemy_Boss_Minotaur_AttackState*>(m_fsm->GetTargetStateById(S::ATTACK_MELEE)))
    s.comboStep = atk->CurAttackIndex();
  return s;
}
