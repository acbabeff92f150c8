/*
 * Drives one character state from entry to exit. Entry takes a fresh physics reading and starts
 * the animation; each frame then runs the state's logic and looks through its transitions, taking
 * the first that holds and that the state machine allows. Animation events move AnimState along
 * for the derived states to read. The grounded variant adds the transitions to falling, attacking,
 * shielding and dashing, fed by a ground flag that the physics step refreshes.
 */
#include "game/Character/CharacterStateBase.h"

#include <algorithm>

#include "game/Character/CollisionCheckComponent.h"
#include "game/Character/MoveComponent.h"
#include "game/Character/RenderComponent.h"
#include "game/Foundation/EventLog.h"
#include "game/Systems/InputMgr.h"

CharacterStateBase::CharacterStateBase(FSM<E_CharacterState>* fsm, CharacterBase* owner, std::string animName)
    : AbstractState(fsm, owner), m_aninName(std::move(animName)) {
  m_moveComponent = owner->GetMoveComponent();
  m_collCheckComponent = owner->CollCheckComponent();
  m_renderComponent = owner->GetRenderComponent();
  m_audioComponent = owner->GetAudioComponent();
}

void CharacterStateBase::AddStateChangeCondition(std::function<bool()> c, E_CharacterState s) {
  // The order is minus the number of transitions already present: the first gets 0, the next -1,
  // then -2. As higher orders are checked first, transitions added this way are tried in the order
  // they were added, and an explicit order of 1 goes ahead of them all.
  AddStateChangeCondition(std::move(c), s, -static_cast<int>(m_stateMap.size()));
}

void CharacterStateBase::AddStateChangeCondition(std::function<bool()> c, E_CharacterState s, int order) {
  m_stateMap.push_back({std::move(c), s, order});
  // Stable, so equal orders keep registration order.
  std::stable_sort(m_stateMap.begin(), m_stateMap.end(),
                   [](const StateConditionData& a, const StateConditionData& b) { return a.order > b.order; });
}

void CharacterStateBase::AddBeforeChangeStateAction(E_CharacterState s, std::function<void()> a) {
  auto& slot = m_beforeChangeActionDic[s];
  // A second action for the same target wraps the first instead of replacing it, so both run,
  // oldest first.
  if (!slot) slot = std::move(a);
  else slot = [first = std::move(slot), second = std::move(a)] { first(); second(); };
}

void CharacterStateBase::AddAfterChangeStateAction(E_CharacterState s, std::function<void()> a) {
  auto& slot = m_afterChangeActionDic[s];
  if (!slot) slot = std::move(a);
  else slot = [first = std::move(slot), second = std::move(a)] { first(); second(); };
}

void CharacterStateBase::SetTargetStateEnterOrder(E_CharacterState s, int order) {
  for (auto& t : m_stateMap)
    if (t.state == s) {
      // Where several transitions lead to the same state, this moves the one currently checked
      // first and leaves the others in place.
      t.order = order;
      break;
    }
  std::stable_sort(m_stateMap.begin(), m_stateMap.end(),
                   [](const StateConditionData& a, const StateConditionData& b) { return a.order > b.order; });
}

void CharacterStateBase::OnEnter() {
  // Done on first entry and not in the constructor, where a virtual call would not reach the
  // derived class.
  if (m_isFirstEnter) {
    m_isFirstEnter = false;
    FirstEnterInit();
  }
  // Refreshes readings such as m_isGround, which would otherwise date from the last visit when the
  // first transition check runs.
  PhysicsUpdate();
  // Cleared before the animation starts, so an Exit left from the previous visit is not taken for
  // the end of this one.
  AnimState = E_AnimState::None;
  PlayAnim(m_aninName);
  if (m_renderComponent) m_renderComponent->SetAnimEventActive(true);
  if (EventLog::Enabled())
    EventLog::Record("state", {{"who", m_Owner->gameObject().name()}, {"state", ToString(m_FSM->CurrentStateId())}});
}

void CharacterStateBase::OnExit() {
  if (m_renderComponent) m_renderComponent->SetAnimEventActive(false);
}

void CharacterStateBase::OnUpdate() {
  if (!IsCurrent()) return;
  LogicUpdate();
  CheckChangeStateUpdate();
}

void CharacterStateBase::OnFixedUpdate() {
  if (IsCurrent()) PhysicsUpdate();
}

void CharacterStateBase::CheckChangeStateUpdate() {
  for (const StateConditionData& t : m_stateMap) {
    // The condition is evaluated before the state machine is asked, so it runs even when the
    // change is then refused. A refusal moves on to the next transition.
    if (t.state == E_CharacterState::KNOWN || !t.condition || !t.condition()) continue;
    if (!m_FSM->CanChange(t.state)) continue;
    // Copied because the after action is looked up once ChangeState has returned, when t may no
    // longer be a valid reference if the list was edited meanwhile.
    const E_CharacterState target = t.state;
    auto before = m_beforeChangeActionDic.find(target);
    if (before != m_beforeChangeActionDic.end() && before->second) before->second();
    m_FSM->ChangeState(target);
    auto after = m_afterChangeActionDic.find(target);
    if (after != m_afterChangeActionDic.end() && after->second) after->second();
    // One call makes at most one change.
    return;
  }
}

void CharacterStateBase::AnimationEnterTriggerAction(const std::string&) { AnimState = E_AnimState::Enter; }
void CharacterStateBase::AnimationTriggerAction(const std::string&) { AnimState = E_AnimState::Playing; }
void CharacterStateBase::AnimationExitTriggerAction(const std::string&) { AnimState = E_AnimState::Exit; }

void CharacterStateBase::PlayAnim(const std::string& name) {
  if (m_renderComponent) m_renderComponent->PlayAnim(name);
}

CharacterGroundedStateBase::CharacterGroundedStateBase(FSM<E_CharacterState>* fsm, CharacterBase* owner, std::string animName)
    : CharacterStateBase(fsm, owner, std::move(animName)) {
  // Leaving the ground while rising does not count as falling: a y velocity of 5 blocks this
  // transition, 0 or -2 lets it through. Without a move component the ground flag alone decides.
  AddStateChangeCondition([this] { return !m_isGround && !(m_moveComponent && m_moveComponent->GetYVelocity() > 0.01f); },
                          E_CharacterState::INAIR);
  AddStateChangeCondition([] { return InputMgr::Instance()->AttackDown; }, E_CharacterState::ATTACK_MELEE);
  AddStateChangeCondition([] { return InputMgr::Instance()->ShieldPress; }, E_CharacterState::SHIELD);
  AddStateChangeCondition([] { return InputMgr::Instance()->DashDown; }, E_CharacterState::DASH);
}

void CharacterGroundedStateBase::PhysicsUpdate() {
  // Without a collision component the character counts as airborne.
  m_isGround = m_collCheckComponent && m_collCheckComponent->IsGrounded() != nullptr;
}
