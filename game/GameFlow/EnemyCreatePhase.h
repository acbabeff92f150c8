#pragma once
// One stage of a run's waves: when it begins, what may come and how often, and how crowded the
// arena may get.
#include <vector>

#include "game/Enemies/E_EnemyType.h"

struct EnemyCreatePhase {
  int kills = 0;                          // run kill count at which the stage begins
  std::vector<E_EnemyType> enemyTypes;    // draw list: a kind listed n times is n times as likely
  int maxEnemyCount = 0;                  // limit of the weighted enemy count
  float enemyCreateDuration = 0;          // spawn interval once more than half the limit is present
  int maxBossCount = 0;                   // bosses alive at once
  int awakeEnemyCount = 0;                // below this weighted count, spawn without waiting
};
