#pragma once
// The guided tutorial. Until its phases are built, it only answers whether it is running and
// carries the events the knight raises when it performs a taught action.
#include "engine/core/Event.h"
#include "game/Foundation/MonoSingleTon.h"

class NoviceGuideMgr : public MonoSingleTon<NoviceGuideMgr> {
 public:
  enum class E_NoviceGuidePhase : int {
    None = -2, Skip = -1, Move = 0, Hp = 1, Attack = 2, Power = 3, HoldParry = 4, Shield = 5, Parry = 6, Dash = 7,
    PerfectDash = 8, Temp = 9, Finish = 10,
  };

  vt::Event<> OnMove, OnAttack, OnHoldParrySuc, OnShield, OnParrySuc, OnDash, OnPerfectDashSuc;

  void Init() {}
  bool IsNoviceGuiding() const { return m_isGuiding; }
  E_NoviceGuidePhase CurGuidePhase() const { return m_curGuidePhase; }
  bool InPhase(E_NoviceGuidePhase p) const { return m_isGuiding && m_curGuidePhase == p; }
  void ResetNoviceGuide() {
    m_isGuiding = false;
    m_curGuidePhase = E_NoviceGuidePhase::None;
  }

 private:
  bool m_isGuiding = false;
  E_NoviceGuidePhase m_curGuidePhase = E_NoviceGuidePhase::None;
};
