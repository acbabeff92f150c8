#include "game/Enemies/EnemyCharacterBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "game/Character/MoveComponent.h"
#include "game/Enemies/EnemyBaseAttackState.h"
#include "game/Enemies/EnemyHpBar.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/AudioMgr.h"

vt::Transform* EnemyCharacterBase::PlayerTf() {
  // One knight per scene; remembered until it goes away (a new run builds a new scene).
  static vt::ObjectRef<vt::GameObject> cached;
  vt::GameObject* p = cached.Get();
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
  DeadAction = nullptr;
}

void EnemyCharacterBase::ToStartState() {
  if (m_fsm) m_fsm->StartState(E_CharacterState::RUN);
}

void EnemyCharacterBase::ClearCurState() {
  if (m_fsm) m_fsm->ClearCurState();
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

std::pair<bool, bool> EnemyCharacterBase::ResolveBlow(CharacterBase* t, const AttackData& attack, int step,
                                                      const BlowOutcome& o, int f, bool damageSound) {
  // The attacker's side first: a parry sends the counter back, a block makes it recoil. An
  // attacker that cannot be parried only recoils; the victim still keeps the parry absorptions.
  if (o.parried && o.arc && !RunTimeBasicData.cantBeParryed) {
    auto [hurt, dead] = BeParryed(o.arc->parryKnockBackAngle, o.arc->parryKnockBackStrength, -f, o.arc->parryKnockBackDuration,
                                  t->RunTimeBasicData.attack, o.arc->parryAttackRatio, o.arc->parryPoise, t);
    t->ParrySuc(hurt, dead, this);
  } else if (o.shielded && o.arc) {
    KnockBack(o.arc->shieldKnockBackAngle, o.arc->shieldKnockBackStrength, -f, o.arc->shieldKnockBackDuration);
  }
  // The guard's share of a blow: the parry's after a parry, the block's after a block.
  auto absorb = [&o](float ShieldData::*parry, float ShieldData::*block) {
    return !o.arc ? 0.0f : o.parried ? o.arc->*parry : o.shielded ? o.arc->*block : 0.0f;
  };
  const float kAbs = absorb(&ShieldData::parrySucKnockBackAbsorption, &ShieldData::knockBackAbsorption);
  t->KnockBack(attack.knockBackAngle, (1 - kAbs) * attack.knockBackStrength, f, attack.knockBackDuration);
  const float atk = RunTimeBasicData.attack * (1 + attack.attackRatio / 100);
  const float raw = BasicData::GetDamageValue(atk, t->RunTimeBasicData.def);
  const float dAbs = absorb(&ShieldData::parrySucDamageAbsorption, &ShieldData::damageAbsorption);
  bool dead = false;
  const bool counted = t->Hurt(dead, (1 - dAbs) * raw, o.shielded);
  const float pAbs = absorb(&ShieldData::parrySucPoiseDamageAbsorption, &ShieldData::poiseDamageAbsorption);
  t->ReducePoise((1 - pAbs) * attack.attackPoise);
  if (counted) {
    t->BeAttackOver();
    // A blow on another enemy or a neutral creature (a boss's swing) sounds like a hit on flesh.
    if (damageSound && !o.shielded && !o.parried && !t->gameObject().CompareTag("Player"))
      if (AudioComponent* m = AudioMgr::Instance()->MusicPlayer()) m->PlaySound("enemy_damage", 1);
  }
  if (EventLog::Enabled())
    EventLog::Record("hit", {{"attacker", gameObject().name()}, {"target", t->gameObject().name()}, {"step", step},
                             {"blocked", o.shielded && !o.parried}, {"parried", o.parried}, {"counted", counted}, {"dead", dead}});
  return {counted, dead};
}

bool EnemyCharacterBase::ContactAttack(vt::Collider2D* other) {
  if (!other || m_isDead) return false;
  vt::GameObject* owner = other->gameObject().parent();
  auto* victim = owner ? owner->GetComponent<CharacterBase>() : nullptr;
  if (!victim || victim == this || !IsEnemyGroup(victim) || victim->FullyNoHurtFlg() || victim->IsDead()) return false;
  const AttackData* a = AttackAt(0);
  if (!a) return false;
  BlowOutcome o;
  o.shielded = victim->IsShieldSuc(o.arc, o.parried, &gameObject(), a->isCantBeParry);
  ResolveBlow(victim, *a, 0, o, FacingDir(), false);
  return true;
}
