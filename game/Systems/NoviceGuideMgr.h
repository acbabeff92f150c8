#pragma once
// The guided tutorial: ten phases inside a normal run, each teaching one thing. Timed and
// information phases advance by themselves; a combat phase brings one training enemy and is done
// when the knight performs the taught action on it, and ends 2 s after that enemy dies. While it
// runs the run's counters, the clock and the waves stand still and the knight cannot be harmed
// (each of those asks IsNoviceGuiding). The stored progress (finished, times declined) decides
// whether a run offers it.
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Event.h"
#include "game/Foundation/MonoSingleTon.h"
#include "game/Systems/E_EnemyType.h"

class NoviceGuideMgr : public MonoSingleTon<NoviceGuideMgr> {
 public:
  enum class E_NoviceGuidePhase : int {
    None = -2, Skip = -1, Move = 0, Hp = 1, Attack = 2, Power = 3, HoldParry = 4, Shield = 5, Parry = 6, Dash = 7,
    PerfectDash = 8, Temp = 9, Finish = 10,
  };
  enum class E_NoviceGuideState : int { None = -1, Start = 0, Finish = 1, Fail = 2 };

  static constexpr float c_movePhaseFinishDuration = 2.0f;
  static constexpr float c_hpOrPowerOrTempPhaseFinishDuration = 2.5f;
  static constexpr float c_novicePhaseEnterDelay = 2.0f;

  static constexpr const char* c_startNoviceGuideStr = "引导期间暂时不会受伤,敌人死亡自动进入下一阶段";
  static constexpr const char* c_endNoviceGuideStr = "引导结束";
  static constexpr const char* c_finishNoviceGuideStr = "很好!就是这样!";
  static constexpr const char* c_failNoviceGuideStr = "......";

  // The training enemy of each combat phase.
  static const std::map<E_NoviceGuidePhase, E_EnemyType> NoviceGuideEnemyDict;

  // What the tutorial asks of the run above it. The run's spawner fills these at boot; a phase
  // with a training enemy and no spawner simply waits (tests drive the death by hand).
  struct Hooks {
    // One enemy of the kind from the wave spawner's pool, counted as living; `onDead` runs when its
    // death sequence ends, before it goes back to its pool.
    std::function<void(E_EnemyType, std::function<void()> onDead)> spawnTrainingEnemy;
    // The knight's power back to zero when the tutorial is completed (nothing without a knight).
    std::function<void()> resetKnightPower;
  };
  Hooks hooks;

  // Raised by the knight, each only while its phase is current.
  vt::Event<> OnMove, OnAttack, OnHoldParrySuc, OnShield, OnParrySuc, OnDash, OnPerfectDashSuc;
  // After every phase change: the HUD shows the phase's instruction panel.
  vt::Event<E_NoviceGuidePhase> OnNoviceGuideChanged;
  // On every state assignment: the HUD shows the matching line.
  vt::Event<E_NoviceGuidePhase, E_NoviceGuideState> OnCurNoviceGuideStateChanged;

  // "Move", "Fail", ...: the names the dump and the events use.
  static const char* PhaseName(E_NoviceGuidePhase p);
  static const char* StateName(E_NoviceGuideState s);

  // Back to the stored progress and the phase checks subscribed to the knight's events.
  void Init();
  bool IsNoviceGuiding() const { return Guiding(m_curGuidePhase); }
  static bool Guiding(E_NoviceGuidePhase p) {
    return p != E_NoviceGuidePhase::None && p != E_NoviceGuidePhase::Skip && p != E_NoviceGuidePhase::Finish;
  }
  E_NoviceGuidePhase CurGuidePhase() const { return m_curGuidePhase; }
  E_NoviceGuideState CurGuideState() const { return m_curGuideState; }
  bool InPhase(E_NoviceGuidePhase p) const { return IsNoviceGuiding() && m_curGuidePhase == p; }
  // An unchanged phase does nothing; see the .cpp for what entering one does.
  void SetCurGuidePhase(E_NoviceGuidePhase p);
  // Stores the state, plays the success sound and pulse for a done phase, raises the change.
  void SetCurGuideState(E_NoviceGuideState s);
  bool IsWillEnterNextPhase() const { return m_isWillEnterNextPhase; }
  float DelayEnterNextPhaseTimer() const { return m_delayEnterNextPhaseTimer; }
  float MovePhaseFinishTimer() const { return m_movePhaseFinishTimer; }
  // Seconds left of an information phase's wait; negative when none runs.
  float InfoPhaseWaitLeft() const { return m_infoWaitLeft; }

  // Every restart and return to the title: the stored progress decides None or Finish; any wait
  // or pending advance is dropped.
  void ResetNoviceGuide();
  // The player accepted the offer (after the run has started).
  void StartNoviceGuide();
  // The player declined the offer: one more skip stored; the second also stores it finished.
  void SkipNoviceGuide();
  // The help page's reset: offered again on the next run.
  void ClearNoviceGuid();

  // Stored progress; writes only on change, flushed at once.
  bool FinishNoviceGuide() const;
  void SetFinishNoviceGuide(bool v);
  int SkipNoviceGuideCount() const;
  void SetSkipNoviceGuideCount(int v);

  // The training enemy's death sequence ended (called through the enemy's death hand-off).
  void OnCurPhaseEnemyDead();
  // The pending advance, once per frame.
  void DelayEnterNextPhase(float _dt);

  void Update() override;
  void OnDestroy() override;

 private:
  void WillEnterNextPhase();
  void MovePhaseCheck();
  // The action of `_phase` was performed while it is current.
  void ActionPhaseCheck(E_NoviceGuidePhase _phase);

  E_NoviceGuidePhase m_curGuidePhase = E_NoviceGuidePhase::None;
  E_NoviceGuideState m_curGuideState = E_NoviceGuideState::None;
  bool m_isWillEnterNextPhase = false;
  float m_delayEnterNextPhaseTimer = 0;
  float m_movePhaseFinishTimer = 0;
  float m_infoWaitLeft = -1;
  std::vector<vt::Subscription> m_checks;
};
