#pragma once
// Enemy waves and phases.
#include <map>
#include <utility>

#include "game/Enemies/E_EnemyType.h"
#include "game/Foundation/MonoSingleTon.h"

class EnemyCreateMgr : public MonoSingleTon<EnemyCreateMgr> {
 public:
  // Per kind: the score a kill gives and the power the knight gains.
  static const std::map<E_EnemyType, std::pair<int, int>>& EnemyScoreDic();

  void InitData() {}
  void InitPool() {}
  int CurPhase() const { return m_curPhase; }
  void ResetEnemyAndThird() {}

 private:
  int m_curPhase = 1;
};
