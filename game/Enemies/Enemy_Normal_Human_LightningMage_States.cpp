/*
 * Drives the lightning mage: it chases the knight, calls lightning when that is off cooldown and
 * in range, and otherwise swings its staff combo. Each constructor lists its changes in order of
 * preference, and a target that refuses leaves the turn to the next line. The cast state also runs
 * the show: mark on entry, bolts at the attack trigger, everything hidden on exit.
 */
#include "game/Enemies/Enemy_Normal_Human_LightningMage_States.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/Character/MoveComponent.h"
#include "game/Enemies/Enemy_Normal_Human_LightningMage.h"
#include "game/Foundation/EventLog.h"

namespace {
using S = E_CharacterState;
bool AnimExit(const CharacterStateBase* s) { return s->AnimState == E_AnimState::Exit; }
// An unchecked cast: these states take any CharacterBase but may only be given to a lightning
// mage.
Enemy_Normal_Human_LightningMage* MageOf(CharacterBase* c) { return static_cast<Enemy_Normal_Human_LightningMage*>(c); }
}  // namespace

Enemy_Normal_Human_LightningMage_IdleState::Enemy_Normal_Human_LightningMage_IdleState(FSM<S>* fsm, CharacterBase* owner)
    : EnemyIdleState(fsm, owner, c_idleDurationRange) {
  AddStateChangeCondition([this] { return CanAttack() && IdleOver(); }, S::ATTACK_MELEE);
  AddStateChangeCondition([this] { return PlayerStateNormal() && IdleOver(); }, S::RUN);
}

Enemy_Normal_Human_LightningMage_RunState::Enemy_Normal_Human_LightningMage_RunState(FSM<S>* fsm, CharacterBase* owner)
    : EnemyChaseRunState(fsm, owner, c_moveVelocityRange) {
  AddStateChangeCondition([] { return !PlayerStateNormal(); }, S::IDLE);
  // Asked before the staff because both can hold at close range. While the lightning is on
  // cooldown its OnCondition refuses, and the staff line gets its chance.
  AddStateChangeCondition([this] { return CanRangeAttack(); }, S::ATTACK_MELEE_DERIVATIVE);
  AddStateChangeCondition([this] { return CanAttack(); }, S::ATTACK_MELEE);
}

bool Enemy_Normal_Human_LightningMage_RunState::CanRangeAttack() const {
  if (!PlayerStateNormal() || !PlayerTf()) return false;
  const float d = GetXDistanceWithPlayer();
  // At 6 units the mage must be facing the knight; within the shorter c_anyFacingAttackDis it may
  // cast even with its back turned. Beyond 7 units the first half fails.
  return (d <= c_rangeAttackDis && IsFacingToPlayer()) || d <= c_anyFacingAttackDis;
}

Enemy_Normal_Human_LightningMage_AttackState::Enemy_Normal_Human_LightningMage_AttackState(FSM<S>* fsm, CharacterBase* owner)
    : EnemyBaseAttackState(fsm, owner) {
  // After the second step the mage rests whatever the distance, so this line comes before the two
  // that ask about reach. After the first step it swings again only if the knight can still be
  // hit.
  AddStateChangeCondition([this] { return AnimExit(this) && m_curAttackIndex >= 1; }, S::IDLE);
  AddStateChangeCondition([this] { return AnimExit(this) && !CanAttack(); }, S::RUN);
  AddStateChangeCondition([this] { return AnimExit(this) && CanAttack(); }, S::ATTACK_MELEE);
}

vt::LayerMask Enemy_Normal_Human_LightningMage_AttackState::TargetLayerMask() const { return vt::Layers::GetMask({"Damageable"}); }

// ---- the lightning -------------------------------------------------------------------------------

Enemy_Normal_Human_LightningMage_AttackDerivativeState::Enemy_Normal_Human_LightningMage_AttackDerivativeState(FSM<S>* fsm,
                                                                                                               CharacterBase* owner)
    : EnemyBaseAttackState(fsm, owner, "attack_melee_derivative") {
  AddStateChangeCondition([this] { return AnimExit(this) && CanAttack(); }, S::ATTACK_MELEE);
  AddStateChangeCondition([this] { return AnimExit(this); }, S::IDLE);
}

vt::LayerMask Enemy_Normal_Human_LightningMage_AttackDerivativeState::TargetLayerMask() const {
  return vt::Layers::GetMask({"Damageable"});
}

