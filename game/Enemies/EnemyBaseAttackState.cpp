/*
 * Plays one combo step per entry into the state and keeps the step index between entries. Entering
 * stops the timers and the enemy's horizontal movement; the clip's triggers then start or stop the
 * lunge, or launch the hit routine together with the window in which another swing can meet this
 * one. Leaving advances the step and starts a timer that sets the combo back to 0 unless a new
 * entry stops it. The routines run on the owner, and the two timers keep handles so they can be
 * stopped.
 */
#include "game/Enemies/EnemyBaseAttackState.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "game/Character/Feedback.h"
#include "game/Character/MoveComponent.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/AudioMgr.h"

EnemyBaseAttackState::EnemyBaseAttackState(FSM<E_CharacterState>* fsm, CharacterBase* owner, std::string animName)
    : EnemyStateBase(fsm, owner, std::move(animName)) {}

// Without character data the count is 0; ExitAction then puts the index back to 0 and
// IsLastComboStep is true.
int EnemyBaseAttackState::AttackMaxCount() const {
  const CharacterData* d = m_Owner->GetCharacterData();
  return d ? static_cast<int>(d->attackDataList.size()) : 0;
}

// The sign is tested before the cast, because -1 as size_t would become a huge index.
const AttackData* EnemyBaseAttackState::GetCurAttackData(int index) const {
  return index < 0 ? nullptr : m_Owner->AttackAt(static_cast<size_t>(index));
}

void EnemyBaseAttackState::CreateAttackEffect(const AttackData& data) {
  m_Owner->PlayFeedback(Feedback().Shake(&data.shakeData));
}

vt::Rect EnemyBaseAttackState::GetCurAttackDataRect() const {
  const AttackData* a = GetCurAttackData(m_curAttackIndex);
  return a ? HitResolution::AttackRect(*a, m_Owner->Position(), m_Owner->FacingDir()) : vt::Rect{0, 0, 0, 0};
}

void EnemyBaseAttackState::ResetData() {
  m_Owner->StopCoroutine(m_continueTimer);
  m_continueTimer = {};
  m_curAttackIndex = 0;
}

void EnemyBaseAttackState::PlayAnim(const std::string& name) {
  // "attack_1": built in a buffer the state keeps, so a swing's clip name allocates once per state.
  char step[16];
  // Even the longest 32-bit number with its sign needs 13 bytes, underscore and terminator
  // included, so nothing is cut off and n is the length written.
  const int n = std::snprintf(step, sizeof step, "_%d", m_curAttackIndex);
  m_stepAnimName.assign(name);
  m_stepAnimName.append(step, n > 0 ? static_cast<size_t>(n) : 0);
  CharacterStateBase::PlayAnim(m_stepAnimName);
}

void EnemyBaseAttackState::OnEnter() {
  EnemyStateBase::OnEnter();
  EnterAction();
}

void EnemyBaseAttackState::OnExit() {
  EnemyStateBase::OnExit();
  ExitAction();
}

void EnemyBaseAttackState::EnterAction() {
  m_Owner->StopCoroutine(m_continueTimer);  // the combo goes on at the kept step
  m_Owner->StopCoroutine(m_attackTimer);
  m_Owner->EnableAttackTrigger = true;
  m_Owner->AttackTriggerFlg = false;
  m_moveComponent->ResetXVelocityToZero();
  m_Owner->CurCharacterActionState = E_CharacterActionState::MeleeAttack;
}

vt::Routine EnemyBaseAttackState::ContinueTimer(float seconds) {
  co_await vt::WaitSeconds(seconds);
  m_curAttackIndex = 0;
  m_continueTimer = {};
}

vt::Routine EnemyBaseAttackState::AttackTriggerWindow() {
  // Counted in physics steps, not seconds, so the window spans the same number of steps at any
  // frame rate.
  co_await vt::WaitFixedSteps(c_attackTriggerWindowSteps);
  m_Owner->AttackTriggerFlg = false;
  m_attackTimer = {};
}

void EnemyBaseAttackState::ExitAction() {
  // With three attacks the steps run 0, 1, 2 and back to 0. As the index advances on leaving,
  // between swings it already names the next step.
  ++m_curAttackIndex;
  if (m_curAttackIndex > AttackMaxCount() - 1) m_curAttackIndex = 0;
  m_Owner->StopCoroutine(m_continueTimer);
  // With the owner inactive no timer is started, so the step is kept until ResetData or a later
  // swing changes it.
  if (m_Owner->gameObject().activeInHierarchy()) m_continueTimer = m_Owner->StartCoroutine(ContinueTimer(ContinueAttackTime()));
  m_Owner->StopCoroutine(m_attackTimer);
  m_Owner->EnableAttackTrigger = true;
  m_Owner->AttackTriggerFlg = false;
}

void EnemyBaseAttackState::AnimationTriggerAction(const std::string& arg) {
  CharacterStateBase::AnimationTriggerAction(arg);
  if (arg == c_attackActionTriggerName) {
    m_Owner->StopCoroutine(m_attackTimer);
    // EnableAttackTrigger only holds back the flag; the hit routine and the window start either
    // way.
    if (m_Owner->EnableAttackTrigger) m_Owner->AttackTriggerFlg = true;
    // Runs on the enemy, not on the state: leaving the state does not stop the swing landing.
    m_Owner->StartCoroutine(AttackLogicRoutine(m_curAttackIndex));
    m_attackTimer = m_Owner->StartCoroutine(AttackTriggerWindow());
  } else if (arg == c_attackStartMoveTriggerName) {
    if (const AttackData* a = GetCurAttackData(m_curAttackIndex))
      m_moveComponent->SetVelocity(a->moveVelocity, a->moveDir, m_moveComponent->FacingDir);
  } else if (arg == c_attackStopMoveTriggerName) {
    m_moveComponent->ResetVelocityToZero();
  }
}

void EnemyBaseAttackState::Landed(const AttackData&, const HitResolution::Landing& l) {
  if (l.counted && !l.outcome.shielded && !l.outcome.parried && !l.target->gameObject().CompareTag("Player"))
    if (AudioComponent* m = AudioMgr::Instance()->MusicPlayer()) m->PlaySound("enemy_damage", 1);
}

// Takes the index as a parameter because ExitAction may advance m_curAttackIndex while this
// routine is still waiting. Without data for that step it ends with neither shake nor hit.
vt::Routine EnemyBaseAttackState::AttackLogicRoutine(int index) {
  const AttackData* data = GetCurAttackData(index);
  if (!data) co_return;
  // As a local of the coroutine, hit lives in its frame and so outlasts the wait below, while Run
  // is still using it.
  HitResolution hit(*m_Owner, *data, index, this);
  CreateAttackEffect(hit.Attack());  // hit or miss
  vt::Routine run = hit.Run(TargetLayerMask());
  co_await run;
}
