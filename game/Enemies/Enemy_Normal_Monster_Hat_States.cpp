/*
 * Runs the hat's fight as a loop: idle leads to run, run to a telegraph, the telegraph to the
 * combo, and a finished combo back to idle. Constructors register the conditions that leave a
 * state, while the update methods move the hat and set the flags those conditions read. The stun
 * state changes layer, constraints, mass and hurt state in timed steps, and its OnExit puts back
 * the layer, the constraints and the hurt state. OnEnter clears timers and flags, so one state
 * object can be entered again and again.
 */
#include "game/Enemies/Enemy_Normal_Monster_Hat_States.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/Character/CollisionCheckComponent.h"
#include "game/Character/MoveComponent.h"
#include "game/Enemies/Enemy_Normal_Monster_Hat.h"
#include "game/Systems/AudioComponent.h"

// ---- idle ----------------------------------------------------------------------------------------

Enemy_Normal_Monster_Hat_IdleState::Enemy_Normal_Monster_Hat_IdleState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : EnemyIdleState(fsm, owner, c_idleDurationRange) {
  AddStateChangeCondition([this] { return PlayerStateNormal() && IdleOver(); }, E_CharacterState::RUN);
}

// ---- run -----------------------------------------------------------------------------------------

Enemy_Normal_Monster_Hat_RunState::Enemy_Normal_Monster_Hat_RunState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : EnemyChaseRunState(fsm, owner, c_moveVelocityRange) {
  AddStateChangeCondition([] { return !PlayerStateNormal(); }, E_CharacterState::IDLE);
  // Being in reach is not enough: inside the minimum distance of 4 the hat backs off first and
  // attacks only once it has room.
  AddStateChangeCondition([this] { return CanAttack() && !IsInMinDisWithPlayer(); }, E_CharacterState::ATTACK_READY);
}

// Too close is tested before in reach, because a player at distance 3 can satisfy both and the hat
// must then retreat. During a knockback it does not steer, so the push keeps its speed.
void Enemy_Normal_Monster_Hat_RunState::LogicUpdate() {
  if (m_Owner->KnockBackFlg()) return;
  if (IsInMinDisWithPlayer()) MoveAwayFromPlayer(true);
  else if (IsInAttackDisWithPlayer()) FaceToPlayer();
  else MoveClosePlayer();
}

// ---- the telegraph -------------------------------------------------------------------------------

Enemy_Normal_Monster_Hat_AttackReadyState::Enemy_Normal_Monster_Hat_AttackReadyState(FSM<E_CharacterState>* fsm,
                                                                                     CharacterBase* owner)
    : EnemyStateBase(fsm, owner, "attack_ready") {
  // Needs more than the next condition, which also holds whenever this one does. It therefore
  // stands first; the plain one is the way out when the player can no longer be fought.
  AddStateChangeCondition([this] { return m_attackReadyOverFlg && PlayerStateNormal(); }, E_CharacterState::ATTACK_MELEE);
  AddStateChangeCondition([this] { return m_attackReadyOverFlg; }, E_CharacterState::RUN);
}

// The cooldown counts from leaving the telegraph, not from entering it: left at time 10, the state
// refuses entry until 16.
bool Enemy_Normal_Monster_Hat_AttackReadyState::OnCondition() { return vt::Time::time() >= m_attackReadyCDTimer; }

void Enemy_Normal_Monster_Hat_AttackReadyState::OnEnter() {
  EnemyStateBase::OnEnter();
  FaceToPlayer();
  m_moveComponent->ResetXVelocityToZero();
  m_attackReadyTimer = 0;
  m_attackReadyOverFlg = false;
  m_attackReadyCDTimer = 0;
  // Drawn anew on each entry, between 0.8 and 2.5 seconds, so the player cannot learn a fixed
  // delay.
  m_curAttackReadyDuration = vt::Random::Range(s_attackReadyDuration.first, s_attackReadyDuration.second);
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
}

void Enemy_Normal_Monster_Hat_AttackReadyState::OnExit() {
  EnemyStateBase::OnExit();
  m_attackReadyCDTimer = vt::Time::time() + c_attackReadyCDDuration;
}

void Enemy_Normal_Monster_Hat_AttackReadyState::LogicUpdate() {
  m_attackReadyTimer += vt::Time::deltaTime();
  if (m_attackReadyTimer >= m_curAttackReadyDuration) m_attackReadyOverFlg = true;
  // Holds the hat still for the whole telegraph, except during a knockback, which would otherwise
  // be cancelled at once.
  if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetXVelocityToZero();
}

// ---- attack --------------------------------------------------------------------------------------

Enemy_Normal_Monster_Hat_AttackState::Enemy_Normal_Monster_Hat_AttackState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : EnemyBaseAttackState(fsm, owner) {
  // The last step ends the combo in idle. Any earlier step falls to the next condition, which
  // enters the attack state again for the following step.
  AddStateChangeCondition([this] { return AnimState == E_AnimState::Exit && IsLastComboStep(); }, E_CharacterState::IDLE);
  AddStateChangeCondition([this] { return AnimState == E_AnimState::Exit; }, E_CharacterState::ATTACK_MELEE);
}

