// The state machine's switching rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Foundation/AbstractState.h"

namespace {
enum class S : int { None = 0, A = 1, B = 2, C = 3 };

// Collects one line per enter, exit and update callback of the states in call order, such as "exit
// B" then "enter B", so a test can check which callbacks ran and their sequence.
struct Owner {
  std::vector<std::string> log;
};

struct TestState : AbstractState<S, Owner> {
  std::string name;
  // Returned by OnCondition; setting it to false makes ChangeState and CanChange refuse this state
  // while it stays registered.
  bool allow = true;
  TestState(FSM<S>* f, Owner* o, std::string n) : AbstractState(f, o), name(std::move(n)) {}
  bool OnCondition() override { return allow; }
  void OnEnter() override { m_Owner->log.push_back("enter " + name); }
  void OnExit() override { m_Owner->log.push_back("exit " + name); }
  void OnUpdate() override { m_Owner->log.push_back("update " + name); }
  void LogicUpdate() override {}
  void PhysicsUpdate() override {}
  void CheckChangeStateUpdate() override {}
  void AnimationEnterTriggerAction(const std::string&) override {}
  void AnimationTriggerAction(const std::string&) override {}
  void AnimationExitTriggerAction(const std::string&) override {}
};

class FSMTest : public ::testing::Test {
 protected:
  // Registers A and B but starts neither, so each test begins without a current state. C stays
  // unregistered, which the refusal test relies on.
  void SetUp() override {
    a = std::make_shared<TestState>(&fsm, &owner, "A");
    b = std::make_shared<TestState>(&fsm, &owner, "B");
    fsm.AddState(S::A, a);
    fsm.AddState(S::B, b);
  }
  // Declared before the machine and the states, so it is destroyed after them; the states hold raw
  // pointers to it.
  Owner owner;
  FSM<S> fsm;
  std::shared_ptr<TestState> a, b;
};
}  // namespace

TEST_F(FSMTest, ChangeBeforeStartDoesNothing) {
  fsm.ChangeState(S::A);
  EXPECT_EQ(fsm.CurrentState(), nullptr);
  EXPECT_TRUE(owner.log.empty());
}

// The log is cleared after the start, so an empty log shows that a refused change runs neither A's
// exit nor an enter, whether the target is missing or its condition fails.
TEST_F(FSMTest, RefusedTargetsLeaveCurrentUntouched) {
  fsm.StartState(S::A);
  owner.log.clear();
  fsm.ChangeState(S::C);  // unregistered
  b->allow = false;
  fsm.ChangeState(S::B);  // condition false
  EXPECT_EQ(fsm.CurrentStateId(), S::A);
  EXPECT_TRUE(owner.log.empty());
  EXPECT_FALSE(fsm.CanChange(S::B));
  EXPECT_FALSE(fsm.CanChange(S::C));
}

TEST_F(FSMTest, StopChangeStateBlocksChangeButNotStart) {
  fsm.StartState(S::A);
  fsm.StopChangeState = true;
  EXPECT_TRUE(fsm.CanChange(S::B));  // CanChange ignores the stop flag
  fsm.ChangeState(S::B);
  EXPECT_EQ(fsm.CurrentStateId(), S::A);
  // The stop flag is still set here, yet the start goes through.
  fsm.StartState(S::B);
  EXPECT_EQ(fsm.CurrentStateId(), S::B);
}

// The previous id moves from A (start on A) to A (change to B) to B (change from B to B).
// Re-entering the current state is a full exit and enter, not a no-op.
TEST_F(FSMTest, ChangeToCurrentReentersAndStartSetsPreviousToItself) {
  fsm.StartState(S::A);
  EXPECT_EQ(fsm.PreviousStateId(), S::A);
  fsm.ChangeState(S::B);
  EXPECT_EQ(fsm.PreviousStateId(), S::A);
  owner.log.clear();
  fsm.ChangeState(S::B);
  EXPECT_EQ(owner.log, (std::vector<std::string>{"exit B", "enter B"}));
  EXPECT_EQ(fsm.PreviousStateId(), S::B);
}

TEST_F(FSMTest, StartGivesNoExitToThePreviousState) {
  fsm.StartState(S::A);
  owner.log.clear();
  fsm.StartState(S::B);
  EXPECT_EQ(owner.log, (std::vector<std::string>{"enter B"}));
}

// Clearing runs the exit of the current state and resets both ids to None. The machine is then as
// before its first start: ChangeState has no effect and Update must tolerate the null state.
TEST_F(FSMTest, ClearCurStateExitsAndNeedsANewStart) {
  fsm.StartState(S::A);
  fsm.ClearCurState();
  EXPECT_EQ(fsm.CurrentState(), nullptr);
  EXPECT_EQ(fsm.CurrentStateId(), S::None);
  EXPECT_EQ(fsm.PreviousStateId(), S::None);
  EXPECT_EQ(owner.log.back(), "exit A");
  fsm.ChangeState(S::B);
  EXPECT_EQ(fsm.CurrentState(), nullptr);
  fsm.Update();  // no current state: nothing to tick
}

// AddState reports the clash by returning false, and the lookup still yields the first object, not
// "A2".
TEST_F(FSMTest, DuplicateKeyKeepsTheFirstState) {
  auto other = std::make_shared<TestState>(&fsm, &owner, "A2");
  EXPECT_FALSE(fsm.AddState(S::A, other));
  EXPECT_EQ(fsm.GetTargetStateById(S::A), a.get());
  fsm.Clear();
  EXPECT_FALSE(fsm.ContainsState(S::A));
}
