/*
 * Builds the minotaur's behaviour as a table of state changes, each state listing its own in its
 * constructor and the first line that holds, and whose target accepts, being taken. Idle and run
 * lead to the close-range strike or the telegraph, and the telegraph ends in a charge or the
 * two-step combo. States share data through the state machine: the stun's end sets a flag on the
 * telegraph state, and the hurt state asks the combo state whether it may resume. Cooldowns are
 * absolute game times, zeroed on entry and set on exit.
 */
#include "game/Enemies/Enemy_Boss_Minotaur_States.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "game/Character/CollisionCheckComponent.h"
#include "game/Character/Feedback.h"
#include "game/Character/MoveComponent.h"

namespace {
using S = E_CharacterState;
bool AnimExit(const CharacterStateBase* s) { return s->AnimState == E_AnimState::Exit; }

// Gives null when there is no state machine, when no state has that id, or when the state is of
// another type, so callers test the result before using it.
template <class T>
T* StateOf(CharacterBase* c, S id) {
  return c->Fsm() ? dynamic_cast<T*>(c->Fsm()->GetTargetStateById(id)) : nullptr;
}
}  // namespace

// ---- idle and run --------------------------------------------------------------------------------

Enemy_Boss_Minotaur_IdleState::Enemy_Boss_Minotaur_IdleState(FSM<S>* fsm, Enemy_Boss_Minotaur* owner)
    : EnemyIdleState(fsm, owner, c_idleDurationRange) {
  // A target on cooldown refuses the change (its OnCondition), and the next line is tried.
  AddStateChangeCondition([this] { return CanAttack() && IsInMinDisWithPlayer() && IdleOver(); }, S::ATTACK_MELEE_DERIVATIVE);
  AddStateChangeCondition([this] { return CanAttack() && IdleOver(); }, S::ATTACK_READY);
  // Reached when neither attack was possible or both refused. All three lines wait for IdleOver,
  // so the boss stands out its 1 to 2 s first.
  AddStateChangeCondition([this] { return PlayerStateNormal() && IdleOver(); }, S::RUN);
}

Enemy_Boss_Minotaur_RunState::Enemy_Boss_Minotaur_RunState(FSM<S>* fsm, Enemy_Boss_Minotaur* owner)
    : EnemyChaseRunState(fsm, owner, c_moveVelocityRange) {
  AddStateChangeCondition([] { return !PlayerStateNormal(); }, S::IDLE);
  // The narrower case comes before the plain CanAttack line, which also holds at close range and
  // would otherwise take the change whenever the telegraph was off cooldown.
  AddStateChangeCondition([this] { return CanAttack() && IsInMinDisWithPlayer(); }, S::ATTACK_MELEE_DERIVATIVE);
  AddStateChangeCondition([this] { return CanAttack(); }, S::ATTACK_READY);
}

// ---- the telegraph -------------------------------------------------------------------------------

Enemy_Boss_Minotaur_AttackReadyState::Enemy_Boss_Minotaur_AttackReadyState(FSM<S>* fsm, Enemy_Boss_Minotaur* owner)
    : EnemyStateBase(fsm, owner, "attack_ready") {
  // Must stay ahead of the melee line, whose condition is true whenever this one is; in the other
  // order the boss would never charge from here.
  AddStateChangeCondition([this] { return m_attackReadyOverFlg && (m_enterHorizontalDashAttack || ForceEnterToDashState); }, S::DASH);
  AddStateChangeCondition([this] { return m_attackReadyOverFlg; }, S::ATTACK_MELEE);
}

// Compares with an absolute time, so no per-frame countdown is needed while other states run. Zero
// means ready at once.
bool Enemy_Boss_Minotaur_AttackReadyState::OnCondition() { return vt::Time::time() >= m_attackReadyCDTimer; }

