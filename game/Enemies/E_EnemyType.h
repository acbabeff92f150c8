#pragma once
// What each enemy kind is (name, data, pool, score, boss) is in its registration
// (game/Character/CharacterKind.h); the values are in game/Systems/E_EnemyType.h.
#include "game/Systems/E_EnemyType.h"

struct CharacterKind;

// The registered name of the kind; the enumerator's name for a kind not registered; "None" else.
const char* ToString(E_EnemyType t);
// The registration of an enemy kind; null when none.
const CharacterKind* KindOf(E_EnemyType t);
// Bosses get their own feedback when they fall.
bool IsBoss(E_EnemyType t);
