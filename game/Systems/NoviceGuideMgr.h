#pragma once
// The guided tutorial. Until its phases are built it never runs: it keeps the stored progress
// (finished, times declined), answers whether it is running and carries the events the knight
// raises when it performs a taught action.
#include "engine/core/Event.h"
#include "game/Foundation/MonoSingleTon.h"

class NoviceGuideMgr : public MonoSingleTon<NoviceGuideMgr> {
 public:
  enum class E_NoviceGuidePhase : int {
    None = -2, Skip = -1, Move = 0, Hp = 1, Attack = 2, Power = 3, HoldParry = 4, Shield = 5, Parry = 6, Dash = 7,
    PerfectDash = 8, Temp = 9, Finish = 10,
  };
  enum class E_NoviceGuideState : int { None = -1, Start = 0, Finish = 1, Fail = 2 };

  static constexpr const char* c_startNoviceGuideStr = "引导期间暂时不会受伤,敌人死亡自动进入下一阶段";
  static constexpr const char* c_endNoviceGuideStr = "引导结束";
  static constexpr const char* c_finishNoviceGuideStr = "很好!就是这样!";
  static constexpr const char* c_failNoviceGuideStr = "......";

  vt::Event<> OnMove, OnAttack, OnHoldParrySuc, OnShield, OnParrySuc, OnDash, OnPerfectDashSuc;
  vt::Event<E_NoviceGuidePhase> OnNoviceGuideChanged;
  vt::Event<E_NoviceGuidePhase, E_NoviceGuideState> OnCurNoviceGuideStateChanged;

  void Init() { ResetNoviceGuide(); }
  bool IsNoviceGuiding() const {
    return m_curGuidePhase != E_NoviceGuidePhase::None && m_curGuidePhase != E_NoviceGuidePhase::Skip &&
           m_curGuidePhase != E_NoviceGuidePhase::Finish;
  }
  E_NoviceGuidePhase CurGuidePhase() const { return m_curGuidePhase; }
  E_NoviceGuideState CurGuideState() const { return m_curGuideState; }
  bool InPhase(E_NoviceGuidePhase p) const { return IsNoviceGuiding() && m_curGuidePhase == p; }

  void ResetNoviceGuide();
  // The player accepted the offer. The guided phases are not built yet: the run plays as usual.
  void StartNoviceGuide();
  // The player declined the offer: one more skip stored; the second also stores it finished.
  void SkipNoviceGuide();
  void ClearNoviceGuid();

  // Stored progress; writes only on change, flushed at once.
  bool FinishNoviceGuide() const;
  void SetFinishNoviceGuide(bool v);
  int SkipNoviceGuideCount() const;
  void SetSkipNoviceGuideCount(int v);

 private:
  void SetCurGuidePhase(E_NoviceGuidePhase p);
  E_NoviceGuidePhase m_curGuidePhase = E_NoviceGuidePhase::None;
  E_NoviceGuideState m_curGuideState = E_NoviceGuideState::None;
};
