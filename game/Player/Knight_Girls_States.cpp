/*
 * Runs the player's knight one state at a time. Constructors register conditions that read the
 * input, the animation state and the state's own flags, each paired with the state it leads to.
 * OnEnter clears what the last visit left, LogicUpdate writes the velocity, PhysicsUpdate samples
 * ground or wall contact, and animation events move the attack, shield, stun and death along. The
 * states share flags on the owner, such as CurCharacterActionState, AttackTriggerFlg and
 * ParrySucFlg, so an exit has to put back what its state raised. Timers run as coroutines on the
 * owner and outlive the state unless it stops them.
 */
#include "game/Player/Knight_Girls_States.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "engine/tween/Tweens.h"
#include "game/Character/CollisionCheckComponent.h"
#include "game/Character/Feedback.h"
#include "game/Character/MoveComponent.h"
#include "game/Character/RenderComponent.h"
#include "game/Enemies/EnemyCharacterBase.h"
#include "game/Foundation/ExtendUtil.h"
#include "game/Systems/PoolMgr.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/CameraMgr.h"
#include "game/Systems/GameStateMgr.h"
#include "game/Systems/InputMgr.h"
#include "game/Systems/NoviceGuideMgr.h"
#include "game/Systems/PostProcessEffectMgr.h"
#include "game/Systems/TimeMgr.h"
#include "game/Player/Knight_Girls.h"

namespace {
InputMgr& In() { return *InputMgr::Instance(); }
using Phase = NoviceGuideMgr::E_NoviceGuidePhase;
// Progress is reported to the guide only in the matching phase, so callers test this first.
bool Tutorial(Phase p) { return NoviceGuideMgr::Instance()->InPhase(p); }
}  // namespace

// ---- idle ----------------------------------------------------------------------------------------

Knight_Girls_IdleState::Knight_Girls_IdleState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : CharacterGroundedStateBase(fsm, owner, "idle") {
  AddStateChangeCondition([] { return In().XInput != 0; }, E_CharacterState::RUN);
}

void Knight_Girls_IdleState::OnEnter() {
  CharacterGroundedStateBase::OnEnter();
  m_moveComponent->ResetVelocityToZero();
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
}

void Knight_Girls_IdleState::LogicUpdate() {
  // A knockback in progress owns the velocity; zeroing x then would cancel the push. The other
  // states that hold the knight still make the same test.
  if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetXVelocityToZero();
}

// ---- run -----------------------------------------------------------------------------------------

Knight_Girls_RunState::Knight_Girls_RunState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : CharacterGroundedStateBase(fsm, owner, "run") {
  // Both tests are needed: after the input is released the knight still slides, and idle would cut
  // the slide short by zeroing the velocity. The exact comparison with 0 can succeed because Move
  // snaps the speed to 0 when the slide ends.
  AddStateChangeCondition([this] { return In().XInput == 0 && m_moveComponent->GetXVelocity() == 0; },
                          E_CharacterState::IDLE);
}

void Knight_Girls_RunState::ResetMoveData() {
  m_curXVelocity = c_moveState_MoveStartXVelocity;
  // A tween left alive would go on writing m_curXVelocity and undo the reset above.
  if (m_moveAccelerateTween.IsActive()) m_moveAccelerateTween.Kill(false);
  if (m_moveDeccelerateTween.IsActive()) m_moveDeccelerateTween.Kill(false);
  m_moveAccelerateTween = {};
  m_moveDeccelerateTween = {};
}

// The wait is in real time, so slowed game time does not stretch it. A run shorter than 0.2 s
// makes no footsteps, because OnExit stops this routine.
vt::Routine Knight_Girls_RunState::DelayRunSound() {
  co_await vt::WaitRealtime(c_runSoundDelay);
  m_delayMusictoutine = {};
  if (AudioComponent* a = m_audioComponent) {
    if (a->IsExitMusic("player_run")) a->ReplayMusic("player_run", 1, true, 0);
    else a->PlayMusic("player_run", 1, true, 0);
  }
}

void Knight_Girls_RunState::OnEnter() {
  CharacterGroundedStateBase::OnEnter();
  ResetMoveData();
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
  m_Owner->StopCoroutine(m_delayMusictoutine);
  m_delayMusictoutine = m_Owner->StartCoroutine(DelayRunSound());
}

void Knight_Girls_RunState::OnExit() {
  CharacterGroundedStateBase::OnExit();
  ResetMoveData();
  if (m_audioComponent && m_audioComponent->IsExitMusic("player_run")) m_audioComponent->PauseMusic("player_run");
  m_Owner->StopCoroutine(m_delayMusictoutine);
}

