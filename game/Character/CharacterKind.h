#pragma once
// One registration per character kind (enemy, creature, pickup, the scarecrow): everything the
// rest of the game needs of it. The wave tables, pools, templates, boss checks and the harness's
// names read the registry; nothing else lists kinds by hand. Kinds are registered at start-up
// (content/Kinds.cpp) before any scene is built.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/Character/CharacterDataLoader.h"

namespace vt {
class GameObject;
class Scene;
}  // namespace vt

enum class E_KindGroup { Enemy, Creature, Pickup, Scarecrow };

struct CharacterKind;
// Builds a fresh object of the kind at x 0 on the feet line; null with `error` when its data,
// clips or art are unusable.
using KindFactory = std::function<vt::GameObject*(vt::Scene&, const CharacterKind&, std::string& error)>;

struct CharacterKind {
  struct PoolSize {
    int defaultSize = 1, maxSize = 1, preloadSize = 0;
  };

  std::string name;  // as `--spawn`, the logs and the pool objects spell it ("Skeleton")
  E_KindGroup group = E_KindGroup::Enemy;
  int type = -1;     // the E_EnemyType (or creature / pickup type) value
  // Stem of its files: assets/characters/<data>.json (tuning and body), <data>.anim.json (clips),
  // the <data> atlas. Empty: not built yet (the waves skip it, --spawn does not offer it).
  std::string data;
  CharacterDataNeeds needs;          // record entries its code addresses
  std::vector<std::string> sounds;   // clips its AudioComponent plays
  KindFactory build;                 // empty: not built yet
  PoolSize pool;
  int score = 0;        // a kill's score
  int power = 0;        // the power a kill gives the knight
  bool boss = false;
  float bossCooldown = 0;   // seconds the kind stays blocked after one of it died (bosses)
  int countWeight = 1;      // how many enemies it counts as toward a phase's limit
  float tableSpawnY = 0;    // the wave table's spawn height; our art's own comes from its body
  int dropWeight = 1;       // a pickup's weight in a creature's drop list

  bool Built() const { return static_cast<bool>(build) && !data.empty(); }
};

class CharacterKinds {
 public:
  // Adds a kind; false with `error` for an empty or taken name, or a taken (group, type).
  static bool Register(CharacterKind kind, std::string& error);
  // Removes a kind (tests that register their own).
  static void Unregister(std::string_view name);

  static const CharacterKind* Find(std::string_view name);
  static const CharacterKind* Find(E_KindGroup group, int type);
  // Every kind in registration order.
  static const std::vector<const CharacterKind*>& All();
  // The names of the kinds that can be built, comma separated, in registration order.
  static std::string BuiltNames();
  // Bumped on every change, so derived tables know when to rebuild.
  static unsigned Version();
};
