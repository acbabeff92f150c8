/*
 * Implements what the magican does in each state and when it moves on to the next. Every
 * constructor fills in its transitions, and the per-frame, enter and exit methods supply the facts
 * those conditions read, such as a finished flee or the number of shots fired. Walking leads to a
 * volley or a staff blow, the flee returns to walking, and a volley ends in a flee or an idle
 * pause. The flee and the staff blow start their cooldowns on leaving, so the time spent inside
 * the state does not count towards the wait.
 */
#include "game/Enemies/Enemy_Normal_Human_Magican_States.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/Character/MoveComponent.h"
#include "game/Enemies/Enemy_Normal_Human_Magican.h"
#include "game/Enemies/Magican_Bullet.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/AudioComponent.h"

namespace {
using S = E_CharacterState;
// The cast is unchecked: these states must be given a magican as their owner.
Enemy_Normal_Human_Magican* MageOf(CharacterBase* c) { return static_cast<Enemy_Normal_Human_Magican*>(c); }
bool AnimExit(const CharacterStateBase* s) { return s->AnimState == E_AnimState::Exit; }
}  // namespace

// ---- idle ----------------------------------------------------------------------------------------

Enemy_Normal_Human_Magican_IdleState::Enemy_Normal_Human_Magican_IdleState(FSM<S>* fsm, CharacterBase* owner)
    : EnemyIdleState(fsm, owner, c_idleDurationRange) {
  AddStateChangeCondition([this] { return CanAttack() && !IsInMinDisWithPlayer() && IdleOver(); }, S::ATTACK_MELEE);
  // The pause has to run out here as well, and the magican sets off again only while the player's
  // state is normal; otherwise it goes on idling.
  AddStateChangeCondition([this] { return PlayerStateNormal() && IdleOver(); }, S::WALK);
}

// ---- walk ----------------------------------------------------------------------------------------

Enemy_Normal_Human_Magican_WalkState::Enemy_Normal_Human_Magican_WalkState(FSM<S>* fsm, CharacterBase* owner)
    : EnemyRunStateBase(fsm, owner, "walk") {
  // A first speed is drawn here so that the state has one before any reset; ResetCharacter draws
  // again for later lives. Between those draws the speed is kept, so one magican does not change
  // pace from walk to walk.
  RandomVelocity();
  AddStateChangeCondition([this] { return CanAttack(); }, S::ATTACK_MELEE);
  AddStateChangeCondition([this] { return IsInMinDisWithPlayer(); }, S::RUN);
  AddStateChangeCondition(
      [this] { return PlayerStateNormal() && IsFacingToPlayer() && GetXDistanceWithPlayer() <= c_rangeAttackXDis; }, S::ATTACK_RANGE);
  // A magican that cannot flee does not keep closing in: it waits in idle until the cooldown is
  // over. After a flee that ended at 20 s, CanFlee is false until 25 s, so a walk begun at 22 s
  // falls back to idle unless another transition takes it elsewhere.
  AddStateChangeCondition([this] { return !PlayerStateNormal() || !MageOf(m_Owner)->CanFlee(); }, S::IDLE);
}

void Enemy_Normal_Human_Magican_WalkState::RandomVelocity() {
  SetMoveVelocity(vt::Random::Range(c_moveVelocityRange.first, c_moveVelocityRange.second));
}

void Enemy_Normal_Human_Magican_WalkState::LogicUpdate() {
  // Steering during a knock-back would overwrite the push, so the walk leaves the velocity alone
  // until it ends.
  if (!m_Owner->KnockBackFlg()) MoveClosePlayer();
}

// ---- flee ----------------------------------------------------------------------------------------