// The index is ignored: the cast has one entry, the last in the list. Null without data or
// entries, and the mark and bolts are then not shown.
const AttackData* Enemy_Normal_Human_LightningMage_AttackDerivativeState::GetCurAttackData(int) const {
  const CharacterData* d = m_Owner->GetCharacterData();
  return d && !d->attackDataList.empty() ? &d->attackDataList.back() : nullptr;
}

bool Enemy_Normal_Human_LightningMage_AttackDerivativeState::OnCondition() { return vt::Time::time() >= m_cdTimer; }

void Enemy_Normal_Human_LightningMage_AttackDerivativeState::EnterAction() {
  EnemyBaseAttackState::EnterAction();
  m_cdTimer = 0;
  // A negative timer means no bolts are showing; zero or more is the time they have been up.
  m_strikeTimer = -1;
  // The ground is marked from the first frame of the cast: the knight sees where it will fall.
  if (GetCurAttackData(0)) MageOf(m_Owner)->ShowLightningMark(true);
  if (EventLog::Enabled()) {
    // Records the span on the ground that the attack covers at the start of the cast, only when
    // logging is on.
    const vt::Rect r = GetCurAttackDataRect();
    EventLog::Record("lightningMark", {{"who", m_Owner->gameObject().name()}, {"x0", r.xMin()}, {"x1", r.xMax()}});
  }
}

void Enemy_Normal_Human_LightningMage_AttackDerivativeState::ExitAction() {
  EnemyBaseAttackState::ExitAction();
  // Counted from the end of the cast, however it ended: left at game time 20, the next may start
  // from 28.
  m_cdTimer = vt::Time::time() + c_attackDerivativeCD;
  auto* mage = MageOf(m_Owner);
  // A stun or death can end the cast before the bolts fall or while they show, so both are hidden
  // here and not left to LogicUpdate.
  mage->ShowLightningMark(false);
  mage->ShowLightningStrike(false);
  m_strikeTimer = -1;
}

void Enemy_Normal_Human_LightningMage_AttackDerivativeState::LogicUpdate() {
  // Holds the mage in place during the cast, but leaves the speed of a knockback alone.
  if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetXVelocityToZero();
  if (m_strikeTimer < 0) return;
  m_strikeTimer += vt::Time::deltaTime();
  // With frames of 0.1 s the bolts are hidden on the fourth frame, at 0.4. Setting the timer back
  // to -1 stops the count, so they are hidden once.
  if (m_strikeTimer >= c_strikeShowTime) {
    MageOf(m_Owner)->ShowLightningStrike(false);
    m_strikeTimer = -1;
  }
}

void Enemy_Normal_Human_LightningMage_AttackDerivativeState::AnimationTriggerAction(const std::string& arg) {
  EnemyBaseAttackState::AnimationTriggerAction(arg);
  // Other triggers in the clip go to the base only. The attack trigger is the moment the blow
  // falls, so the mark gives way to the bolts here.
  if (arg != c_attackActionTriggerName || !GetCurAttackData(0)) return;
  auto* mage = MageOf(m_Owner);
  mage->ShowLightningMark(false);
  mage->ShowLightningStrike(true);
  // Zero starts the count in LogicUpdate; at -1 the bolts would stay up until the cast ended.
  m_strikeTimer = 0;
}

// ---- stun and hurt -------------------------------------------------------------------------------

Enemy_Normal_Human_LightningMage_StunState::Enemy_Normal_Human_LightningMage_StunState(FSM<S>* fsm, CharacterBase* owner)
    : EnemyTimedStunState(fsm, owner, c_minStunTime) {
  // A knight in reach when the stun ends is met with the staff; the lightning can only follow from
  // the run state.
  AddStateChangeCondition([this] { return CanAttack() && StunOver(); }, S::ATTACK_MELEE);
  AddStateChangeCondition([this] { return StunOver(); }, S::RUN);
}

Enemy_Normal_Human_LightningMage_HurtState::Enemy_Normal_Human_LightningMage_HurtState(FSM<S>* fsm, CharacterBase* owner)
    : EnemyTimedHurtState(fsm, owner, c_maxHurtDuration, true) {
  // Recovery always goes through the run, which then picks the lightning or the staff.
  AddStateChangeCondition([this] { return HurtOver(); }, S::RUN);
}