void Enemy_Boss_Minotaur_AttackReadyState::OnEnter() {
  EnemyStateBase::OnEnter();
  FaceToPlayer();
  m_moveComponent->ResetXVelocityToZero();
  m_attackReadyTimer = 0;
  m_attackReadyOverFlg = false;
  m_attackReadyCDTimer = 0;
  // The draw is made on every entry, even a forced one; the forced flag then wins in the
  // transition, whatever was drawn.
  m_enterHorizontalDashAttack = DashFor(vt::Random::Range(0, 100));
  // The forced flag has to be set before this entry, because the length is fixed here: 1 s when
  // forced, otherwise a random 2 to 3 s.
  m_curReadyDuration = ForceEnterToDashState ? c_forceEnterToDashStateReadyDuration
                                             : vt::Random::Range(s_attackReadyDurationRange.first, s_attackReadyDurationRange.second);
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
  // The snort that goes with the lowered horns: heard even with the boss off screen.
  m_Owner->PlayFeedback(Feedback().Sound(c_readySound));
}

void Enemy_Boss_Minotaur_AttackReadyState::LogicUpdate() {
  // Once over, the flag stays up until the next entry. With a drawn length of 2.4 s and frames of
  // 0.5 s, the timer reads 2.0 after four frames and 2.5 after the fifth, which ends the
  // telegraph.
  if (!m_attackReadyOverFlg) {
    m_attackReadyTimer += vt::Time::deltaTime();
    if (m_attackReadyTimer >= m_curReadyDuration) m_attackReadyOverFlg = true;
  }
  // The boss stands still, but a knockback keeps its speed; zeroing it here would cancel the push.
  if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetXVelocityToZero();
}

void Enemy_Boss_Minotaur_AttackReadyState::OnExit() {
  EnemyStateBase::OnExit();
  // The wait counts from the end of the telegraph, not its start: left at game time 40, it may be
  // entered again from 45.
  m_attackReadyCDTimer = vt::Time::time() + c_attackReadyCDDuration;
  // Cleared only on leaving, since the transition to the charge still reads it. Left set, it would
  // make every later telegraph short and force a charge.
  ForceEnterToDashState = false;
}

// ---- the charge ----------------------------------------------------------------------------------

Enemy_Boss_Minotaur_DashState::Enemy_Boss_Minotaur_DashState(FSM<S>* fsm, Enemy_Boss_Minotaur* owner)
    : EnemyRunStateBase(fsm, owner, "dash"), m_minotaur(owner) {
  // A change to the same state starts a fresh charge, with a new aim and a new draw, so a chain
  // has no fixed length. At 51 in 100 each time, two more charges in a row follow about 26 times
  // in 100.
  AddStateChangeCondition([this] { return m_dashOverFlg && m_continueDashFlg; }, S::DASH);
  AddStateChangeCondition([this] { return m_dashOverFlg; }, S::IDLE);
}

void Enemy_Boss_Minotaur_DashState::OnEnter() {
  EnemyRunStateBase::OnEnter();
  // Turned on for the whole charge and turned off in OnExit, so the two calls must stay paired.
  m_minotaur->SetAttackGoActive(true);
  m_dashTimer = 0;
  m_dashOverFlg = false;
  // The wall result of the last charge would otherwise end this one in its first LogicUpdate, if
  // that ran before a new PhysicsUpdate.
  IsWallFront = false;
  m_continueDashFlg = ContinueFor(vt::Random::Range(0, 100));
  // The facing is set once, here. LogicUpdate does not turn the boss, so a knight who gets behind
  // it is not followed until the next charge.
  FaceToPlayer();
  m_Owner->PlayFeedback(Feedback()
                            .Shake(m_Owner->ShakeFor(E_FeedbackSlot::Dash))
                            .Sound(Enemy_Boss_Minotaur::c_dashSound)
                            .Haptic(vt::HapticPreset::RigidImpact));
}

void Enemy_Boss_Minotaur_DashState::PhysicsUpdate() {
  // The probe is stored for LogicUpdate to read. Without a collision component it stays false and
  // only the timer ends the charge.
  IsWallFront = m_collCheckComponent && static_cast<bool>(m_collCheckComponent->IsWallFront());
}

