/*
 * Runs the charger's cycle: rest, crouch, charge past the knight, rest again, with hurt and stun
 * leading back into a charge. Transitions are conditions registered in the constructors, while the
 * updates only advance the timers and flags those conditions read. The states hand over through
 * the attack object, which the resting states switch off on entry and on when left, and through
 * the previous state's id, which tells a charge whether its crouch has been shown.
 */
#include "game/Enemies/EnemyChargerStates.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/Character/MoveComponent.h"
#include "game/Systems/AudioComponent.h"

namespace {
// The cast holds because every state constructor here accepts only an EnemyChargerBase as owner.
EnemyChargerBase* Charger(CharacterBase* c) { return static_cast<EnemyChargerBase*>(c); }
}  // namespace

// ---- idle ----------------------------------------------------------------------------------------

EnemyChargerIdleState::EnemyChargerIdleState(FSM<E_CharacterState>* fsm, EnemyChargerBase* owner)
    : EnemyIdleState(fsm, owner, {owner->GetTuning().idleMin, owner->GetTuning().idleMax}), m_charger(owner) {
  // Both clocks must run out. With a rest of 1.0 s the crouch is due at 0.6 s; if a long frame
  // starts it at 0.65 s, the rest is over at 1.0 s but the charge waits until 1.05 s.
  AddStateChangeCondition([this] { return PlayerStateNormal() && IdleOver() && WindUpOver(); }, E_CharacterState::RUN);
}

void EnemyChargerIdleState::OnEnter() {
  EnemyIdleState::OnEnter();
  m_windingUp = false;
  m_windUpTimer = 0;
  Charger(m_Owner)->SetAttackGoActive(false);
}

void EnemyChargerIdleState::LogicUpdate() {
  EnemyIdleState::LogicUpdate();
  // The base has already advanced the rest timer, so the rest runs on while the knight is down.
  // Only the crouch is cancelled, and it restarts from zero once the knight is back to normal.
  if (!PlayerStateNormal()) {
    if (m_windingUp) {
      m_windingUp = false;
      PlayAnim(AnimName());
    }
    return;
  }
  if (m_windingUp) {
    // The frame that starts the crouch adds nothing to its timer, so counting begins one update
    // later.
    m_windUpTimer += vt::Time::deltaTime();
  } else if (m_curIdleDuration - m_idleTimer <= EnemyChargerBase::c_windUpDuration) {
    m_windingUp = true;
    m_windUpTimer = 0;
    FaceToPlayer();
    PlayAnim(EnemyChargerBase::c_windUpAnim);
    if (AudioComponent* a = m_charger->GetAudioComponent()) a->PlaySound(m_charger->GetTuning().chargeSound, 1);
  }
}

void EnemyChargerIdleState::OnExit() {
  EnemyIdleState::OnExit();
  Charger(m_Owner)->SetAttackGoActive(true);
}

// ---- charge --------------------------------------------------------------------------------------

EnemyChargerRunState::EnemyChargerRunState(FSM<E_CharacterState>* fsm, EnemyChargerBase* owner)
    : EnemyRunStateBase(fsm, owner, "run"), m_charger(owner) {
  // The speed is drawn here and again by ResetCharacter, not in OnEnter, so entering the state
  // does not change it.
  RandomVelocity();
  // The second half also ends a charge, or the crouch before it, as soon as the knight is no
  // longer in the normal state.
  AddStateChangeCondition([this] { return m_waitOverFlg || !PlayerStateNormal(); }, E_CharacterState::IDLE);
}

void EnemyChargerRunState::RandomVelocity() {
  const auto& t = m_charger->GetTuning();
  SetMoveVelocity(vt::Random::Range(t.moveMin, t.moveMax));
}

float EnemyChargerRunState::DrawWait() const {
  const auto& t = m_charger->GetTuning();
  return vt::Random::Range(t.waitMin, t.waitMax);
}

void EnemyChargerRunState::OnEnter() {
  EnemyRunStateBase::OnEnter();
  FaceToPlayer();
  m_waitOverFlg = false;
  m_waitingFlg = false;
  m_waitTimer = 0;
  m_curWaitDuration = DrawWait();
  // Out of a rest the wind-up has been shown already.
  if (Fsm()->PreviousStateId() == E_CharacterState::IDLE) {
    StartCharge();
    return;
  }
  // The crouch and its sound start with the first update: a life started twice in one frame (a
  // pool hands it out, the spawner starts it) or a template that never runs makes no sound.
  m_windingUp = true;
  m_windUpCueShown = false;
  m_windUpTimer = 0;
  // Leaving HURT or STUN switches the attack object on, so it has to go off again here for the
  // crouch to be harmless.
  m_charger->SetAttackGoActive(false);
}

