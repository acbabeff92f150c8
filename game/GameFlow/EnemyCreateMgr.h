#pragma once
// Enemy waves and phases.
#include "game/Foundation/MonoSingleTon.h"

class EnemyCreateMgr : public MonoSingleTon<EnemyCreateMgr> {
 public:
  void InitData() {}
  void InitPool() {}
  int CurPhase() const { return m_curPhase; }
  void ResetEnemyAndThird() {}

 private:
  int m_curPhase = 1;
};
