/*
 * Runs the shield-bearing boss's behaviour. Constructors register the ways out of a state, and
 * where two conditions overlap the narrower one comes first, so their order matters. The attack
 * and stun states draw on entry whether a raised shield may follow. The shield state is driven by
 * clip events that move two separate phases, one for the clip and one for the parry window, and it
 * lowers only when its timer and both phases allow it. State objects are reused, so OnEnter has to
 * clear what the last visit left.
 */
#include "game/Enemies/Enemy_Boss_Human_States.h"

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/Character/MoveComponent.h"
#include "game/Character/RenderComponent.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/GameStateMgr.h"

namespace {
// A fresh 0..99 draw for the shield.
int ShieldDraw() { return vt::Random::Range(0, 100); }
}  // namespace

// ---- idle ----------------------------------------------------------------------------------------

Enemy_Boss_Human_IdleState::Enemy_Boss_Human_IdleState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : EnemyIdleState(fsm, owner, c_idleDurationRange) {
  // With the knight inside the minimum distance this fails and the RUN test below applies, so the
  // boss can back off first.
  AddStateChangeCondition([this] { return CanAttack() && !IsInMinDisWithPlayer() && IdleOver(); }, E_CharacterState::ATTACK_MELEE);
  AddStateChangeCondition([this] { return PlayerStateNormal() && IdleOver(); }, E_CharacterState::RUN);
}

// ---- run -----------------------------------------------------------------------------------------

Enemy_Boss_Human_RunState::Enemy_Boss_Human_RunState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : EnemyChaseRunState(fsm, owner, c_moveVelocityRange) {
  AddStateChangeCondition([] { return !PlayerStateNormal(); }, E_CharacterState::IDLE);
  AddStateChangeCondition([this] { return CanAttack() && !IsBacking(); }, E_CharacterState::ATTACK_MELEE);
}

void Enemy_Boss_Human_RunState::LogicUpdate() {
  // IsBacking keeps a retreat going after the gap has opened, and BackOver stops a second one from
  // starting, so the boss then closes in even at short range. During a knockback neither branch
  // moves it.
  if ((IsInMinDisWithPlayer() && !BackOver()) || IsBacking()) {
    if (!m_Owner->KnockBackFlg()) BackFromPlayer(true);
  } else if (!m_Owner->KnockBackFlg()) {
    MoveClosePlayer();
  }
}

// ---- attack --------------------------------------------------------------------------------------

Enemy_Boss_Human_AttackState::Enemy_Boss_Human_AttackState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : EnemyBaseAttackState(fsm, owner) {
  AddStateChangeCondition(
      [this] { return AnimState == E_AnimState::Exit && IsLastComboStep() && m_enterShieldStateFlg && PlayerStateNormal(); },
      E_CharacterState::SHIELD);
  // Catches the last steps that the shield test above let through, so the two tests below decide
  // only for earlier steps. One of those two is then true, and a finished clip does not leave the
  // boss stuck here.
  AddStateChangeCondition([this] { return AnimState == E_AnimState::Exit && IsLastComboStep(); }, E_CharacterState::IDLE);
  AddStateChangeCondition([this] { return AnimState == E_AnimState::Exit && !CanAttack(); }, E_CharacterState::RUN);
  AddStateChangeCondition([this] { return AnimState == E_AnimState::Exit && CanAttack(); }, E_CharacterState::ATTACK_MELEE);
}

vt::LayerMask Enemy_Boss_Human_AttackState::TargetLayerMask() const { return vt::Layers::GetMask({"Damageable"}); }

void Enemy_Boss_Human_AttackState::EnterAction() {
  EnemyBaseAttackState::EnterAction();
  // Each step enters the state anew and draws again, but the table uses only the last step's draw.
  SetShieldDraw(ShieldDraw());
}

// ---- stun ----------------------------------------------------------------------------------------

