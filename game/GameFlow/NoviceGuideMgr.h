#pragma once
// The guided tutorial.
#include "game/Foundation/MonoSingleTon.h"

class NoviceGuideMgr : public MonoSingleTon<NoviceGuideMgr> {
 public:
  void Init() {}
  bool IsNoviceGuiding() const { return m_isGuiding; }
  void ResetNoviceGuide() { m_isGuiding = false; }

 private:
  bool m_isGuiding = false;
};