void EnemyChargerRunState::StartCharge() {
  m_windingUp = false;
  m_charger->SetAttackGoActive(true);
}

void EnemyChargerRunState::LogicUpdate() {
  if (m_windingUp) {
    if (!m_windUpCueShown) {
      m_windUpCueShown = true;
      PlayAnim(EnemyChargerBase::c_windUpAnim);
      if (AudioComponent* a = m_charger->GetAudioComponent()) a->PlaySound(m_charger->GetTuning().chargeSound, 1);
    }
    if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetXVelocityToZero();
    m_windUpTimer += vt::Time::deltaTime();
    // Returning here keeps the wait clock still during the crouch. On the frame the crouch ends,
    // the code falls through and the charge moves at once.
    if (m_windUpTimer < EnemyChargerBase::c_windUpDuration) return;
    StartCharge();
    PlayAnim(AnimName());
  }
  if (!m_waitOverFlg) {
    // Also true when there is no knight, since IsFacingToPlayer is then false; the wait runs down
    // and ends the charge. With a drawn wait of 0.5 s, a knight behind for 0.3 s and then in front
    // again costs nothing: the next wait starts from 0 with a new length.
    if (!IsFacingToPlayer()) {
      // Past the knight (or the knight got past): a new wait with its own length.
      if (!m_waitingFlg) {
        m_waitingFlg = true;
        m_waitTimer = 0;
        m_curWaitDuration = DrawWait();
      }
      m_waitTimer += vt::Time::deltaTime();
      if (m_waitTimer >= m_curWaitDuration) m_waitOverFlg = true;
    } else {
      m_waitingFlg = false;  // facing it again: that wait is abandoned
    }
  }
  // Move overwrites the whole velocity, so it is skipped during a knock-back, which would
  // otherwise be cancelled. The wait above keeps counting meanwhile.
  if (!m_Owner->KnockBackFlg() && PlayerStateNormal()) Move(false);
}

// ---- hurt and stun -------------------------------------------------------------------------------

EnemyChargerHurtState::EnemyChargerHurtState(FSM<E_CharacterState>* fsm, EnemyChargerBase* owner)
    : EnemyTimedHurtState(fsm, owner, owner->GetTuning().maxHurtDuration) {
  // RUN then sees a previous state other than IDLE and opens with its own crouch, so the charger
  // does not strike straight out of a hit.
  AddStateChangeCondition([this] { return HurtOver(); }, E_CharacterState::RUN);
}

void EnemyChargerHurtState::OnEnter() {
  EnemyTimedHurtState::OnEnter();
  Charger(m_Owner)->SetAttackGoActive(false);
}

void EnemyChargerHurtState::OnExit() {
  EnemyTimedHurtState::OnExit();
  Charger(m_Owner)->SetAttackGoActive(true);
}

EnemyChargerStunState::EnemyChargerStunState(FSM<E_CharacterState>* fsm, EnemyChargerBase* owner)
    : EnemyTimedStunState(fsm, owner, owner->GetTuning().minStunTime) {
  // As after a hurt, the charge that follows begins with a crouch.
  AddStateChangeCondition([this] { return StunOver(); }, E_CharacterState::RUN);
}

void EnemyChargerStunState::OnEnter() {
  EnemyTimedStunState::OnEnter();
  Charger(m_Owner)->SetAttackGoActive(false);
}

void EnemyChargerStunState::OnExit() {
  EnemyTimedStunState::OnExit();
  Charger(m_Owner)->SetAttackGoActive(true);
}

// ---- death ---------------------------------------------------------------------------------------

EnemyChargerDeadState::EnemyChargerDeadState(FSM<E_CharacterState>* fsm, EnemyChargerBase* owner, bool fade,
                                             bool zeroWholeVelocity)
    : EnemyDeadState(fsm, owner, fade, zeroWholeVelocity) {}

void EnemyChargerDeadState::OnEnter() {
  EnemyDeadState::OnEnter();
  Charger(m_Owner)->SetAttackGoActive(false);
}

// The base part stops a running fade first; the attack object then comes back on for a charger
// that was reset or revived.
void EnemyChargerDeadState::OnExit() {
  EnemyDeadState::OnExit();
  Charger(m_Owner)->SetAttackGoActive(true);
}
