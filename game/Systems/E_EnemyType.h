#pragma once
// Enemy kinds; the values index the enemy templates and key the spawn and score tables. The
// values live down here so the tutorial can name its training enemies; what each kind is comes
// with the enemies (game/Enemies/E_EnemyType.h).
enum class E_EnemyType : int {
  None = -1, Soul = 0, Wolf = 1, Skeleton = 2, Magican = 3, LightningMage = 4, Eye = 5, Hat = 6, Human = 7,
  Minoraur = 8,
};
