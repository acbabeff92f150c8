#include "game/Enemies/EnemyBaseAttackState.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "game/Character/MoveComponent.h"
#include "game/Foundation/EventLog.h"
#include "game/Foundation/ExtendUtil.h"
#include "game/Systems/CameraMgr.h"

EnemyBaseAttackState::EnemyBaseAttackState(FSM<E_CharacterState>* fsm, CharacterBase* owner, std::string animName)
    : EnemyStateBase(fsm, owner, std::move(animName)) {}

int EnemyBaseAttackState::AttackMaxCount() const {
  const CharacterData* d = m_Owner->GetCharacterData();
  return d ? static_cast<int>(d->attackDataList.size()) : 0;
}

const AttackData* EnemyBaseAttackState::GetCurAttackData(int index) const {
  return index < 0 ? nullptr : m_Owner->AttackAt(static_cast<size_t>(index));
}

void EnemyBaseAttackState::CreateAttackEffect(const AttackData& data) {
  CameraMgr::Instance()->CameraShakeFromProfile(m_Owner->ImpulseSource(), &data.shakeData);
}

vt::Rect EnemyBaseAttackState::AttackRect(const AttackData& a, vt::Vec2 pos, int facing) {
  const vt::Vec2 c = a.attackRect.center();
  const float w = a.attackRect.width, h = a.attackRect.height;
  return {pos.x + c.x * static_cast<float>(facing) - w / 2, pos.y + c.y - h / 2, w, h};
}

vt::Rect EnemyBaseAttackState::GetCurAttackDataRect() const {
  const AttackData* a = GetCurAttackData(m_curAttackIndex);
  return a ? AttackRect(*a, m_Owner->Position(), m_Owner->FacingDir()) : vt::Rect{0, 0, 0, 0};
}

void EnemyBaseAttackState::ResetData() {
  m_Owner->StopCoroutine(m_continueTimer);
  m_continueTimer = {};
  m_curAttackIndex = 0;
}

void EnemyBaseAttackState::PlayAnim(const std::string& name) {
  CharacterStateBase::PlayAnim(name + "_" + std::to_string(m_curAttackIndex));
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
  co_await vt::WaitFixedSteps(c_attackTriggerWindowSteps);
  m_Owner->AttackTriggerFlg = false;
  m_attackTimer = {};
}

void EnemyBaseAttackState::ExitAction() {
  ++m_curAttackIndex;
  if (m_curAttackIndex > AttackMaxCount() - 1) m_curAttackIndex = 0;
  m_Owner->StopCoroutine(m_continueTimer);
  if (m_Owner->gameObject().activeInHierarchy()) m_continueTimer = m_Owner->StartCoroutine(ContinueTimer(ContinueAttackTime()));
  m_Owner->StopCoroutine(m_attackTimer);
  m_Owner->EnableAttackTrigger = true;
  m_Owner->AttackTriggerFlg = false;
}

void EnemyBaseAttackState::AnimationTriggerAction(const std::string& arg) {
  CharacterStateBase::AnimationTriggerAction(arg);
  if (arg == c_attackActionTriggerName) {
    m_Owner->StopCoroutine(m_attackTimer);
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

void EnemyBaseAttackState::AttackLogic(Resolution& r) {
  const vt::Rect box = AttackRect(r.attack, m_Owner->Position(), m_Owner->FacingDir());
  vt::Collider2D* found[c_maxTargets];
  const int n = vt::Physics2D::OverlapBox(box.center(), box.size(), 0, found, c_maxTargets, TargetLayerMask());
  for (int i = 0; i < n; ++i) {
    vt::GameObject* owner = found[i]->gameObject().parent();
    auto* c = owner ? owner->GetComponent<CharacterBase>() : nullptr;
    if (!c || c == m_Owner || !m_Owner->IsEnemyGroup(c) || c->FullyNoHurtFlg()) continue;
    if (std::none_of(r.targets.begin(), r.targets.end(), [c](const auto& t) { return t.Get() == c; })) r.targets.emplace_back(c);
  }
}

void EnemyBaseAttackState::ObservePass(Resolution& r) {
  CharacterBase* me = m_Owner;
  for (auto& ref : r.targets) {
    CharacterBase* t = ref.Get();
    if (!t || r.perfectDashOtherHs.count(t)) continue;
    EnemyCharacterBase::BlowOutcome o;
    if (t->IsShieldSuc(o.arc, o.parried, &me->gameObject(), r.attack.isCantBeParry)) {
      o.shielded = true;
      r.checkCharacterDic[t] = o;  // the latest guard wins over an earlier open record
    } else {
      r.checkCharacterDic.try_emplace(t, EnemyCharacterBase::BlowOutcome{});
      if (t->CurCharacterActionState == E_CharacterActionState::Dash) {
        r.checkCharacterDic.erase(t);
        r.perfectDashOtherHs.insert(t);
        t->PerfectDashSuc();
        if (EventLog::Enabled())
          EventLog::Record("perfectDash", {{"who", t->gameObject().name()}, {"attacker", me->gameObject().name()}});
        continue;
      }
    }
    if (me->AttackTriggerFlg && t->AttackTriggerFlg && t->FacingDir() == -me->FacingDir() && !r.holdSucOtherHs.count(t) &&
        !t->HoldParrySucFlg()) {
      vt::Rect overlap;
      if (ExtendUtil::OverlapsAndGetOverLayArea(AttackRect(r.attack, me->Position(), me->FacingDir()), t->GetCurAttackDataRect(),
                                                overlap)) {
        // The knight's side places the spark; otherwise this enemy does.
        if (t->gameObject().CompareTag("Player")) {
          me->HoldParrySuc(t->HoldParrySuc(overlap.center()));
        } else {
          t->HoldParrySuc(me->HoldParrySuc(overlap.center()));
        }
        r.holdSucOtherHs.insert(t);
        if (EventLog::Enabled())
          EventLog::Record("clash", {{"attacker", me->gameObject().name()}, {"target", t->gameObject().name()}});
      }
    }
  }
}

void EnemyBaseAttackState::Resolve(Resolution& r) {
  const int f = m_Owner->FacingDir();
  for (auto& ref : r.targets) {
    CharacterBase* t = ref.Get();
    // Gone, dead since the trigger, clashed or protected by a clash: nothing lands on it.
    if (!t || t->IsDead() || r.holdSucOtherHs.count(t) || t->HoldParrySucFlg()) continue;
    auto it = r.checkCharacterDic.find(t);
    if (it == r.checkCharacterDic.end()) continue;  // dashed through
    m_owner->ResolveBlow(t, r.attack, r.index, it->second, f, true);
  }
}

vt::Routine EnemyBaseAttackState::AttackLogicRoutine(int index) {
  const AttackData* data = GetCurAttackData(index);
  if (!data) co_return;
  Resolution r;
  r.attack = *data;
  r.index = index;
  CreateAttackEffect(r.attack);
  AttackLogic(r);
  if (r.targets.empty()) co_return;
  ObservePass(r);
  for (int pass = 1; pass < c_observePasses; ++pass) {
    co_await vt::WaitFixedSteps(1);
    ObservePass(r);
  }
  co_await vt::WaitFixedSteps(1);
  Resolve(r);
}
