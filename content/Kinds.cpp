/*
 * Fills the CharacterKinds registry from a single table of kinds. Small helpers assemble the
 * entries in layers: Enemy sets what fighters share, Boss adds to an Enemy, and Built attaches the
 * data name, the needs and the builder for a character class. Scarecrow, Creature and Pickup each
 * fill a whole entry on their own. RegisterGameKinds builds the table and registers it entry by
 * entry on its first call; code that looks kinds up by name, such as the spawn command of an input
 * script, depends on that having happened.
 */
#include "content/Kinds.h"

#include <string>
#include <utility>
#include <vector>

#include "content/CreaturePrefabs.h"
#include "content/EnemyPrefabs.h"
#include "content/MagePrefabs.h"
#include "content/Prefabs.h"
#include "engine/core/Log.h"
#include "game/Character/CharacterKind.h"
#include "game/Enemies/Enemy_Boss_Human.h"
#include "game/Enemies/EnemyCharacterBase.h"
#include "game/Enemies/Enemy_Boss_Minotaur.h"
#include "game/Enemies/Enemy_Easy_Soul.h"
#include "game/Enemies/Enemy_Easy_Wolf.h"
#include "game/Enemies/Enemy_Normal_Monster_Eye.h"
#include "game/Enemies/Enemy_Normal_Human_LightningMage.h"
#include "game/Enemies/Enemy_Normal_Human_Magican.h"
#include "game/Enemies/Enemy_Normal_Monster_Hat.h"
#include "game/Enemies/Enemy_Normal_Monster_Skeleton.h"
#include "game/Enemies/Third_Chik.h"
#include "game/Enemies/Third_Dragon.h"
#include "game/GameFlow/Props.h"

namespace {

// Leaves data, needs and build at their defaults; wrapping the result in Built sets them.
CharacterKind Enemy(E_EnemyType type, CharacterKind::PoolSize pool, float tableSpawnY, int score, int power,
                    std::vector<std::string> moreSounds = {}) {
  CharacterKind k;
  k.name = ToString(type);
  k.group = E_KindGroup::Enemy;
  k.type = static_cast<int>(type);
  k.pool = pool;
  k.tableSpawnY = tableSpawnY;
  k.score = score;
  k.power = power;
  k.sounds = {"enemy_damage", "hitshield"};
  // The two shared sounds come first, then the kind's own: the soul ends up with enemy_damage,
  // hitshield, enemy_easy_soul_charge and enemy_easy_soul_hit. A sound passed in that is already
  // shared would be listed twice.
  k.sounds.insert(k.sounds.end(), moreSounds.begin(), moreSounds.end());
  return k;
}

// Both bosses in the table pass the pool {1, 1, 0}, so at most one is pooled and none is
// preloaded, unlike the ordinary enemies, which preload one.
CharacterKind Boss(E_EnemyType type, CharacterKind::PoolSize pool, float tableSpawnY, int score, int power, float cooldown,
                   int countWeight, std::vector<std::string> moreSounds = {}) {
  // Every boss announces itself with the same horn as it enters.
  moreSounds.push_back(EnemyCharacterBase::c_bossEnterSound);
  // The horn was appended before this call, so it comes last in the list. The list is taken by
  // value, which leaves the caller's own untouched.
  CharacterKind k = Enemy(type, pool, tableSpawnY, score, power, moreSounds);
  k.boss = true;
  k.bossCooldown = cooldown;
  k.countWeight = countWeight;
  return k;
}

// A kind that is built: its files and its character class.
template <class T>
CharacterKind Built(CharacterKind k, const char* data, CharacterDataNeeds needs, EnemyPrefabs::FinishKind finish = nullptr) {
  // This one name leads to the tuning record, the body and the clips: CheckKindFiles passes it to
  // all three loaders.
  k.data = data;
  k.needs = needs;
  // Without a finish step the plain builder is used. In the table only the two mages pass one.
  k.build = finish ? EnemyPrefabs::Of<T>(finish) : EnemyPrefabs::Of<T>();
  return k;
}

CharacterKind Scarecrow() {
  CharacterKind k;
  k.name = "Scarecrow";
  k.group = E_KindGroup::Scarecrow;
  // Types are numbered within a group: ArmorProp is 0 too, so a type identifies a kind only
  // together with its group.
  k.type = 0;
  k.data = "scarecrow";
  // Designated initializers must follow the order in which the struct declares its fields; those
  // left out keep their defaults.
  k.needs = {.shadows = 1, .effects = 2};
  k.sounds = {"hitshield", "enemy_damage"};
  k.build = Prefabs::BuildScarecrow;
  return k;
}

// A neutral creature: its files and class; the dragon's body burns away downward.
template <class T>
CharacterKind Creature(E_ThirdType type, const char* data, bool verticalDissolve) {
  // Score, power and pool are not set here, so a creature keeps the defaults of CharacterKind for
  // them.
  CharacterKind k;
  k.name = ToString(type);
  k.group = E_KindGroup::Creature;
  k.type = static_cast<int>(type);
  k.data = data;
  k.needs = {.shadows = 1, .effects = 1};
  k.sounds = {"enemy_damage"};
  k.build = CreaturePrefabs::Of<T>(verticalDissolve);
  return k;
}

// A pickup, named by its class; its sprite lives in the props atlas.
template <class T>
CharacterKind Pickup(int type, const char* name) {
  CharacterKind k;
  k.name = name;
  k.group = E_KindGroup::Pickup;
  k.type = type;
  // Shared by every pickup, so it does not tell them apart; the name and the type do.
  // CheckKindFiles skips this group, and needs stays at its default.
  k.data = "props";
  // Taken from the class, so a pickup's drop weight is changed there and not in the table. A class
  // without c_probability does not compile.
  k.dropWeight = T::c_probability;
  k.build = PropPrefabs::Of<T>();
  return k;
}

}  // namespace

