/*
 * Carries an enemy through its lives: set-up, start, boss entrance and departure, the contact blow
 * and the end of a death. ToStartState only marks a boss entrance as pending; the next Update of a
 * living boss announces it, and Dead or ClearCurState withdraws it. The pending and present flags
 * pair each enter event with at most one leave event. FinishDeath runs last and either calls
 * DeadAction or destroys the object.
 */
#include "game/Enemies/EnemyCharacterBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "game/Character/HitResolution.h"
#include "game/Character/MoveComponent.h"
#include "game/Enemies/BossStatus.h"
#include "game/Enemies/EnemyBaseAttackState.h"
#include "game/Enemies/EnemyHpBar.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/AudioMgr.h"

vt::Transform* EnemyCharacterBase::PlayerTf() {
  // One knight per scene; remembered until it goes away (a new run builds a new scene).
  static vt::ObjectRef<vt::GameObject> cached;
  vt::GameObject* p = cached.Get();
  // An inactive knight counts as gone too. While nothing is found the cache stays null, so each
  // call searches the scene again.
  if (!p || !p->activeInHierarchy()) {
    vt::Scene* scene = vt::Scene::Current();
    p = scene ? scene->FindWithTag("Player") : nullptr;
    cached = p;
  }
  return p ? &p->transform() : nullptr;
}

void EnemyCharacterBase::InitComponent() {
  CharacterBase::InitComponent();
  // An enemy placed mirrored faces the way it is drawn.
  if (m_moveComponent) m_moveComponent->ResetFacingDir();
  m_hpBar = gameObject().GetComponentInChildren<EnemyHpBar>(true);
  if (EnemyHpBar* bar = m_hpBar.Get()) bar->Init();
}

void EnemyCharacterBase::OnEnable() {
  CharacterBase::OnEnable();
  if (EnemyHpBar* bar = m_hpBar.Get()) bar->SetActive(true);
}

void EnemyCharacterBase::ResetCharacter() {
  CharacterDataInit();
  InitData();
  // Unless a new handler is set for the next life, that life ends in Destroy.
  DeadAction = nullptr;
}

void EnemyCharacterBase::ToStartState() {
  if (m_fsm) m_fsm->StartState(E_CharacterState::RUN);
  // A boss already announced is not marked again, so a repeated start within one life makes no
  // second entrance.
  if (IsBoss(EnemyType()) && !m_bossPresent) m_bossEnterPending = true;
}

void EnemyCharacterBase::ClearCurState() {
  if (m_fsm) m_fsm->ClearCurState();
  // A boss put away before its first Update was never announced; with the pending mark dropped and
  // m_bossPresent still false, neither event is sent.
  m_bossEnterPending = false;
  LeaveAsBoss();
}

void EnemyCharacterBase::Update() {
  CharacterBase::Update();
  if (m_bossEnterPending && !m_isDead) {
    // Both flags change before the event goes out, so a listener that asks BossPresent() already
    // gets true.
    m_bossEnterPending = false;
    m_bossPresent = true;
    if (EventLog::Enabled()) EventLog::Record("bossEnter", {{"who", gameObject().name()}, {"enemy", std::string(ToString(EnemyType()))}});
    // The entrance is heard wherever the boss comes in; the HUD's bar is the cue on screen.
    if (m_audioComponent) m_audioComponent->PlaySound(c_bossEnterSound, 1);
    BossEvents::OnBossEnter().Invoke(this);
  }
}

bool EnemyCharacterBase::Dead() {
  if (!CharacterBase::Dead()) return false;
  m_bossEnterPending = false;
  LeaveAsBoss();
  return true;
}

void EnemyCharacterBase::LeaveAsBoss() {
  // Makes the call repeatable: Dead followed by ClearCurState sends a single leave event.
  if (!m_bossPresent) return;
  m_bossPresent = false;
  BossEvents::OnBossLeave().Invoke(this);
}

vt::Rect EnemyCharacterBase::GetCurAttackDataRect() const {
  const E_CharacterState s = CurrentStateId();
  if (s != E_CharacterState::ATTACK_MELEE && s != E_CharacterState::ATTACK_MELEE_DERIVATIVE) return {0, 0, 0, 0};
  auto* a = dynamic_cast<EnemyBaseAttackState*>(m_fsm->CurrentState());
  return a ? a->GetCurAttackDataRect() : vt::Rect{0, 0, 0, 0};
}

void EnemyCharacterBase::FinishDeath() {
  if (EventLog::Enabled()) EventLog::Record("deathEnd", {{"who", gameObject().name()}, {"pooled", static_cast<bool>(DeadAction)}});
  if (DeadAction) {
    auto hand = DeadAction;  // the handler resets the enemy, which clears DeadAction
    hand(this);
  } else {
    scene().Destroy(&gameObject());
  }
}

bool EnemyCharacterBase::ContactAttack(vt::Collider2D* other) {
  if (!other || m_isDead) return false;
  // The victim is looked up on the parent of the collider's object, so a collider on an object
  // without a parent strikes nobody.
  vt::GameObject* owner = other->gameObject().parent();
  auto* victim = owner ? owner->GetComponent<CharacterBase>() : nullptr;
  if (!victim || victim == this || !IsEnemyGroup(victim) || victim->FullyNoHurtFlg() || victim->IsDead()) return false;
  const AttackData* a = AttackAt(0);
  if (!a) return false;
  HitResolution::Outcome o;
  // The shield is asked first because LandBlow takes the answer in o.
  o.shielded = victim->IsShieldSuc(o.arc, o.parried, &gameObject(), a->isCantBeParry);
  HitResolution::LandBlow(*this, *victim, *a, 0, o, FacingDir());
  // A shielded blow also counts as landed, so the caller still gets true.
  return true;
}