void Knight_Girls_RunState::LogicUpdate() {
  const int x = In().XInput;
  // The flip comes before Move, which takes its direction from FacingDir, so a turn shows in the
  // velocity of the same frame.
  if (x != 0 && m_moveComponent->CanFilp && x != m_moveComponent->FacingDir) m_moveComponent->Flip();
  if (m_Owner->KnockBackFlg()) {
    // The push is left to act alone: Move is skipped, and the ramp falls back to 0 so that the
    // knight speeds up afresh once the knockback ends.
    ResetMoveData();
    return;
  }
  Move();
}

// m_curXVelocity is a speed without a sign. One tween raises it to 8 while there is input, another
// lowers it to 0 when there is none, and the facing gives the sign at the end. Releasing at speed
// 5 kills the first tween and slides from 5 to 0 over 0.15 s; pressing again in the slide climbs
// from whatever speed is left.
void Knight_Girls_RunState::Move() {
  constexpr float kTolerance = 1e-5f;
  vt::TweenManager& tw = vt::Tweens();
  if (In().XInput != 0) {
    if (m_moveDeccelerateTween.IsActive()) m_moveDeccelerateTween.Kill(false);
    m_moveDeccelerateTween = {};
    // Without the IsPlaying test, each frame would start another 0.15 s ramp from the current
    // speed, and the knight would be slow to reach full speed.
    if (m_curXVelocity < c_moveState_MoveEndXVelocity && !m_moveAccelerateTween.IsPlaying()) {
      m_moveAccelerateTween = tw.To(&m_curXVelocity, c_moveState_MoveEndXVelocity, c_moveState_MoveAccelerateDuration)
                                  .SetEase(vt::Ease::InCubic)
                                  .OnComplete([this] {
                                    // Snapping to the exact end value keeps the comparison above
                                    // from starting one more ramp over a rounding error.
                                    m_curXVelocity = c_moveState_MoveEndXVelocity;
                                    m_moveAccelerateTween = {};
                                  })
                                  .OnKill([this] { m_moveAccelerateTween = {}; });
    } else if (std::fabs(m_curXVelocity - c_moveState_MoveEndXVelocity) < kTolerance) {
      m_curXVelocity = c_moveState_MoveEndXVelocity;
    }
  } else {
    if (m_moveAccelerateTween.IsActive()) m_moveAccelerateTween.Kill(false);
    m_moveAccelerateTween = {};
    if (m_curXVelocity > 0 && !m_moveDeccelerateTween.IsPlaying()) {
      m_moveDeccelerateTween = tw.To(&m_curXVelocity, 0.0f, c_moveState_MoveDecelerateDuration)
                                   .SetEase(vt::Ease::OutCubic)
                                   .OnComplete([this] {
                                     m_curXVelocity = 0;
                                     m_moveDeccelerateTween = {};
                                   })
                                   .OnKill([this] { m_moveDeccelerateTween = {}; });
    } else if (std::fabs(m_curXVelocity) < kTolerance) {
      m_curXVelocity = 0;
    }
  }
  if (Tutorial(Phase::Move)) NoviceGuideMgr::Instance()->OnMove();
  // The y part is written as 0 on each call, so vertical speed does not build up while running.
  m_moveComponent->SetVelocity(vt::Vec2{m_curXVelocity * static_cast<float>(m_moveComponent->FacingDir), 0});
}

// ---- in the air ----------------------------------------------------------------------------------

Knight_Girls_InAirState::Knight_Girls_InAirState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : CharacterStateBase(fsm, owner, "inair") {
  // The velocity test keeps a takeoff from counting as a landing while the ground check still
  // touches the floor.
  AddStateChangeCondition([this] { return m_isGrounded && m_moveComponent->GetYVelocity() <= 0.01f; },
                          E_CharacterState::LAND);
}

void Knight_Girls_InAirState::PlayAnim(const std::string& name) {
  // The rise and the fall are two clips of one state, chosen by the vertical velocity.
  m_playingUp = m_moveComponent->GetYVelocity() > 0.01f;
  CharacterStateBase::PlayAnim(m_playingUp ? name + "_up" : name);
}

void Knight_Girls_InAirState::OnEnter() {
  CharacterStateBase::OnEnter();
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
}

void Knight_Girls_InAirState::PhysicsUpdate() {
  // The contact is sampled on the physics step and kept for the landing condition. With no
  // collision component the knight does not count as grounded.
  m_isGrounded = m_collCheckComponent && m_collCheckComponent->IsGrounded() != nullptr;
}