Enemy_Normal_Human_Magican_RunState::Enemy_Normal_Human_Magican_RunState(FSM<S>* fsm, CharacterBase* owner)
    : EnemyRunStateBase(fsm, owner, "run") {
  RandomVelocity();
  AddStateChangeCondition([] { return !PlayerStateNormal(); }, S::IDLE);
  // The flee ends by distance or by time, whichever comes first. It leads back to the walk in both
  // cases, and the walk then decides between firing, striking and waiting.
  AddStateChangeCondition([this] { return GetXDistanceWithPlayer() > c_rangeAttackXDis || m_runOverFlg; }, S::WALK);
}

void Enemy_Normal_Human_Magican_RunState::RandomVelocity() {
  SetMoveVelocity(vt::Random::Range(c_moveVelocityRange.first, c_moveVelocityRange.second));
}

bool Enemy_Normal_Human_Magican_RunState::OnCondition() { return vt::Time::time() >= m_runCDTimer; }

void Enemy_Normal_Human_Magican_RunState::OnEnter() {
  EnemyRunStateBase::OnEnter();
  m_maxRunTimer = 0;
  m_runOverFlg = false;
  // Zero means no cooldown while the flee is running; the real one is set in OnExit.
  m_runCDTimer = 0;
}

void Enemy_Normal_Human_Magican_RunState::OnExit() {
  EnemyRunStateBase::OnExit();
  // Set on every way out, including a stun or a hurt that cuts the flee short. Leaving at 40 s
  // allows the next flee from 45 s on.
  m_runCDTimer = vt::Time::time() + c_runCDDuration;
}

void Enemy_Normal_Human_Magican_RunState::LogicUpdate() {
  // The clock runs before the knock-back check below, so being pushed about uses up flee time too.
  // The flag stays set until the next OnEnter.
  if (!m_runOverFlg) {
    m_maxRunTimer += vt::Time::deltaTime();
    if (m_maxRunTimer >= c_maxRunDuration) m_runOverFlg = true;
  }
  if (m_Owner->KnockBackFlg()) return;
  // Beyond 12 units it keeps whatever speed it had: the walk takes over on the next check.
  if (GetXDistanceWithPlayer() <= c_rangeAttackXDis) MoveAwayFromPlayer(false);
}

// ---- staff blow ----------------------------------------------------------------------------------

Enemy_Normal_Human_Magican_MeleeAttackState::Enemy_Normal_Human_Magican_MeleeAttackState(FSM<S>* fsm, CharacterBase* owner)
    : EnemyBaseAttackState(fsm, owner) {
  // The blow plays to the end of its animation and then goes back to walking, whether or not it
  // hit anything.
  AddStateChangeCondition([this] { return AnimExit(this); }, S::WALK);
}

vt::LayerMask Enemy_Normal_Human_Magican_MeleeAttackState::TargetLayerMask() const { return vt::Layers::GetMask({"Damageable"}); }

bool Enemy_Normal_Human_Magican_MeleeAttackState::OnCondition() { return vt::Time::time() >= m_meleeCDTimer; }

void Enemy_Normal_Human_Magican_MeleeAttackState::EnterAction() {
  EnemyBaseAttackState::EnterAction();
  m_meleeCDTimer = 0;
}

void Enemy_Normal_Human_Magican_MeleeAttackState::ExitAction() {
  EnemyBaseAttackState::ExitAction();
  // Counted from the end of the blow: one that finishes at 10 s allows the next from 11.5 s on.
  // ExitAction also runs this when the blow was cut short before its end.
  m_meleeCDTimer = vt::Time::time() + c_meleeAttackCDDuration;
}

// ---- volley --------------------------------------------------------------------------------------

