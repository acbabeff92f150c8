// How a character state hands over: its transitions are tried in registration order (or by an
// explicit order), a true transition whose target refuses entry is passed over for the next one,
// at most one change a frame, a change to the state itself exits and re-enters it, and the
// actions around a change run even when a locked machine refuses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "game/Character/CharacterStateBase.h"

namespace {
using S = E_CharacterState;

// A character with no body, sprite or sound: only its machine and the probe states below.
class BareCharacter : public CharacterBase {
 public:
  std::function<void(BareCharacter&)> build;
  FSM<E_CharacterState>& Machine() { return *m_fsm; }
  const std::set<E_CharacterState>& CharacterDontEnterHurtStateHs() const override {
    static const std::set<E_CharacterState> none;
    return none;
  }
  E_Gruop Group() const override { return E_Gruop::Third; }
  const std::set<E_Gruop>& EnemyGroup() const override {
    static const std::set<E_Gruop> none;
    return none;
  }
  void InitState() override {
    if (build) build(*this);
  }
  vt::Rect GetCurAttackDataRect() const override { return {0, 0, 0, 0}; }
  void ToStartState() override {}
};

// Logs its entries, exits and logic updates into one shared list.
class Probe : public CharacterStateBase {
 public:
  Probe(FSM<E_CharacterState>* fsm, CharacterBase* owner, std::string name, std::vector<std::string>* log)
      : CharacterStateBase(fsm, owner, name), m_name(std::move(name)), m_log(log) {}
  bool allow = true;
  int firstEnters = 0, plays = 0, physics = 0;
  std::function<void()> onLogic;

  bool OnCondition() override { return allow; }
  void OnEnter() override {
    CharacterStateBase::OnEnter();
    m_log->push_back("enter " + m_name);
  }
  void OnExit() override {
    CharacterStateBase::OnExit();
    m_log->push_back("exit " + m_name);
  }
  void LogicUpdate() override {
    m_log->push_back("logic " + m_name);
    if (onLogic) onLogic();
  }
  void PhysicsUpdate() override { ++physics; }
  void PlayAnim(const std::string& name) override {
    ++plays;
    CharacterStateBase::PlayAnim(name);
  }
  void FirstEnterInit() override { ++firstEnters; }

 private:
  std::string m_name;
  std::vector<std::string>* m_log;
};

class CharacterStateTransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    character = scene.CreateGameObject("bare")->AddComponent<BareCharacter>();
    character->build = [this](BareCharacter& c) {
      FSM<E_CharacterState>* f = c.Fsm();
      for (auto [id, name] : {std::pair{S::IDLE, "a"}, std::pair{S::RUN, "b"}, std::pair{S::DASH, "c"}, std::pair{S::HURT, "d"}}) {
        auto p = std::make_shared<Probe>(f, &c, name, &log);
        probes[name] = p.get();
        f->AddState(id, p);
      }
    };
    character->Init();
    a = probes["a"], b = probes["b"], c = probes["c"], d = probes["d"];
    fsm().StartState(S::IDLE);
    log.clear();
  }
  FSM<E_CharacterState>& fsm() { return character->Machine(); }
  void Frame() { fsm().Update(); }

  vt::Scene scene;
  BareCharacter* character = nullptr;
  std::map<std::string, Probe*> probes;
  Probe *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
  std::vector<std::string> log;
};
}  // namespace

TEST_F(CharacterStateTransitionTest, FirstTrueTransitionInRegistrationOrderWinsUnlessReordered) {
  bool toRun = false, toDash = false;
  a->AddStateChangeCondition([&] { return toRun; }, S::RUN);
  a->AddStateChangeCondition([&] { return toDash; }, S::DASH);
  Frame();
  EXPECT_EQ(fsm().CurrentStateId(), S::IDLE);  // nothing wanted: stay
  toRun = toDash = true;
  Frame();
  EXPECT_EQ(fsm().CurrentStateId(), S::RUN);

  // Given a higher order, the later registration is tried first.
  fsm().StartState(S::IDLE);
  a->SetTargetStateEnterOrder(S::DASH, 5);
  Frame();
  EXPECT_EQ(fsm().CurrentStateId(), S::DASH);
}