void Knight_Girls_InAirState::LogicUpdate() {
  const float vy = m_moveComponent->GetYVelocity();
  m_renderComponent->SetAnimFloatArgs(c_yVelocity, vy);
  const bool up = vy > 0.01f;
  // The clip changes only when the vertical speed crosses 0.01, at the top of a jump or when the
  // knight is thrown upward again, instead of being requested on each frame.
  if (up != m_playingUp) {
    m_playingUp = up;
    m_renderComponent->PlayAnim(up ? m_aninName + "_up" : m_aninName);
  }
  // The pull is applied only when not rising. With a delta time of 0.02 s, each frame takes 0.12
  // off the vertical speed.
  if (vy <= 0.01f) m_moveComponent->AddYVelocity(c_inAirState_FallMultiplier * vt::Time::deltaTime());
  const int x = In().XInput;
  if (x != 0 && m_moveComponent->CanFilp && x != m_moveComponent->FacingDir) m_moveComponent->Flip();
  // There is no ramp in the air: the speed is 7 at once, or 0 without input. The direction comes
  // from the facing, so when CanFilp is false, holding the opposite way still carries the knight
  // the way it faces.
  m_moveComponent->SetXVelocity(x != 0 ? static_cast<float>(m_moveComponent->FacingDir) * c_inAirState_MoveXVelocity : 0.0f);
}

// ---- land ----------------------------------------------------------------------------------------

Knight_Girls_LandState::Knight_Girls_LandState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : CharacterGroundedStateBase(fsm, owner, "land") {
  // Input leaves the landing at once; only a knight standing still waits for the clip to finish.
  AddStateChangeCondition([] { return In().XInput != 0; }, E_CharacterState::RUN);
  AddStateChangeCondition([this] { return AnimState == E_AnimState::Exit; }, E_CharacterState::IDLE);
}

void Knight_Girls_LandState::OnEnter() {
  CharacterGroundedStateBase::OnEnter();
  m_moveComponent->ResetVelocityToZero();
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
  if (m_audioComponent) m_audioComponent->PlaySound("player_land", 1);
}

void Knight_Girls_LandState::LogicUpdate() {
  if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetVelocityToZero();
}

// ---- sword combo ---------------------------------------------------------------------------------

Knight_Girls_AttackState::Knight_Girls_AttackState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : CharacterStateBase(fsm, owner, "attack_melee") {
  // When attack is pressed as the clip ends, both conditions hold, so the next swing is registered
  // ahead of the return to idle.
  AddStateChangeCondition([this] { return AnimState == E_AnimState::Exit && In().AttackDown; }, E_CharacterState::ATTACK_MELEE);
  AddStateChangeCondition([this] { return AnimState == E_AnimState::Exit; }, E_CharacterState::IDLE);
}

Knight_Girls* Knight_Girls_AttackState::Knight() const { return static_cast<Knight_Girls*>(m_Owner); }

int Knight_Girls_AttackState::AttackMaxCount() const {
  const CharacterData* d = m_Owner->GetCharacterData();
  return d ? static_cast<int>(d->attackDataList.size()) : 0;
}

// The box is built from the present position and facing, so it follows the knight through the
// swing. An index with no attack data gives an empty rectangle.
vt::Rect Knight_Girls_AttackState::GetCurAttackDataRect() const {
  const AttackData* a = m_Owner->AttackAt(static_cast<size_t>(m_curAttackIndex));
  return a ? HitResolution::AttackRect(*a, m_Owner->Position(), m_Owner->FacingDir()) : vt::Rect{0, 0, 0, 0};
}

// Each swing has its own clip, named by its index: the first is attack_melee_0.
void Knight_Girls_AttackState::PlayAnim(const std::string& name) {
  CharacterStateBase::PlayAnim(name + "_" + std::to_string(m_curAttackIndex));
}

void Knight_Girls_AttackState::OnEnter() {
  CharacterStateBase::OnEnter();
  // Stopping the reset here is what continues the combo: the swing uses the index that the last
  // exit prepared.
  m_Owner->StopCoroutine(m_continueTimer);
  m_Owner->StopCoroutine(m_attackTimer);
  m_Owner->AttackTriggerFlg = false;
  m_Owner->EnableAttackTrigger = true;
  m_moveComponent->ResetXVelocityToZero();
  m_Owner->CurCharacterActionState = E_CharacterActionState::MeleeAttack;
}

// Started on exit, this leaves 0.4 s to swing again. After that the combo begins at index 0.
vt::Routine Knight_Girls_AttackState::ContinueTimer() {
  co_await vt::WaitSeconds(c_continueAttackTime);
  m_curAttackIndex = 0;
  m_continueTimer = {};
}

// Closes the window in which AttackTriggerFlg is up. It is measured in fixed steps, so its length
// does not follow the frame rate.
vt::Routine Knight_Girls_AttackState::ClashWindow() {
  co_await vt::WaitFixedSteps(c_clashWindowSteps);
  m_Owner->AttackTriggerFlg = false;
  m_attackTimer = {};
}

