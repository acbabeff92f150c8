/*
 * Supplies ready-made idle, chase, hurt, stun and death behaviour for enemy kinds. Apart from the
 * dead state, these classes only move the enemy and advance timers; they register no transitions,
 * so a kind adds its own conditions. Entering resets the timers, and the updates hold the enemy
 * still unless a knock-back is moving it. Death passes through three gates in order: a minimum
 * delay, an animation exit trigger and an optional fade, after which FinishDeath is called.
 */
#include "game/Enemies/EnemyStateTemplates.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/Character/MoveComponent.h"
#include "game/Character/RenderComponent.h"

namespace {
float Draw(const FloatRange& r) { return vt::Random::Range(r.first, r.second); }
}  // namespace

// ---- idle ----------------------------------------------------------------------------------------

EnemyIdleState::EnemyIdleState(FSM<E_CharacterState>* fsm, CharacterBase* owner, FloatRange idleDuration)
    : EnemyStateBase(fsm, owner, "idle"), m_idleDurationRange(idleDuration) {}

void EnemyIdleState::OnEnter() {
  EnemyStateBase::OnEnter();
  m_moveComponent->ResetVelocityToZero();
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
  m_idleTimer = 0;
  // Each rest gets its own length, so OnEnter must run before the timer is compared with it.
  m_curIdleDuration = Draw(m_idleDurationRange);
}

void EnemyIdleState::LogicUpdate() {
  m_idleTimer += vt::Time::deltaTime();
  // Only the x speed is stopped, which leaves vertical motion alone, and a knock-back in progress
  // is allowed to play out.
  if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetXVelocityToZero();
}

// ---- chase ---------------------------------------------------------------------------------------

EnemyChaseRunState::EnemyChaseRunState(FSM<E_CharacterState>* fsm, CharacterBase* owner, FloatRange moveVelocity)
    : EnemyRunStateBase(fsm, owner, "run"), m_moveVelocityRange(moveVelocity) {
  // One speed is drawn per state object and kept across entries until RandomVelocity is called
  // again.
  RandomVelocity();
}

void EnemyChaseRunState::RandomVelocity() { SetMoveVelocity(Draw(m_moveVelocityRange)); }

void EnemyChaseRunState::LogicUpdate() {
  // MoveClosePlayer sets the velocity directly and would wipe out a knock-back.
  if (!m_Owner->KnockBackFlg()) MoveClosePlayer();
}

// ---- hurt ----------------------------------------------------------------------------------------

EnemyTimedHurtState::EnemyTimedHurtState(FSM<E_CharacterState>* fsm, CharacterBase* owner, float maxHurtDuration,
                                         bool zeroWholeVelocity)
    : EnemyStateBase(fsm, owner, "hurt"), m_maxHurtDuration(maxHurtDuration), m_zeroWholeVelocity(zeroWholeVelocity) {}

void EnemyTimedHurtState::OnEnter() {
  EnemyStateBase::OnEnter();
  m_hurtTimer = 0;
  // The flag decides whether a hit in the air also stops the vertical speed; otherwise the enemy
  // keeps rising or falling.
  if (m_zeroWholeVelocity) m_moveComponent->ResetVelocityToZero();
  else m_moveComponent->ResetXVelocityToZero();
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
}

void EnemyTimedHurtState::LogicUpdate() {
  m_hurtTimer += vt::Time::deltaTime();
  if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetXVelocityToZero();
}

// Behaves like EnemyTimedHurtState but keeps no timer in its entry or update.
EnemyAnimHurtState::EnemyAnimHurtState(FSM<E_CharacterState>* fsm, CharacterBase* owner, bool zeroWholeVelocity)
    : EnemyStateBase(fsm, owner, "hurt"), m_zeroWholeVelocity(zeroWholeVelocity) {}

void EnemyAnimHurtState::OnEnter() {
  EnemyStateBase::OnEnter();
  if (m_zeroWholeVelocity) m_moveComponent->ResetVelocityToZero();
  else m_moveComponent->ResetXVelocityToZero();
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
}

void EnemyAnimHurtState::LogicUpdate() {
  if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetXVelocityToZero();
}

// ---- stun ----------------------------------------------------------------------------------------