void Enemy_Boss_Minotaur_DashState::LogicUpdate() {
  if (!m_dashOverFlg) {
    // A wall ends the charge at once. Otherwise it runs 2.5 s, which at 20 units per second covers
    // about 50 units.
    if (IsWallFront) {
      m_dashOverFlg = true;
    } else {
      m_dashTimer += vt::Time::deltaTime();
      if (m_dashTimer >= c_dashDuration) m_dashOverFlg = true;
    }
  }
  Move(false);  // also while being hit: the charge ignores knockback
}

void Enemy_Boss_Minotaur_DashState::OnExit() {
  EnemyRunStateBase::OnExit();
  m_minotaur->SetAttackGoActive(false);
}

// ---- the combo -----------------------------------------------------------------------------------

Enemy_Boss_Minotaur_AttackState::Enemy_Boss_Minotaur_AttackState(FSM<S>* fsm, Enemy_Boss_Minotaur* owner)
    : EnemyBaseAttackState(fsm, owner) {
  // Index 1 is the second and last step, so the combo ends in idle. From index 0 the next line
  // goes on to the second step without asking whether the knight is still in reach.
  AddStateChangeCondition([this] { return AnimExit(this) && m_curAttackIndex >= 1; }, S::IDLE);
  AddStateChangeCondition([this] { return AnimExit(this); }, S::ATTACK_MELEE);
}

vt::LayerMask Enemy_Boss_Minotaur_AttackState::TargetLayerMask() const { return vt::Layers::GetMask({"Damageable"}); }

// The lookup has a side effect: it disarms the second hit, which is why the flag is mutable. After
// the trigger, the first lookup of index 1 gives the second-hit entry and the next one falls
// through to the base class. An extra lookup between the trigger and the swing would use the entry
// up.
const AttackData* Enemy_Boss_Minotaur_AttackState::GetCurAttackData(int index) const {
  if (index == 1 && m_startAttackDataFlg) {
    m_startAttackDataFlg = false;  // the second hit is for the swing that asked, not for later lookups
    return m_Owner->AttackAt(Enemy_Boss_Minotaur::c_secondHitEntry);
  }
  return EnemyBaseAttackState::GetCurAttackData(index);
}

void Enemy_Boss_Minotaur_AttackState::CreateAttackEffect(const AttackData& data) {
  EnemyBaseAttackState::CreateAttackEffect(data);
  // Only the first step has this sound and haptic; the base call above makes the effect for both
  // steps.
  if (m_curAttackIndex == 0)
    m_Owner->PlayFeedback(Feedback().Sound(Enemy_Boss_Minotaur::c_chopSound).Haptic(vt::HapticPreset::RigidImpact));
}

void Enemy_Boss_Minotaur_AttackState::EnterAction() {
  EnemyBaseAttackState::EnterAction();
  // A swing cut short after the trigger leaves the flag armed; clearing it here keeps it out of
  // the next one.
  m_startAttackDataFlg = false;
}

void Enemy_Boss_Minotaur_AttackState::AnimationTriggerAction(const std::string& arg) {
  if (arg == c_addAttackIndexTrigger) {
    // Goes straight to CharacterStateBase, past EnemyBaseAttackState, so this trigger only arms
    // the second hit here and the attack base never sees it.
    CharacterStateBase::AnimationTriggerAction(arg);
    m_startAttackDataFlg = true;
    return;
  }
  EnemyBaseAttackState::AnimationTriggerAction(arg);
}

// ---- the close-range strike ----------------------------------------------------------------------

