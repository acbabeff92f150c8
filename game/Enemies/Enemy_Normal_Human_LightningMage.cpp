/*
 * Puts the lightning mage together and shows or hides its lightning. InitComponent finds the mark
 * and bolt children, InitState fills the state machine, and ResetCharacter brings both back to
 * their starting condition. The cast state decides when the lightning is seen and calls the show
 * methods here, which do nothing for a child that is absent.
 */
#include "game/Enemies/Enemy_Normal_Human_LightningMage.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/Character/RenderComponent.h"
#include "game/Enemies/Enemy_Normal_Human_LightningMage_States.h"

const std::set<E_Gruop>& Enemy_Normal_Human_LightningMage::EnemyGroup() const {
  static const std::set<E_Gruop> s = {E_Gruop::Player};
  return s;
}

const std::set<E_CharacterState>& Enemy_Normal_Human_LightningMage::CharacterDontEnterHurtStateHs() const {
  // The cast is listed so that a hit does not break it off, and the stun so that a blow does not
  // end it early.
  static const std::set<E_CharacterState> s = {E_CharacterState::STUN, E_CharacterState::ATTACK_MELEE_DERIVATIVE};
  return s;
}

void Enemy_Normal_Human_LightningMage::InitComponent() {
  EnemyCharacterBase::InitComponent();
  m_mark = gameObject().FindChild(c_lightningMarkName);
  // Emptied first so that a second call does not list the same bolts twice. Several children may
  // bear the strike name, and each one is kept.
  m_strikes.clear();
  for (vt::GameObject* child : gameObject().children())
    if (child->name() == c_lightningStrikeName) m_strikes.emplace_back(child);
  // Both must come after the lookups above, since they act on the references just stored.
  ShowLightningMark(false);
  ShowLightningStrike(false);
}

void Enemy_Normal_Human_LightningMage::InitState() {
  auto* f = m_fsm.get();
  using S = E_CharacterState;
  f->AddState(S::IDLE, std::make_shared<Enemy_Normal_Human_LightningMage_IdleState>(f, this));
  f->AddState(S::RUN, std::make_shared<Enemy_Normal_Human_LightningMage_RunState>(f, this));
  f->AddState(S::ATTACK_MELEE, std::make_shared<Enemy_Normal_Human_LightningMage_AttackState>(f, this));
  f->AddState(S::ATTACK_MELEE_DERIVATIVE, std::make_shared<Enemy_Normal_Human_LightningMage_AttackDerivativeState>(f, this));
  f->AddState(S::STUN, std::make_shared<Enemy_Normal_Human_LightningMage_StunState>(f, this));
  f->AddState(S::HURT, std::make_shared<Enemy_Normal_Human_LightningMage_HurtState>(f, this));
  f->AddState(S::DEAD, std::make_shared<EnemyDeadState>(f, this, true));
}

void Enemy_Normal_Human_LightningMage::ResetCharacter() {
  EnemyCharacterBase::ResetCharacter();
  if (m_renderComponent) m_renderComponent->SetColor({1, 1, 1, 1});
  // A mage reset in the middle of a cast would otherwise come back with its mark or bolts still
  // showing.
  ShowLightningMark(false);
  ShowLightningStrike(false);
  // The looks are reset before this test, so they are restored even when there is no state machine
  // yet.
  if (!m_fsm) return;
  using S = E_CharacterState;
  if (auto* run = dynamic_cast<EnemyChaseRunState*>(m_fsm->GetTargetStateById(S::RUN))) run->RandomVelocity();
  if (auto* atk = dynamic_cast<EnemyBaseAttackState*>(m_fsm->GetTargetStateById(S::ATTACK_MELEE))) atk->ResetData();
  if (auto* strike = dynamic_cast<Enemy_Normal_Human_LightningMage_AttackDerivativeState*>(
          m_fsm->GetTargetStateById(S::ATTACK_MELEE_DERIVATIVE))) {
    strike->ResetData();
    // The cooldown is an absolute game time, so one left from before the reset could hold back the
    // first cast for up to 8 s.
    strike->ClearCooldown();
  }
}

std::pair<bool, bool> Enemy_Normal_Human_LightningMage::BeParryed(vt::Vec2 angle, float strength, int facing, float maxTime,
                                                                  float atk, float attackRatio, float poiseDamage,
                                                                  CharacterBase* character) {
  // Mid-cast it stands firmer: half the poise damage.
  if (CurrentStateId() == E_CharacterState::ATTACK_MELEE_DERIVATIVE) poiseDamage *= 0.5f;
  // The state was read before this call, so a state change made inside it cannot affect the
  // halving: a poise damage of 30 arrives as 15 during a cast.
  return EnemyCharacterBase::BeParryed(angle, strength, facing, maxTime, atk, attackRatio, poiseDamage, character);
}

namespace {
// The object is made active before its clip is played, and the clip is named only when showing. A
// child without an Animator is simply switched on or off.
void Show(vt::GameObject* go, bool on, const char* clip) {
  if (!go) return;
  go->SetActive(on);
  if (on)
    if (auto* a = go->GetComponent<vt::Animator>()) a->Play(clip);
}
}  // namespace

void Enemy_Normal_Human_LightningMage::ShowLightningMark(bool on) { Show(m_mark.Get(), on, "mark"); }

void Enemy_Normal_Human_LightningMage::ShowLightningStrike(bool on) {
  for (auto& s : m_strikes) Show(s.Get(), on, "strike");
}

// Reads the mark's own active flag, not that of its parents. False when there is no mark.
bool Enemy_Normal_Human_LightningMage::LightningMarkShown() const {
  vt::GameObject* m = m_mark.Get();
  return m && m->activeSelf();
}
