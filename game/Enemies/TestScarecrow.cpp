/*
 * A practice target that takes blows without fighting back: its machine has only an idle and an
 * in-air state, and neither moves it or attacks. A blow plays an animation on top of the current
 * state, and idle returns to its own animation when that ends. PhysicsUpdate stores the ground
 * contact that the transition conditions read.
 */
#include "game/Enemies/TestScarecrow.h"

#include "game/Character/CollisionCheckComponent.h"
#include "game/Character/MoveComponent.h"
#include "game/Character/RenderComponent.h"
#include "engine/anim/Animator.h"

const std::set<E_Gruop>& TestScarecrow::EnemyGroup() const {
  static const std::set<E_Gruop> s = {E_Gruop::Player};
  return s;
}

const std::set<E_CharacterState>& TestScarecrow::CharacterDontEnterHurtStateHs() const {
  // Empty on purpose: no state is listed as blocking the hurt reaction.
  static const std::set<E_CharacterState> s;
  return s;
}

void TestScarecrow::InitState() {
  auto* f = m_fsm.get();
  f->AddState(E_CharacterState::IDLE, std::make_shared<TestScarecrow_IdleState>(f, this));
  f->AddState(E_CharacterState::INAIR, std::make_shared<TestScarecrow_InAirState>(f, this));
}

namespace {
// Gives null when there is no render component, so callers check the result before playing
// anything.
vt::Animator* AnimOf(const CharacterBase* c) {
  RenderComponent* r = c->GetRenderComponent();
  return r ? r->Anim() : nullptr;
}
}  // namespace

// Plays the animation directly instead of changing state, as InitState registers no hurt state.
void TestScarecrow::HurtAction(bool) {
  if (vt::Animator* a = AnimOf(this)) a->Play("hit");
}

void TestScarecrow::ToStartState() {
  if (m_fsm) m_fsm->StartState(E_CharacterState::IDLE);
}

TestScarecrow_IdleState::TestScarecrow_IdleState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : CharacterStateBase(fsm, owner, "") {
  // Needs upward speed as well as lost contact, so a brief gap in ground contact while standing
  // does not count as a launch.
  AddStateChangeCondition([this] { return !m_isGround && m_moveComponent->GetYVelocity() > 0.01f; }, E_CharacterState::INAIR);
}

void TestScarecrow_IdleState::OnEnter() {
  CharacterStateBase::OnEnter();
  m_moveComponent->ResetXVelocityToZero();
  if (vt::Animator* a = AnimOf(m_Owner)) a->Play("idle");
}

void TestScarecrow_IdleState::LogicUpdate() {
  // Stops sideways drift on every update, but leaves a knockback alone so that blows can push the
  // target.
  if (!m_Owner->KnockBackFlg()) m_moveComponent->ResetXVelocityToZero();
  // Back to the sway once the rock of a blow has settled.
  vt::Animator* a = AnimOf(m_Owner);
  // Waits for the other animation to finish; without the name check, idle would be started again
  // whenever it had stopped.
  if (a && a->CurrentStateName() != "idle" && !a->IsPlaying()) a->Play("idle");
}

void TestScarecrow_IdleState::PhysicsUpdate() {
  m_isGround = m_collCheckComponent && m_collCheckComponent->IsGrounded() != nullptr;
}

TestScarecrow_InAirState::TestScarecrow_InAirState(FSM<E_CharacterState>* fsm, CharacterBase* owner)
    : CharacterStateBase(fsm, owner, "") {
  // The same 0.01 limit as for leaving idle, from the other side: contact while still rising just
  // after a launch is not a landing.
  AddStateChangeCondition([this] { return m_isGround && m_moveComponent->GetYVelocity() <= 0.01f; }, E_CharacterState::IDLE);
}

void TestScarecrow_InAirState::OnEnter() {
  CharacterStateBase::OnEnter();
  m_moveComponent->ResetXVelocityToZero();
}

void TestScarecrow_InAirState::PhysicsUpdate() {
  // Without a collision component this is false, and the state is then never left through its
  // landing condition.
  m_isGround = m_collCheckComponent && m_collCheckComponent->IsGrounded() != nullptr;
}