void Knight_Girls_AttackState::OnExit() {
  CharacterStateBase::OnExit();
  // Each exit moves the combo on, even when the swing was cut short. With three attacks the index
  // runs 0, 1, 2, 0. With no attack data the limit is -1, so the index falls back to 0.
  ++m_curAttackIndex;
  if (m_curAttackIndex > AttackMaxCount() - 1) m_curAttackIndex = 0;
  m_Owner->StopCoroutine(m_continueTimer);
  m_continueTimer = m_Owner->StartCoroutine(ContinueTimer());
  m_Owner->StopCoroutine(m_attackTimer);
  // Once its routine is stopped, ClashWindow can no longer lower the flag, so the exit does it.
  m_Owner->AttackTriggerFlg = false;
  m_Owner->EnableAttackTrigger = true;
}

void Knight_Girls_AttackState::AnimationTriggerAction(const std::string& arg) {
  CharacterStateBase::AnimationTriggerAction(arg);
  if (arg.empty()) return;
  if (arg == c_attackActionTriggerName) {
    m_Owner->StopCoroutine(m_attackTimer);
    if (m_Owner->EnableAttackTrigger) m_Owner->AttackTriggerFlg = true;
    // The index is passed by value because OnExit advances m_curAttackIndex, possibly while the
    // routine is still waiting. No handle is kept, so leaving the state does not stop a blow that
    // has begun.
    m_Owner->StartCoroutine(AttackLogicRoutine(m_curAttackIndex));
    m_attackTimer = m_Owner->StartCoroutine(ClashWindow());
  } else if (arg == c_attackStartMoveTriggerName) {
    if (const AttackData* a = m_Owner->AttackAt(static_cast<size_t>(m_curAttackIndex)))
      m_moveComponent->SetVelocity(a->moveVelocity, a->moveDir, m_moveComponent->FacingDir);
  } else if (arg == c_attackStopMoveTriggerName) {
    m_moveComponent->ResetVelocityToZero();
  }
}

void Knight_Girls_AttackState::CreateAttackEffect(const AttackData& attack, CharacterBase& other) {
  Knight_Girls* k = Knight();
  vt::Rect overlap;
  if (!ExtendUtil::OverlapsAndGetOverLayArea(HitResolution::AttackRect(attack, k->Position(), k->FacingDir()), other.GetDamageRect(),
                                             overlap))
    return;
  const EffectArgs* fx = k->EffectAt(0);
  if (!fx) return;
  const vt::Vec2 c = overlap.center();
  // The x offset is mirrored by the facing: with the centre at 10 and an offset of 0.5, the spark
  // sits at 10.5 for FacingDir 1 and at 9.5 for -1.
  k->CreateParticleEffect(fx, {c.x + fx->offst.x * static_cast<float>(k->FacingDir()), c.y + fx->offst.y});
}

void Knight_Girls_AttackState::GuardMet(CharacterBase& target) {
  Knight_Girls* k = Knight();
  k->CreateParticleEffect(k->EffectAt(3), target.GetParryAndShieldSucShieldPos());
}

void Knight_Girls_AttackState::Landed(const AttackData& attack, const HitResolution::Landing& l) {
  Knight_Girls* k = Knight();
  // The spark and the flesh sound need a counted hit that neither a shield nor a parry took. The
  // kill below is tested separately, and a dead target that is not an enemy raises no event.
  if (l.counted && !l.outcome.shielded && !l.outcome.parried) {
    CreateAttackEffect(attack, *l.target);
    if (AudioComponent* a = k->GetAudioComponent()) a->PlaySound("enemy_damage", 1);
  }
  if (l.dead)
    if (auto* e = dynamic_cast<EnemyCharacterBase*>(l.target)) k->OnKillEvent(e);
}

// Resolves one blow from its sound to its feedback. The sound comes before the data check, so a
// swing without data is still heard. The shake, bullet time and after-image play once for the
// swing, however many targets it landed on.
vt::Routine Knight_Girls_AttackState::AttackLogicRoutine(int index) {
  Knight_Girls* k = Knight();
  if (AudioComponent* a = k->GetAudioComponent()) a->PlaySound("sword_" + std::to_string(index), 1);
  const AttackData* data = k->AttackAt(static_cast<size_t>(index));
  if (!data) co_return;
  // Passing this state as the Side lets the resolution report back through GuardMet and Landed.
  // The object lives in the coroutine's frame, so it lasts across the await and its landings can
  // be read afterwards.
  HitResolution hit(*k, *data, index, this);
  vt::Routine run = hit.Run(vt::Layers::GetMask({c_attackLayerMaskName}));
  co_await run;
  const auto landings = hit.Landings();
  if (landings.empty()) co_return;  // a miss: the sound only
  const bool bossFell = std::any_of(landings.begin(), landings.end(), [](const HitResolution::Landing& l) {
    auto* e = l.dead ? dynamic_cast<const EnemyCharacterBase*>(l.target) : nullptr;
    return e && IsBoss(e->EnemyType());
  });
  if (bossFell) k->BossFell(false);
  // The swing's hit-stop starts before its shake.
  const AttackData& a = hit.Attack();
  k->PlayFeedback(Feedback().BulletTime(&a.bulletTimeArgs).Flash(&a.chromaticAberrationEffectArgs));
  k->PlayFeedback(Feedback().Shake(&a.shakeData).AfterImage(k->ShadowAt(1), 1));
  // Reached only when something was met; a miss has already returned and leaves this timer and the
  // tutorial as they were.
  k->ResetPowerReduceTimer();
  if (Tutorial(Phase::Attack)) NoviceGuideMgr::Instance()->OnAttack();
}

