#pragma once
// Enemy kinds; the values index the enemy templates and key the spawn and score tables.
enum class E_EnemyType : int {
  None = -1, Soul = 0, Wolf = 1, Skeleton = 2, Magican = 3, LightningMage = 4, Eye = 5, Hat = 6, Human = 7,
  Minoraur = 8,
};

const char* ToString(E_EnemyType t);
// Bosses get their own feedback when they fall.
inline bool IsBoss(E_EnemyType t) { return t == E_EnemyType::Human || t == E_EnemyType::Minoraur; }