Enemy_Boss_Human_StunState::Enemy_Boss_Human_StunState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : EnemyTimedStunState(fsm, owner, c_minStunTime) {
  AddStateChangeCondition([this] { return m_enterShieldStateFlg && m_stunOverFlg; }, E_CharacterState::SHIELD);
  AddStateChangeCondition([this] { return CanAttack() && !IsInMinDisWithPlayer() && m_stunOverFlg; }, E_CharacterState::ATTACK_MELEE);
  AddStateChangeCondition([this] { return m_stunOverFlg; }, E_CharacterState::RUN);
}

void Enemy_Boss_Human_StunState::OnEnter() {
  EnemyTimedStunState::OnEnter();
  // Left set from an earlier stun, this flag would end the new one at once.
  m_stunOverFlg = false;
  SetShieldDraw(ShieldDraw());
}

void Enemy_Boss_Human_StunState::LogicUpdate() {
  EnemyTimedStunState::LogicUpdate();
  if (StunOver()) m_stunOverFlg = true;
}

// ---- hurt ----------------------------------------------------------------------------------------

Enemy_Boss_Human_HurtState::Enemy_Boss_Human_HurtState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : EnemyAnimHurtState(fsm, owner) {
  AddStateChangeCondition(
      [this] {
        // The combo count lives in the attack state, so the way back into the combo asks that
        // state; if it is absent or answers no, the boss runs instead.
        auto* atk = dynamic_cast<EnemyBaseAttackState*>(m_FSM->GetTargetStateById(E_CharacterState::ATTACK_MELEE));
        return HurtOver() && CanAttack() && atk && atk->ContinueAttackCountDontOver();
      },
      E_CharacterState::ATTACK_MELEE);
  AddStateChangeCondition([this] { return HurtOver(); }, E_CharacterState::RUN);
}

// ---- shield --------------------------------------------------------------------------------------

Enemy_Boss_Human_ShieldState::Enemy_Boss_Human_ShieldState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : EnemyStateBase(fsm, owner, "shield") {
  // Only DelayEndParry sets End, so an expired timer alone cannot lower the shield. The bash test
  // is needed too, because a countdown begun before the bash can still set End while it plays.
  auto lowerable = [this] { return m_curShieldOverFlg && m_curParryPhase == E_ParryPhase::End && m_curShieldPhase != E_ShieldPhase::Bash; };
  AddStateChangeCondition([this, lowerable] { return lowerable() && CanAttack() && !IsInMinDisWithPlayer(); },
                          E_CharacterState::ATTACK_MELEE);
  AddStateChangeCondition(lowerable, E_CharacterState::RUN);
}

void Enemy_Boss_Human_ShieldState::PlayShieldAnim(E_ShieldPhase phase) {
  static const char* names[] = {"up", "idle", "bash", "down"};
  const int i = static_cast<int>(phase);
  if (i < 0 || i > 3) return;
  // The base version has to be called by name: this class's PlayAnim override leads back here and
  // would recurse without end. The Bash phase, for example, plays "shield_bash".
  CharacterStateBase::PlayAnim(m_aninName + "_" + names[i]);
}

void Enemy_Boss_Human_ShieldState::PlayAnim(const std::string&) { PlayShieldAnim(E_ShieldPhase::Up); }

void Enemy_Boss_Human_ShieldState::OnEnter() {
  EnemyStateBase::OnEnter();
  m_moveComponent->ResetXVelocityToZero();
  m_curShieldPhase = E_ShieldPhase::Up;
  m_curParryPhase = E_ParryPhase::None;
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
  m_curShieldTimer = 0;
  m_curShieldDuation = 0;
  m_curShieldOverFlg = false;
  // OnExit leaves the countdown running, so one from the last visit could otherwise set End in the
  // middle of this raise.
  m_Owner->StopCoroutine(m_delayEndParryTimer);
  m_delayEndParryTimer = {};
  m_curShieldDuation = vt::Random::Range(c_shieldDurationRange.first, c_shieldDurationRange.second);
  FaceToPlayer();
  if (m_audioComponent) m_audioComponent->PlaySound("enemy_boss_human_shield", 1);
}

