#pragma once
// A simple player for long unattended runs (--bot): walks to the nearest enemy, swings when it is
// in reach, raises the shield against most wind-ups and misses some on purpose, so a run has
// kills, parries and, sooner or later, a death. Deterministic: it reads only the scene.
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/DesktopControls.h"

class EnemyCharacterBase;

class HarnessBot {
 public:
  // Reach of the knight's first swing, and how close a winding-up enemy must be to be guarded.
  static constexpr float c_swingReach = 2.4f;
  static constexpr float c_guardReach = 4.0f;
  // An enemy coming at the knight faster than this (units a second) is about to hit.
  static constexpr float c_rushSpeed = 4.0f;
  static constexpr float c_rushGuardReach = 2.2f;
  // One wind-up in this many goes unguarded.
  static constexpr int c_missEvery = 3;

  vt::DesktopControls Decide(vt::Scene& scene);

 private:
  int m_frame = 0;
  int m_windUps = 0;       // wind-ups seen near the knight
  bool m_guarding = false;
  bool m_windUpSeen = false;
  std::vector<EnemyCharacterBase*> m_enemies;
};
