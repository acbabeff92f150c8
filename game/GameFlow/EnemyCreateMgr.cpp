#include "game/GameFlow/EnemyCreateMgr.h"

const std::map<E_EnemyType, std::pair<int, int>>& EnemyCreateMgr::EnemyScoreDic() {
  static const std::map<E_EnemyType, std::pair<int, int>> table = {
      {E_EnemyType::Soul, {10, 2}},          {E_EnemyType::Wolf, {20, 3}},     {E_EnemyType::Skeleton, {30, 4}},
      {E_EnemyType::Magican, {35, 5}},       {E_EnemyType::LightningMage, {45, 6}}, {E_EnemyType::Eye, {55, 7}},
      {E_EnemyType::Hat, {55, 7}},           {E_EnemyType::Human, {200, 50}},  {E_EnemyType::Minoraur, {300, 80}},
  };
  return table;
}