TEST_F(CharacterStateTransitionTest, RefusedOrMissingTargetIsPassedOverForTheNextInTheSameFrame) {
  std::vector<std::string> actions;
  a->AddStateChangeCondition([] { return true; }, S::KNOWN);  // never a target
  a->AddStateChangeCondition([] { return true; }, S::DEAD);   // not registered here
  a->AddStateChangeCondition([] { return true; }, S::RUN);    // refuses entry below
  a->AddStateChangeCondition([] { return true; }, S::DASH);
  a->AddBeforeChangeStateAction(S::RUN, [&] { actions.push_back("before run"); });
  a->AddBeforeChangeStateAction(S::DASH, [&] { actions.push_back("before dash"); });
  b->allow = false;
  Frame();
  EXPECT_EQ(fsm().CurrentStateId(), S::DASH);
  EXPECT_EQ(actions, std::vector<std::string>{"before dash"});  // a passed-over target runs nothing
  EXPECT_EQ(log, (std::vector<std::string>{"logic a", "exit a", "enter c"}));
}

TEST_F(CharacterStateTransitionTest, AtMostOneChangeAFrame) {
  a->AddStateChangeCondition([] { return true; }, S::RUN);
  b->AddStateChangeCondition([] { return true; }, S::DASH);
  Frame();
  EXPECT_EQ(fsm().CurrentStateId(), S::RUN);
  EXPECT_EQ(log, (std::vector<std::string>{"logic a", "exit a", "enter b"}));  // b's logic waits for the next frame
  Frame();
  EXPECT_EQ(fsm().CurrentStateId(), S::DASH);
}

TEST_F(CharacterStateTransitionTest, ChangeToItselfExitsAndReentersWithoutASecondFirstEntry) {
  bool again = false;
  a->AddStateChangeCondition([&] { return again; }, S::IDLE);
  a->AddStateChangeCondition([&] { return a->AnimState == E_AnimState::Exit; }, S::RUN);
  ASSERT_EQ(a->firstEnters, 1);
  ASSERT_EQ(a->plays, 1);
  a->AnimationEnterTriggerAction("x");
  EXPECT_EQ(a->AnimState, E_AnimState::Enter);
  a->AnimationTriggerAction("whatever");
  EXPECT_EQ(a->AnimState, E_AnimState::Playing);
  again = true;
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"logic a", "exit a", "enter a"}));
  EXPECT_EQ(fsm().CurrentStateId(), S::IDLE);
  EXPECT_EQ(fsm().PreviousStateId(), S::IDLE);
  EXPECT_EQ(a->AnimState, E_AnimState::None);  // progress starts over with the clip
  EXPECT_EQ(a->plays, 2);
  EXPECT_EQ(a->firstEnters, 1);
  // Only the clip's end event lets a condition waiting for it through.
  again = false;
  Frame();
  EXPECT_EQ(fsm().CurrentStateId(), S::IDLE);
  a->AnimationExitTriggerAction("");
  Frame();
  EXPECT_EQ(fsm().CurrentStateId(), S::RUN);
}

TEST_F(CharacterStateTransitionTest, EntrySamplesThePhysicsBeforeTheFirstCheck) {
  EXPECT_EQ(b->physics, 0);
  a->AddStateChangeCondition([] { return true; }, S::RUN);
  Frame();
  EXPECT_EQ(b->physics, 1);
  fsm().FixedUpdate();
  EXPECT_EQ(b->physics, 2);
  // A state that is not current ignores the ticks it is handed.
  a->Update();
  a->FixedUpdate();
  EXPECT_EQ(a->physics, 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "logic a"), 1);
}

TEST_F(CharacterStateTransitionTest, ActionsAroundAChangeRunInOrderAndEvenWhenTheMachineIsLocked) {
  a->AddStateChangeCondition([] { return true; }, S::RUN);
  a->AddBeforeChangeStateAction(S::RUN, [&] { log.push_back("before 1"); });
  a->AddBeforeChangeStateAction(S::RUN, [&] { log.push_back("before 2"); });
  a->AddAfterChangeStateAction(S::RUN, [&] { log.push_back("after"); });
  fsm().StopChangeState = true;  // a dead character
  Frame();
  EXPECT_EQ(fsm().CurrentStateId(), S::IDLE);
  EXPECT_EQ(log, (std::vector<std::string>{"logic a", "before 1", "before 2", "after"}));
  log.clear();
  fsm().StopChangeState = false;
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"logic a", "before 1", "before 2", "exit a", "enter b", "after"}));
}

TEST_F(CharacterStateTransitionTest, StateLeftDuringItsOwnLogicStillChecksItsTransitions) {
  a->onLogic = [&] { fsm().ChangeState(S::RUN); };
  a->AddStateChangeCondition([] { return true; }, S::DASH);
  Frame();
  EXPECT_EQ(fsm().CurrentStateId(), S::DASH);
  EXPECT_EQ(log, (std::vector<std::string>{"logic a", "exit a", "enter b", "exit b", "enter c"}));
  EXPECT_EQ(fsm().PreviousStateId(), S::RUN);
}
