/*
 * Finds an enemy kind in the character registry by the enum's integer value and answers its name
 * and boss flag from that entry.
 */
#include "game/Enemies/E_EnemyType.h"

#include "game/Character/CharacterKind.h"

const CharacterKind* KindOf(E_EnemyType t) { return CharacterKinds::Find(E_KindGroup::Enemy, static_cast<int>(t)); }

const char* ToString(E_EnemyType t) {
  // The pointer refers to the registered entry's own string, so it is valid only while that string
  // lives unchanged.
  if (const CharacterKind* k = KindOf(t)) return k->name.c_str();
  switch (t) {
    case E_EnemyType::None: return "None";
    case E_EnemyType::Soul: return "Soul";
    case E_EnemyType::Wolf: return "Wolf";
    case E_EnemyType::Skeleton: return "Skeleton";
    case E_EnemyType::Magican: return "Magican";
    case E_EnemyType::LightningMage: return "LightningMage";
    case E_EnemyType::Eye: return "Eye";
    case E_EnemyType::Hat: return "Hat";
    case E_EnemyType::Human: return "Human";
    case E_EnemyType::Minoraur: return "Minoraur";
  }
  // Reached by a value that matches no enumerator, such as a cast integer.
  return "None";
}

bool IsBoss(E_EnemyType t) {
  const CharacterKind* k = KindOf(t);
  return k && k->boss;
}