// ---- shield --------------------------------------------------------------------------------------

Knight_Girls_ShieldState::Knight_Girls_ShieldState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : CharacterStateBase(fsm, owner, "shield") {
  // Leaving by attack, dash, run or idle requires the parry phase to be End, so a quick tap of the
  // shield cannot be cancelled in the middle of its parry window. Attack and dash need not wait
  // for the lowering clip.
  AddStateChangeCondition(
      [this] { return !In().ShieldPress && In().AttackDown && m_curParryPhase == E_ParryPhase::End; },
      E_CharacterState::ATTACK_MELEE);
  AddStateChangeCondition([this] { return !In().ShieldPress && In().DashDown && m_curParryPhase == E_ParryPhase::End; },
                          E_CharacterState::DASH);
  AddStateChangeCondition(
      [this] {
        return !In().ShieldPress && In().XInput != 0 && m_curParryPhase == E_ParryPhase::End &&
               m_curShieldPhase != E_ShieldPhase::Bash;
      },
      E_CharacterState::RUN);
  // Pressing again while the shield is coming down re-enters this same state, and OnEnter
  // recognises that by the previous state id.
  AddStateChangeCondition([this] { return In().ShieldPress && m_curShieldPhase == E_ShieldPhase::Down; },
                          E_CharacterState::SHIELD);
  AddStateChangeCondition([this] { return m_shieldDownAnimOverFlg && m_curParryPhase == E_ParryPhase::End; },
                          E_CharacterState::IDLE);
}

void Knight_Girls_ShieldState::PlayShieldAnim(E_ShieldPhase phase) {
  static const char* names[] = {"up", "idle", "bash", "down"};
  const int i = static_cast<int>(phase);
  // The phase value is the index into the names, so None, which is -1, has to be turned away
  // before the lookup.
  if (i < 0 || i > 3) return;
  CharacterStateBase::PlayAnim(m_aninName + "_" + names[i]);
}

void Knight_Girls_ShieldState::PlayAnim(const std::string&) { PlayShieldAnim(E_ShieldPhase::Up); }

void Knight_Girls_ShieldState::OnEnter() {
  CharacterStateBase::OnEnter();
  m_moveComponent->ResetXVelocityToZero();
  m_curShieldPhase = E_ShieldPhase::Up;
  m_shieldDownAnimOverFlg = false;
  m_shieldDownAnimPlayFlg = false;
  // An end-of-parry timer from the last raise could otherwise set End in the middle of this one.
  m_Owner->StopCoroutine(m_delayEndParryTimer);
  // After a successful parry, raising the shield again from its lowering parries at once, without
  // waiting for the ShieldParryStart event. The flag is cleared below on each entry, so one
  // success pays for one such raise.
  if (m_canContinueParryFlg && m_FSM->PreviousStateId() == E_CharacterState::SHIELD) {
    m_Owner->CurCharacterActionState = E_CharacterActionState::Parry;
    m_curParryPhase = E_ParryPhase::Start;
  } else {
    m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
    m_curParryPhase = E_ParryPhase::None;
  }
  m_canContinueParryFlg = false;
}

void Knight_Girls_ShieldState::OnExit() {
  CharacterStateBase::OnExit();
  m_curShieldPhase = E_ShieldPhase::None;
  m_curParryPhase = E_ParryPhase::None;
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
  m_Owner->ParrySucFlg = false;
}

void Knight_Girls_ShieldState::LogicUpdate() {
  // Releasing the button lowers the shield only from Up or Idle and only after the parry phase has
  // ended, so a bash plays on and a short tap still keeps its whole parry window. The play flag
  // keeps the lowering clip from being started twice.
  if (!In().ShieldPress && !m_shieldDownAnimPlayFlg &&
      (m_curShieldPhase == E_ShieldPhase::Up || m_curShieldPhase == E_ShieldPhase::Idle) &&
      m_curParryPhase == E_ParryPhase::End) {
    PlayShieldAnim(E_ShieldPhase::Down);
    m_curShieldPhase = E_ShieldPhase::Down;
    m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
    m_shieldDownAnimPlayFlg = true;
  }
  if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetXVelocityToZero();
}