void RegisterGameKinds() {
  static bool done = false;
  if (done) return;
  // Set before the work starts, so later calls return at once, even if some kind was refused the
  // first time.
  done = true;
  using T = E_EnemyType;
  // Pool (default, max, preload), wave-table spawn height, score and power of a kill; bosses add
  // their cooldown and how many enemies they count as. A kind without files is not built yet.
  const CharacterKind kinds[] = {
      Scarecrow(),
      Built<Enemy_Easy_Soul>(Enemy(T::Soul, {1, 3, 1}, -4.4f, 10, 2, {"enemy_easy_soul_charge", "enemy_easy_soul_hit"}), "soul", {.attacks = 1, .shadows = 1, .effects = 2}),
      Built<Enemy_Easy_Wolf>(Enemy(T::Wolf, {1, 3, 1}, -7.0f, 20, 3, {"enemy_easy_wolf_charge", "enemy_easy_wolf_bite"}), "wolf", {.attacks = 1, .shadows = 1, .effects = 2}),
      Built<Enemy_Normal_Monster_Skeleton>(Enemy(T::Skeleton, {1, 4, 1}, -5.2f, 30, 4), "skeleton",
                                           {.attacks = 3, .shadows = 1, .effects = 2}),
      Built<Enemy_Normal_Human_Magican>(Enemy(T::Magican, {1, 2, 1}, -5.15f, 35, 5, {"enemy_normal_human_magican_bullet"}),
                                        "mage", {.attacks = 1, .shadows = 1, .effects = 2}, MagePrefabs::FinishMagican),
      Built<Enemy_Normal_Human_LightningMage>(Enemy(T::LightningMage, {1, 2, 1}, -5.0f, 45, 6), "lightning_mage",
                                              {.attacks = 3, .shadows = 1, .effects = 2}, MagePrefabs::FinishLightningMage),
      Built<Enemy_Normal_Monster_Eye>(Enemy(T::Eye, {1, 3, 1}, -6.0f, 55, 7, {"eye_boom", "eye_hitwall"}), "eye",
                                      {.attacks = 1, .shakes = FeedbackSlots::Of({E_FeedbackSlot::WallBounce, E_FeedbackSlot::Dive}), .shadows = 1, .effects = 2}),
      Built<Enemy_Normal_Monster_Hat>(Enemy(T::Hat, {1, 2, 1}, -5.25f, 55, 7, {"enemy_normal_monster_hat_attack"}), "hat",
                                      {.attacks = 2, .shields = 1, .shadows = 1, .effects = 2}),
      Built<Enemy_Boss_Human>(Boss(T::Human, {1, 1, 0}, -3.8f, 200, 50, 15.0f, 2, {"enemy_boss_human_shield"}), "human",
                              {.attacks = 3, .shields = 1, .shadows = 1, .effects = 3}),
      Built<Enemy_Boss_Minotaur>(Boss(T::Minoraur, {1, 1, 0}, -7.0f, 300, 80, 30.0f, 3,
                                      {Enemy_Boss_Minotaur::c_chopSound, Enemy_Boss_Minotaur::c_dashSound, "enemy_boss_minotaur_ready"}),
                                 "minotaur", {.attacks = 5, .shakes = FeedbackSlots::Of({E_FeedbackSlot::Dash}), .shadows = 1, .effects = 2}),
      Creature<Third_Chik>(E_ThirdType::Chick, "chick", false),
      Creature<Third_Dragon>(E_ThirdType::Dragon, "dragon", true),
      Pickup<ArmorProp>(0, "ArmorProp"),
      Pickup<SwordProp>(1, "SwordProp"),
      Pickup<MedicineProp>(2, "MedicineProp"),
      Pickup<ScoreProp>(3, "ScoreProp"),
      Pickup<KillProp>(4, "KillProp"),
  };
  for (const CharacterKind& k : kinds) {
    std::string error;
    // A refused kind is logged and the loop goes on, so one bad entry does not keep the ones after
    // it out of the registry. The caller gets no result: the log is the only sign.
    if (!CharacterKinds::Register(k, error)) vt::Log::Error(error);
  }
}
