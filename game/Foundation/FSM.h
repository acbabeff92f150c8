#pragma once
// A finite-state machine keyed by an integer enumeration. States are shared with their creator.
#include <map>
#include <memory>

#include "game/Foundation/MyDebug.h"
#include "game/Foundation/IState.h"

template <class T>
class FSM {
 public:
  // While true, ChangeState refuses every target (set while a character is dead).
  bool StopChangeState = false;

  // Registering a key twice is an error: the first registration stays.
  bool AddState(T id, std::shared_ptr<IState> state) {
    if (!state) return false;
    auto [it, inserted] = m_States.emplace(id, std::move(state));
    if (!inserted) MyDebug::LogErrorf("state {} registered twice", static_cast<int>(id));
    return inserted;
  }

  IState* CurrentState() const { return m_CurrentState; }
  T CurrentStateId() const { return m_CurrentStateId; }
  T PreviousStateId() const { return m_PreviousStateId; }

  // Enters a registered state unconditionally; the previous state gets no Exit.
  void StartState(T t) {
    auto it = m_States.find(t);
    if (it == m_States.end()) return;
    m_PreviousStateId = t;
    m_CurrentState = it->second.get();
    m_CurrentStateId = t;
    m_CurrentState->Enter();
  }

  // Switching to the current key exits and re-enters it; callers that must not restart compare
  // CurrentStateId first.
  void ChangeState(T t) {
    auto it = m_States.find(t);
    if (it == m_States.end()) return;
    if (!m_CurrentState) return;
    if (!it->second->Condition()) return;
    if (StopChangeState) return;
    m_CurrentState->Exit();
    m_PreviousStateId = m_CurrentStateId;
    m_CurrentState = it->second.get();
    m_CurrentStateId = t;
    m_CurrentState->Enter();
  }

  bool CanChange(T t) const {
    auto it = m_States.find(t);
    return it != m_States.end() && m_CurrentState && it->second->Condition();
  }
  IState* GetTargetStateById(T _id) const {
    auto it = m_States.find(_id);
    return it == m_States.end() ? nullptr : it->second.get();
  }
  bool ContainsState(T _state) const { return m_States.count(_state) != 0; }

  void Update() { if (m_CurrentState) m_CurrentState->Update(); }
  void FixedUpdate() { if (m_CurrentState) m_CurrentState->FixedUpdate(); }
  void OnGUI() { if (m_CurrentState) m_CurrentState->OnGUI(); }
  void OnGizmos() { if (m_CurrentState) m_CurrentState->OnDrawGizmos(); }

  void ClearCurState() {
    if (m_CurrentState) m_CurrentState->Exit();
    m_PreviousStateId = T{};
    m_CurrentStateId = T{};
    m_CurrentState = nullptr;
  }
  // Forgets every state without calling Exit.
  void Clear() {
    m_CurrentState = nullptr;
    m_CurrentStateId = T{};
    m_States.clear();
  }

 private:
  std::map<T, std::shared_ptr<IState>> m_States;
  IState* m_CurrentState = nullptr;
  T m_CurrentStateId{};
  T m_PreviousStateId{};
};