vt::Routine Knight_Girls_ShieldState::DelayEndParry() {
  co_await vt::WaitFixedSteps(3);
  m_curParryPhase = E_ParryPhase::End;
  m_delayEndParryTimer = {};
}

// Stopping the pending timer first means the three steps count from the latest call, with a single
// routine left to set End.
void Knight_Girls_ShieldState::RestartEndParry() {
  m_Owner->StopCoroutine(m_delayEndParryTimer);
  m_delayEndParryTimer = m_Owner->StartCoroutine(DelayEndParry());
}

void Knight_Girls_ShieldState::AnimationTriggerAction(const std::string& arg) {
  CharacterStateBase::AnimationTriggerAction(arg);
  if (arg == c_shieldParryStart) {
    m_Owner->CurCharacterActionState = E_CharacterActionState::Parry;
    m_curParryPhase = E_ParryPhase::Start;
  } else if (arg == c_shieldParryEnd) {
    // The action state turns to Shield at once, but the parry phase stays short of End for three
    // more fixed steps, which holds back the exits that wait for it.
    RestartEndParry();
    m_Owner->CurCharacterActionState = E_CharacterActionState::Shield;
  } else if (arg == c_shieldUpOver) {
    // The event matters only while the shield is still rising; arriving late, it must not replace
    // a bash or a lowering clip with the idle one.
    if (m_curShieldPhase == E_ShieldPhase::Up && !m_shieldDownAnimPlayFlg) {
      PlayShieldAnim(E_ShieldPhase::Idle);
      m_curShieldPhase = E_ShieldPhase::Idle;
      m_Owner->CurCharacterActionState = E_CharacterActionState::Shield;
    }
  } else if (arg == c_shieldDownOver) {
    m_shieldDownAnimOverFlg = true;
  } else if (arg == c_shieldParryAttackOver) {
    // The bash is over: the success flag drops, and the shield goes back to a plain guard unless
    // it is already being lowered.
    m_Owner->ParrySucFlg = false;
    RestartEndParry();
    if (!m_shieldDownAnimPlayFlg) {
      PlayShieldAnim(E_ShieldPhase::Idle);
      m_curShieldPhase = E_ShieldPhase::Idle;
      m_Owner->CurCharacterActionState = E_CharacterActionState::Shield;
    }
  }
}

void Knight_Girls_ShieldState::ParrySuc() {
  PlayShieldAnim(E_ShieldPhase::Bash);
  m_curShieldPhase = E_ShieldPhase::Bash;
  // Going back to Start makes the exits wait again, until the end of the bash has run its
  // three-step delay.
  m_curParryPhase = E_ParryPhase::Start;
  m_Owner->CurCharacterActionState = E_CharacterActionState::ParryBash;
  m_Owner->ParrySucFlg = true;
  // Cleared so that the shield can be lowered again after the bash if the button is up.
  m_shieldDownAnimPlayFlg = false;
  m_canContinueParryFlg = true;
}

// ---- dash ----------------------------------------------------------------------------------------

Knight_Girls_Dash::Knight_Girls_Dash(FSM<E_CharacterState>* fsm, CharacterBase* owner) : CharacterStateBase(fsm, owner, "dash") {
  AddStateChangeCondition([this] { return m_isDashOver; }, E_CharacterState::IDLE);
}

// The timer holds a moment in game time, not a remainder: a dash left at 10.0 s allows the next
// from 10.25 s. It starts at 0, so the first dash has no wait.
bool Knight_Girls_Dash::OnCondition() { return vt::Time::time() >= m_dashCDTimer; }

// The knight's hurt state stays active for the first eight fixed steps of the dash and is switched
// off only after them.
vt::Routine Knight_Girls_Dash::Untargetable() {
  co_await vt::WaitFixedSteps(c_untargetableAfterSteps);
  m_Owner->SetHurtStateActive(false);
  m_dashPrefectTimer = {};
}

void Knight_Girls_Dash::OnEnter() {
  CharacterStateBase::OnEnter();
  m_dashMinFlg = false;
  m_dashMinTimer = 0;
  m_dashCDTimer = 0;
  m_moveComponent->ResetXVelocityToZero();
  m_isWallFront = m_isDashOver = m_dashPerfectFlg = false;
  m_lastXPos = m_Owner->Position().x;
  m_Owner->CurCharacterActionState = E_CharacterActionState::Dash;
  m_Owner->PerfectDashSucFlg = true;
  m_Owner->StopCoroutine(m_dashPrefectTimer);
  m_dashPrefectTimer = m_Owner->StartCoroutine(Untargetable());
  m_Owner->PlayFeedback(Feedback()
                            .Shake(m_Owner->ShakeFor(E_FeedbackSlot::Dash))
                            .BulletTime(m_Owner->BulletTimeFor(E_FeedbackSlot::Dash))
                            .Flash(m_Owner->AberrationFor(E_FeedbackSlot::Dash))
                            .Sound("player_dash"));
  if (Tutorial(Phase::Dash)) NoviceGuideMgr::Instance()->OnDash();
}