EnemyTimedStunState::EnemyTimedStunState(FSM<E_CharacterState>* fsm, CharacterBase* owner, float minStunTime)
    : EnemyBaseStunState(fsm, owner), c_minStunTime(minStunTime) {}

void EnemyTimedStunState::OnEnter() {
  // The base call announces the stun through OnStunEvent(true), and the base's OnExit sends the
  // matching false.
  EnemyBaseStunState::OnEnter();
  m_stunTimer = 0;
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
}

void EnemyTimedStunState::LogicUpdate() {
  // The stun clock runs during a knock-back too, so being pushed does not lengthen the stun.
  m_stunTimer += vt::Time::deltaTime();
  if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetXVelocityToZero();
}

// ---- death ---------------------------------------------------------------------------------------

EnemyDeadState::EnemyDeadState(FSM<E_CharacterState>* fsm, CharacterBase* owner, bool fade, bool zeroWholeVelocity)
    : EnemyStateBase(fsm, owner, "dead"), m_fade(fade), m_zeroWholeVelocity(zeroWholeVelocity) {}

void EnemyDeadState::OnEnter() {
  EnemyStateBase::OnEnter();
  m_moveComponent->ResetVelocityToZero();
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
  m_delayDeadTimer = 0;
  m_canDead = false;
}

void EnemyDeadState::OnExit() {
  EnemyStateBase::OnExit();
  m_canDead = false;
  // Left before the fade ended (the enemy was reset or revived): the fade must not finish a
  // death that is no longer happening.
  m_fading = false;
  // The order matters: m_fading is already false here, so if the kill runs the OnKill handler, it
  // returns without finishing the death.
  if (m_fadeTween.IsActive()) m_fadeTween.Kill(false);
  m_fadeTween = {};
}

void EnemyDeadState::LogicUpdate() {
  // Once the trigger handler has cleared m_canDead the timer is still at its limit, so it is not
  // armed again before the next entry and the death finishes once.
  if (!m_canDead && m_delayDeadTimer < c_delayDeadTime) {
    m_delayDeadTimer += vt::Time::deltaTime();
    if (m_delayDeadTimer >= c_delayDeadTime) m_canDead = true;
  }
  // The delay is counted above this return, so a knock-back holds up only the braking, not the
  // death.
  if (m_Owner->KnockBackFlg()) return;
  if (m_zeroWholeVelocity) m_moveComponent->ResetVelocityToZero();
  else m_moveComponent->ResetXVelocityToZero();
}

void EnemyDeadState::AnimationExitTriggerAction(const std::string& arg) {
  EnemyStateBase::AnimationExitTriggerAction(arg);
  // A trigger that arrives before the delay has passed is dropped, and the death waits for a later
  // one.
  if (!m_canDead) return;
  m_canDead = false;
  vt::SpriteRenderer* r = m_renderComponent ? m_renderComponent->Render() : nullptr;
  // Without a fade, or without a sprite to fade, the death ends at once.
  if (!m_fade || !r) {
    m_owner->FinishDeath();
    return;
  }
  // Ends other tweens on this sprite so they do not fight the fade over its colour. It comes
  // before m_fading is set, so the handler of an earlier fade would find the flag down.
  vt::Tweens().KillAll(r);
  m_fading = true;
  // The tween may outlast the objects, so its callbacks hold references they can test instead of
  // raw pointers.
  vt::ObjectRef<vt::SpriteRenderer> ref(r);
  vt::ObjectRef<EnemyCharacterBase> self(m_owner);
  vt::Color clear = r->color();
  // The target keeps the current red, green and blue, so only the opacity changes.
  clear.a = 0;
  // The death is finished from OnKill, so a fade cut short by someone else while m_fading is set
  // still completes it and the enemy is not left half faded.
  m_fadeTween = vt::Tweens()
                    .To([ref] { return ref ? ref->color() : vt::Color{}; }, [ref](vt::Color c) { if (ref) ref->SetColor(c); },
                        clear, c_fadeDuration)
                    .SetEase(vt::Ease::Linear)
                    .SetTarget(r)
                    .OnKill([this, self] {
                      // The state lives as long as its enemy; a fade disarmed by OnExit finishes nothing.
                      if (!self.Get() || !m_fading) return;
                      // Cleared first because FinishDeath can reset the enemy; a further pass
                      // through this handler then does nothing.
                      m_fading = false;
                      self->FinishDeath();
                    });
}
