#pragma once
// Enemy waves and phases.
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/Enemies/E_EnemyType.h"
#include "game/Foundation/MonoSingleTon.h"

class EnemyCharacterBase;

class EnemyCreateMgr : public MonoSingleTon<EnemyCreateMgr> {
 public:
  // Per kind: the score a kill gives and the power the knight gains.
  static const std::map<E_EnemyType, std::pair<int, int>>& EnemyScoreDic();

  // Raised with the phase index when a phase begins, and with 0 on every reset.
  vt::Event<int> OnPhaseChange;
  std::vector<vt::ObjectRef<EnemyCharacterBase>> ActiveEnemys;

  void InitData() {
    m_curPhase = 0;
    OnPhaseChange(0);
  }
  void InitPool() {}
  int CurPhase() const { return m_curPhase; }
  void ResetEnemyAndThird() { InitData(); }
  void KillActiveEnemy() {}

 private:
  int m_curPhase = 0;
};