Enemy_Boss_Minotaur_AttackDerivativeState::Enemy_Boss_Minotaur_AttackDerivativeState(FSM<S>* fsm, Enemy_Boss_Minotaur* owner)
    : EnemyBaseAttackState(fsm, owner, "attack_melee_derivative") {
  AddStateChangeCondition([this] { return !PlayerStateNormal() && AnimExit(this); }, S::IDLE);
  // This state's own distance is 2 units, while idle and run open the strike from 4, so a strike
  // begun at 3 units is not repeated unless the gap closes.
  AddStateChangeCondition([this] { return AnimExit(this) && IsInMinDisWithPlayer(); }, S::ATTACK_MELEE_DERIVATIVE);
  AddStateChangeCondition([this] { return AnimExit(this); }, S::RUN);
}

vt::LayerMask Enemy_Boss_Minotaur_AttackDerivativeState::TargetLayerMask() const { return vt::Layers::GetMask({"Damageable"}); }

// The index is ignored. Null when the character data is absent or has no attack entries, so back()
// is never called on an empty list.
const AttackData* Enemy_Boss_Minotaur_AttackDerivativeState::GetCurAttackData(int) const {
  const CharacterData* d = m_Owner->GetCharacterData();
  return d && !d->attackDataList.empty() ? &d->attackDataList.back() : nullptr;
}

bool Enemy_Boss_Minotaur_AttackDerivativeState::OnCondition() { return vt::Time::time() >= m_attackDerivativeCDTimer; }

void Enemy_Boss_Minotaur_AttackDerivativeState::EnterAction() {
  EnemyBaseAttackState::EnterAction();
  // Zero keeps OnCondition true while the strike plays, which lets the state follow itself at
  // once. The 2 s wait is set on exit and so holds only for other states coming back here.
  m_attackDerivativeCDTimer = 0;
}

void Enemy_Boss_Minotaur_AttackDerivativeState::ExitAction() {
  EnemyBaseAttackState::ExitAction();
  m_attackDerivativeCDTimer = vt::Time::time() + c_attackDerivativeCD;
}

void Enemy_Boss_Minotaur_AttackDerivativeState::AnimationTriggerAction(const std::string& arg) {
  EnemyBaseAttackState::AnimationTriggerAction(arg);
  m_Owner->PlayFeedback(Feedback().Sound(Enemy_Boss_Minotaur::c_dashSound).Haptic(vt::HapticPreset::RigidImpact));
}

// ---- stun and hurt -------------------------------------------------------------------------------

Enemy_Boss_Minotaur_StunState::Enemy_Boss_Minotaur_StunState(FSM<S>* fsm, Enemy_Boss_Minotaur* owner)
    : EnemyTimedStunState(fsm, owner, c_minStunTime) {
  AddStateChangeCondition([this] { return CanAttack() && StunOver(); }, S::ATTACK_READY);
  // Runs only when the change goes ahead: the telegraph was off cooldown when it was asked.
  AddBeforeChangeStateAction(S::ATTACK_READY, [this] {
    // This has to happen before the telegraph's OnEnter, which reads the flag to choose the 1 s
    // length.
    if (auto* ready = StateOf<Enemy_Boss_Minotaur_AttackReadyState>(m_Owner, S::ATTACK_READY)) {
      ready->ForceEnterToDashState = true;
      ready->ClearCooldown();
    }
  });
  // Taken when the knight is out of reach or the telegraph is still on cooldown.
  AddStateChangeCondition([this] { return StunOver(); }, S::RUN);
}

Enemy_Boss_Minotaur_HurtState::Enemy_Boss_Minotaur_HurtState(FSM<S>* fsm, Enemy_Boss_Minotaur* owner)
    : EnemyAnimHurtState(fsm, owner) {
  AddStateChangeCondition(
      [this] {
        // Looked up at each check, because the combo state keeps its own count. The boss goes back
        // to its combo only while that count is still open; if the lookup fails, it runs instead.
        auto* melee = StateOf<Enemy_Boss_Minotaur_AttackState>(m_Owner, S::ATTACK_MELEE);
        return AnimExit(this) && CanAttack() && melee && melee->ContinueAttackCountDontOver();
      },
      S::ATTACK_MELEE);
  AddStateChangeCondition([this] { return AnimExit(this); }, S::RUN);
}