vt::LayerMask Enemy_Normal_Monster_Hat_AttackState::TargetLayerMask() const { return vt::Layers::GetMask({"Damageable"}); }

void Enemy_Normal_Monster_Hat_AttackState::EnterAction() {
  EnemyBaseAttackState::EnterAction();
  // The sound plays on the first step only, so a combo is heard once however many steps it has.
  if (m_curAttackIndex == 0 && m_audioComponent) m_audioComponent->PlaySound("enemy_normal_monster_hat_attack", 1);
}

// ---- the shielded block --------------------------------------------------------------------------

Enemy_Normal_Monster_Hat_StunState::Enemy_Normal_Monster_Hat_StunState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : EnemyBaseStunState(fsm, owner) {
  AddStateChangeCondition([this] { return m_stunOverFlg; }, E_CharacterState::RUN);
}

void Enemy_Normal_Monster_Hat_StunState::OnEnter() {
  EnemyBaseStunState::OnEnter();
  m_stunTimer = 0;
  m_stunOverFlg = false;
  m_addStunTime = 0;
  m_checkSetRigTime = 0;
  m_checkSetRigFlg = false;
  m_isSetRgConstFlg = false;
  m_Owner->CurCharacterActionState = E_CharacterActionState::Shield;
  m_moveComponent->ResetVelocityToZero();
  m_Owner->SetHurtStateActive(false);  // untouchable until it has settled
}

// The layer and the constraints must be restored here, or the hat would run on as a piece of
// ground with its x position frozen. FreezeRotation alone replaces the whole constraint set, which
// releases x.
void Enemy_Normal_Monster_Hat_StunState::OnExit() {
  EnemyBaseStunState::OnExit();
  m_Owner->gameObject().SetLayer(vt::Layers::NameToLayer("Enemy"));
  if (vt::Rigidbody2D* rb = m_moveComponent->Rig()) rb->SetConstraints(vt::RigidbodyConstraints2D::FreezeRotation);
  // A stun that ends mid-knockback never reached the settled step: targetable again all the same
  // (a dying hat stays untargetable).
  m_Owner->SetHurtStateActive(true);
}

// Three blows reach the cap: the extra time goes 1, 2, 3 and then stays at 3, so a stun lasts
// between 3 and 6 seconds.
void Enemy_Normal_Monster_Hat_StunState::AddStunTime() {
  m_addStunTime = std::min(m_addStunTime + c_hurtAddStunTime, c_maxHurtAddStunTime);
}

// Without a collision component this stays false, and the block then never gets its mass or the
// ground layer.
void Enemy_Normal_Monster_Hat_StunState::PhysicsUpdate() {
  isGrounded = m_collCheckComponent && m_collCheckComponent->IsGrounded() != nullptr;
}

void Enemy_Normal_Monster_Hat_StunState::LogicUpdate() {
  const float dt = vt::Time::deltaTime();
  if (!m_stunOverFlg) {
    // The stun clock also runs while the block settles or is knocked back, since the early returns
    // come further down.
    m_stunTimer += dt;
    if (m_stunTimer >= c_minStunTime + m_addStunTime) m_stunOverFlg = true;
  }
  // For the first 0.1 seconds the block moves freely and stays untouchable; then the speed it has
  // picked up is cleared once.
  if (!m_checkSetRigFlg) {
    m_checkSetRigTime += dt;
    if (m_checkSetRigTime >= c_checkSetRigDuration) {
      m_checkSetRigFlg = true;
      m_moveComponent->ResetVelocityToZero();
    }
    return;
  }
  if (m_Owner->KnockBackFlg()) return;
  vt::Rigidbody2D* rb = m_moveComponent->Rig();
  // Done once per stun, after any knockback has ended, because a frozen x would swallow the push.
  // Y stays free so a block in the air can still fall.
  if (!m_isSetRgConstFlg) {
    m_isSetRgConstFlg = true;
    m_Owner->SetHurtStateActive(true);
    m_moveComponent->ResetXVelocityToZero();
    if (rb) rb->SetConstraints(vt::RigidbodyConstraints2D::FreezePositionX | vt::RigidbodyConstraints2D::FreezeRotation);
    return;
  }
  // Waits until the block is on the ground and no longer rising, so it does not become ground in
  // mid-air. This repeats every update, hence the check that avoids setting the same layer again.
  if (m_moveComponent->GetYVelocity() <= 0.01f && isGrounded) {
    FaceToPlayer();
    m_moveComponent->ResetVelocityToZero();
    if (rb) rb->SetMass(Enemy_Normal_Monster_Hat::c_blockMass);
    const int ground = vt::Layers::NameToLayer("Ground");
    if (m_Owner->gameObject().layer() != ground) m_Owner->gameObject().SetLayer(ground);
  }
}

// ---- hurt ----------------------------------------------------------------------------------------

Enemy_Normal_Monster_Hat_HurtState::Enemy_Normal_Monster_Hat_HurtState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : EnemyTimedHurtState(fsm, owner, c_maxHurtDuration, true) {
  AddStateChangeCondition([this] { return HurtOver(); }, E_CharacterState::RUN);
}