void Enemy_Boss_Human_ShieldState::OnExit() {
  EnemyStateBase::OnExit();
  m_curShieldPhase = E_ShieldPhase::None;
  m_curParryPhase = E_ParryPhase::None;
  m_Owner->CurCharacterActionState = E_CharacterActionState::Normal;
  m_Owner->ParrySucFlg = false;
  // A state left in mid-bash must give the animator back to scaled time, or the next state's clips
  // would ignore bullet time.
  FollowBashClock(false);
}

void Enemy_Boss_Human_ShieldState::LogicUpdate() {
  FollowBashClock(m_curShieldPhase == E_ShieldPhase::Bash);
  if (!m_curShieldOverFlg) {
    const float dt = vt::Time::deltaTime();
    // With a 6 s draw the shield lasts 6 s facing the knight, 2 s with the knight behind, or 3 s
    // facing and then 1 s behind (3 + 3).
    m_curShieldTimer += IsFacingToPlayer() ? dt : c_shieldNoFacingPlayerSpeed * dt;
    if (m_curShieldTimer >= m_curShieldDuation) m_curShieldOverFlg = true;
  }
  if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetXVelocityToZero();
}

void Enemy_Boss_Human_ShieldState::FollowBashClock(bool bashing) {
  vt::Animator* anim = m_renderComponent ? m_renderComponent->Anim() : nullptr;
  if (!anim) return;
  // The update phase runs after the frame's input, so a pause taken this frame is seen here
  // before the animators advance: the bash never moves (nor sends its end) while paused.
  const bool realTime = bashing && GameStateMgr::Instance()->CurGameState() != E_GameState::Pause;
  anim->SetUpdateMode(realTime ? vt::AnimatorUpdateMode::UnscaledTime : vt::AnimatorUpdateMode::Scaled);
}

vt::Routine Enemy_Boss_Human_ShieldState::DelayEndParry() {
  // The parry phase stays Start during these steps, although the action state has already gone
  // back to Shield, so the shield cannot lower yet.
  co_await vt::WaitFixedSteps(c_delayEndParrySteps);
  m_curParryPhase = E_ParryPhase::End;
  m_delayEndParryTimer = {};
}

void Enemy_Boss_Human_ShieldState::RestartEndParry() {
  m_Owner->StopCoroutine(m_delayEndParryTimer);
  m_delayEndParryTimer = m_Owner->StartCoroutine(DelayEndParry());
}

void Enemy_Boss_Human_ShieldState::AnimationTriggerAction(const std::string& arg) {
  EnemyStateBase::AnimationTriggerAction(arg);
  if (arg == c_shieldParryStart) {
    m_Owner->CurCharacterActionState = E_CharacterActionState::Parry;
    m_curParryPhase = E_ParryPhase::Start;
  } else if (arg == c_shieldParryEnd) {
    RestartEndParry();
    m_Owner->CurCharacterActionState = E_CharacterActionState::Shield;
  } else if (arg == c_shieldUpOver) {
    // A raise event arriving once the bash has begun must not cut it off.
    if (m_curShieldPhase == E_ShieldPhase::Up) {
      PlayShieldAnim(E_ShieldPhase::Idle);
      m_curShieldPhase = E_ShieldPhase::Idle;
      m_Owner->CurCharacterActionState = E_CharacterActionState::Shield;
    }
  } else if (arg == c_shieldParryAttackOver) {
    PlayShieldAnim(E_ShieldPhase::Idle);
    m_curShieldPhase = E_ShieldPhase::Idle;
    m_Owner->CurCharacterActionState = E_CharacterActionState::Shield;
    FollowBashClock(false);
    m_Owner->ParrySucFlg = false;
    // ParrySuc put the parry phase back to Start, so without a new countdown the shield could stay
    // up for good.
    RestartEndParry();
  }
}

void Enemy_Boss_Human_ShieldState::ParrySuc() {
  PlayShieldAnim(E_ShieldPhase::Bash);
  m_Owner->CurCharacterActionState = E_CharacterActionState::ParryBash;
  m_curShieldPhase = E_ShieldPhase::Bash;
  m_curParryPhase = E_ParryPhase::Start;
  FollowBashClock(true);
  m_Owner->ParrySucFlg = true;
}