void Knight_Girls_Dash::OnExit() {
  CharacterStateBase::OnExit();
  m_moveComponent->ResetXVelocityToZero();
  // A dash that ends before the eight steps are up must stop the routine, or it would switch the
  // hurt state off after the next line had switched it on.
  m_Owner->StopCoroutine(m_dashPrefectTimer);
  m_Owner->SetHurtStateActive(true);
  m_dashCDTimer = vt::Time::time() + c_dashCDDuration;
  m_Owner->PerfectDashSucFlg = false;
}

void Knight_Girls_Dash::PhysicsUpdate() {
  m_isWallFront = m_collCheckComponent && static_cast<bool>(m_collCheckComponent->IsWallFront());
}

void Knight_Girls_Dash::PerfectDash() {
  // Raises the speed for the rest of this dash; OnEnter clears it for the next.
  m_dashPerfectFlg = true;
  if (Tutorial(Phase::PerfectDash)) NoviceGuideMgr::Instance()->OnPerfectDashSuc();
  if (Tutorial(Phase::Dash)) NoviceGuideMgr::Instance()->OnDash();
}

void Knight_Girls_Dash::Trail() {
  const ShadowArgs* s = m_Owner->ShadowAt(0);
  if (!s) return;
  const float x = m_Owner->Position().x;
  // Shadows are spaced by distance, not by time, so a faster dash does not spread them by its
  // speed alone. At most one is made per frame.
  if (std::fabs(m_lastXPos - x) <= s->shadowEffect_DashShadowCreateDis) return;
  if (Shadow* sh = PoolMgr::Instance()->GetShadow()) {
    // The facing is passed separately, so the scale is stripped of its sign.
    const vt::Vec3 w = m_Owner->transform().lossyScale();
    sh->Init(*s, m_renderComponent->Render(), m_Owner->transform().position(), m_moveComponent->FacingDir,
             m_Owner->transform().rotation(), {std::fabs(w.x), std::fabs(w.y), std::fabs(w.z)});
  }
  m_lastXPos = x;
}

void Knight_Girls_Dash::LogicUpdate() {
  if (!m_dashMinFlg) {
    m_dashMinTimer += vt::Time::deltaTime();
    if (m_dashMinTimer >= c_dashMinDuration) {
      m_dashMinFlg = true;
      m_dashMinTimer = 0;
    }
  }
  // A wall or the end of the clip finishes the dash only once 0.2 s have passed. A wall met at
  // 0.05 s does not stop it: the velocity is still written until the minimum is reached.
  if (m_isWallFront || AnimState == E_AnimState::Exit) {
    if (m_isDashOver) return;
    if (m_dashMinFlg) {
      m_isDashOver = true;
      return;
    }
  } else if (m_isDashOver) {
    return;
  }
  // Cleared on each frame, so the dash stays level even when started in the air.
  m_moveComponent->SetYVelocity(0);
  // A perfect dash runs at 14 × 1.25 = 17.5.
  const float speed = c_dashState_DashVelocity * (m_dashPerfectFlg ? c_perfectDashVelocityRatio : 1.0f);
  m_moveComponent->SetXVelocity(static_cast<float>(m_moveComponent->FacingDir) * speed);
  Trail();
}

// ---- hurt ----------------------------------------------------------------------------------------

Knight_Girls_HurtState::Knight_Girls_HurtState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : CharacterStateBase(fsm, owner, "hurt") {
  AddStateChangeCondition([this] { return m_hurtOver; }, E_CharacterState::IDLE);
}

void Knight_Girls_HurtState::OnEnter() {
  CharacterStateBase::OnEnter();
  m_hurtOver = false;
  m_hurtTimer = 0;
  m_moveComponent->ResetXVelocityToZero();
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
  if (m_audioComponent) m_audioComponent->PlaySound("player_damage", 1);
}

// The state ends by its own 0.5 s timer and not by the clip, so the length of the animation does
// not matter.
void Knight_Girls_HurtState::LogicUpdate() {
  if (!m_hurtOver) {
    m_hurtTimer += vt::Time::deltaTime();
    if (m_hurtTimer >= c_maxHurtDuration) {
      m_hurtOver = true;
      m_hurtTimer = 0;
    }
  }
  if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetXVelocityToZero();
}

// ---- stun ----------------------------------------------------------------------------------------