Enemy_Normal_Human_Magican_RangeAttackState::Enemy_Normal_Human_Magican_RangeAttackState(FSM<S>* fsm, CharacterBase* owner)
    : EnemyStateBase(fsm, owner, "attack_range") {
  // Even a flee waits for the shot's animation to finish, so a knight stepping close does not
  // break off a bolt already being cast.
  AddStateChangeCondition([this] { return IsInMinDisWithPlayer() && AnimExit(this) && PlayerStateNormal(); }, S::RUN);
  // Re-enters the same state for the second shot. With one trigger per animation the count is 1
  // after the first, so 1 <= 1 repeats it; after the second it is 2 and the volley falls through
  // to idle. This entry stands ahead of the idle one because that condition holds after the first
  // shot as well.
  AddStateChangeCondition(
      [this] { return m_curRangeAttackCount <= 1 && AnimExit(this) && PlayerStateNormal(); }, S::ATTACK_RANGE);
  AddStateChangeCondition([this] { return AnimExit(this); }, S::IDLE);
}

Enemy_Normal_Human_Magican* Enemy_Normal_Human_Magican_RangeAttackState::Mage() const { return MageOf(m_Owner); }

void Enemy_Normal_Human_Magican_RangeAttackState::OnEnter() {
  EnemyStateBase::OnEnter();
  m_Owner->CurCharacterActionState = E_CharacterActionState::RangeAttack;
  m_moveComponent->ResetXVelocityToZero();
  // The second shot enters from this same state and must keep the count, or the volley would never
  // reach two. Coming from any other state starts a new volley.
  if (m_FSM->PreviousStateId() != S::ATTACK_RANGE) m_curRangeAttackCount = 0;
  FaceToPlayer();
}

void Enemy_Normal_Human_Magican_RangeAttackState::LogicUpdate() {
  // Holds the caster in place while it fires, yet lets a knock-back carry it.
  if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetXVelocityToZero();
}

void Enemy_Normal_Human_Magican_RangeAttackState::AnimationTriggerAction(const std::string& arg) {
  EnemyStateBase::AnimationTriggerAction(arg);
  // The bolt leaves on the animation's event and not on entry, so the shot matches the casting
  // pose. Other event arguments are left to the base class.
  if (arg == c_rangeAttackTrigger) Fire();
}

void Enemy_Normal_Human_Magican_RangeAttackState::Fire() {
  Enemy_Normal_Human_Magican* mage = Mage();
  if (m_audioComponent) m_audioComponent->PlaySound("enemy_normal_human_magican_bullet", 1);
  // Counted before the template check, so a magican without a bolt still finishes its volley
  // instead of repeating it endlessly.
  ++m_curRangeAttackCount;
  if (!mage->BulletGo) return;
  vt::GameObject* go = mage->scene().Instantiate(mage->BulletGo);
  auto* bolt = go ? go->GetComponent<Magican_Bullet>() : nullptr;
  if (!bolt) return;
  // The bolt flies level: its direction is the facing as plus or minus 1 on x and 0 on y. It
  // starts from the muzzle and is given the magican as its shooter.
  bolt->Init(mage, {static_cast<float>(mage->FacingDir()), 0}, mage->GetBulletPos());
}

// ---- stun and hurt -------------------------------------------------------------------------------

Enemy_Normal_Human_Magican_StunState::Enemy_Normal_Human_Magican_StunState(FSM<S>* fsm, CharacterBase* owner)
    : EnemyTimedStunState(fsm, owner, c_minStunTime) {
  // All three ways out wait for the stun to end. They differ in how near the knight is: strike if
  // an attack is possible, flee if it is too close, otherwise walk.
  AddStateChangeCondition([this] { return CanAttack() && StunOver(); }, S::ATTACK_MELEE);
  AddStateChangeCondition([this] { return IsInMinDisWithPlayer() && StunOver(); }, S::RUN);
  AddStateChangeCondition([this] { return StunOver(); }, S::WALK);
}

Enemy_Normal_Human_Magican_HurtState::Enemy_Normal_Human_Magican_HurtState(FSM<S>* fsm, CharacterBase* owner)
    : EnemyTimedHurtState(fsm, owner, c_maxHurtDuration, true) {
  // No other way out: a magican whose flee is cooling down stays down until it may flee again.
  AddStateChangeCondition([this] { return HurtOver(); }, S::RUN);
}
