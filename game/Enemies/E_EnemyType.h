#pragma once
// Enemy kinds; the values index the enemy templates and key the spawn and score tables. What each
// kind is (name, data, pool, score, boss) is in its registration (game/Character/CharacterKind.h).
enum class E_EnemyType : int {
  None = -1, Soul = 0, Wolf = 1, Skeleton = 2, Magican = 3, LightningMage = 4, Eye = 5, Hat = 6, Human = 7,
  Minoraur = 8,
};

struct CharacterKind;

// The registered name of the kind; the enumerator's name for a kind not registered; "None" else.
const char* ToString(E_EnemyType t);
// The registration of an enemy kind; null when none.
const CharacterKind* KindOf(E_EnemyType t);
// Bosses get their own feedback when they fall.
bool IsBoss(E_EnemyType t);