Knight_Girls_StunState::Knight_Girls_StunState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : CharacterStateBase(fsm, owner, "stun") {
  // Once the stun timer has run out, attack, dash or movement cuts the getting-up clip short;
  // without input the knight waits for that clip to report its end.
  AddStateChangeCondition([this] { return In().AttackDown && m_curStunState == E_StunState::End; }, E_CharacterState::ATTACK_MELEE);
  AddStateChangeCondition([this] { return In().DashDown && m_curStunState == E_StunState::End; }, E_CharacterState::DASH);
  AddStateChangeCondition([this] { return In().XInput != 0 && m_curStunState == E_StunState::End; }, E_CharacterState::RUN);
  AddStateChangeCondition([this] { return m_stunEndAnimOverFlg && m_curStunState == E_StunState::End; }, E_CharacterState::IDLE);
}

void Knight_Girls_StunState::PlayAnim(const std::string& name) { CharacterStateBase::PlayAnim(name + "_start"); }

void Knight_Girls_StunState::OnEnter() {
  CharacterStateBase::OnEnter();
  m_stunEndAnimOverFlg = false;
  m_stunTimer = 0;
  m_curStunState = E_StunState::Start;
  // The hurt state is off for the whole stun, and OnExit turns it back on however the state is
  // left.
  m_Owner->SetHurtStateActive(false);
  GameStateMgr::Instance()->SetCurPlayerState(E_PlayerState::Down);
  // A stun that re-enters itself restarts the timer and the phase but does not repeat the sound
  // and the haptic.
  if (m_FSM->PreviousStateId() != E_CharacterState::STUN) {
    if (m_audioComponent) m_audioComponent->PlaySound("stun", 1);
    vt::Haptics::PlayPreset(vt::HapticPreset::RigidImpact);
  }
}

void Knight_Girls_StunState::OnExit() {
  CharacterStateBase::OnExit();
  m_Owner->SetHurtStateActive(true);
  // StunEnd has already sent false on the usual path, so listeners can get it twice. This call
  // covers a stun that is cut off before its timer ends.
  m_Owner->OnStunEvent(false);
  GameStateMgr::Instance()->SetCurPlayerState(E_PlayerState::Normal);
}

void Knight_Girls_StunState::AnimationTriggerAction(const std::string& arg) {
  CharacterStateBase::AnimationTriggerAction(arg);
  if (arg == c_stunEnterAnimStart) {
    m_curStunState = E_StunState::Enter;
    m_Owner->OnStunEvent(true);
    m_renderComponent->PlayAnim(m_aninName);  // the dazed loop while down
  } else if (arg == c_stunEndAnimOver) {
    m_stunEndAnimOverFlg = true;
  }
}

void Knight_Girls_StunState::LogicUpdate() {
  if (m_curStunState == E_StunState::Enter) {
    // Time counts only from the StunEnter event, so the falling clip comes on top of the 1.2 s.
    m_stunTimer += vt::Time::deltaTime();
    if (m_stunTimer >= c_maxStunTime) StunEnd();
  }
  if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetXVelocityToZero();
}

void Knight_Girls_StunState::StunEnd() {
  m_stunTimer = 0;
  m_curStunState = E_StunState::End;
  m_renderComponent->PlayAnim(m_aninName + "_end");
  m_Owner->OnStunEvent(false);
}

// ---- death ---------------------------------------------------------------------------------------

Knight_Girls_DeadState::Knight_Girls_DeadState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : CharacterStateBase(fsm, owner, "dead") {}

void Knight_Girls_DeadState::OnEnter() {
  CharacterStateBase::OnEnter();
  m_canDead = false;
  m_deathHandled = false;
  m_delayDeadTimer = 0;
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
  GameStateMgr::Instance()->SetCurPlayerState(E_PlayerState::Dead);
}

// Leaving death, as a revive would, gives the player state back as Normal.
void Knight_Girls_DeadState::OnExit() {
  CharacterStateBase::OnExit();
  GameStateMgr::Instance()->SetCurPlayerState(E_PlayerState::Normal);
}

void Knight_Girls_DeadState::LogicUpdate() {
  // Arms the end of the death after 0.1 s. Once the end has been handled, m_deathHandled keeps the
  // timer from arming it again.
  if (!m_canDead && !m_deathHandled) {
    m_delayDeadTimer += vt::Time::deltaTime();
    if (m_delayDeadTimer >= c_delayDeadTime) {
      m_canDead = true;
      m_delayDeadTimer = 0;
    }
  }
  if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetXVelocityToZero();
}

void Knight_Girls_DeadState::AnimationExitTriggerAction(const std::string& arg) {
  CharacterStateBase::AnimationExitTriggerAction(arg);
  // An exit event in the first 0.1 s is ignored, and so are repeats from a looping clip, so
  // OnDeathOverEvent goes out once per death.
  if (!m_canDead) return;
  m_canDead = false;
  m_deathHandled = true;
  ++m_endCalls;
  static_cast<Knight_Girls*>(m_Owner)->OnDeathOverEvent();
}
