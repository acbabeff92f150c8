#pragma once
// Templates of the enemy kinds: body, hurt box ("Damageable"), contact attack ("Attackable") of
// the charging kinds, sprite and animations, sounds, shake source, hit flash and stun mark. Each
// is built standing at the arena's feet line at x 0, facing right; spawners move it.
#include <string>

#include "engine/core/Scene.h"
#include "game/Enemies/E_EnemyType.h"

// The enemy of `type`, not yet initialised (it initialises on its first frame, or when a pool
// creates it). Null with `error` for a kind without a template or with unusable data or clips.
vt::GameObject* BuildEnemy(vt::Scene& scene, E_EnemyType type, std::string& error);

namespace EnemyPrefabs {
// The kinds BuildEnemy knows.
bool HasTemplate(E_EnemyType type);
// BuildEnemy as a pool template; a build failure is logged and yields nothing.
vt::Scene::Template Template(E_EnemyType type);
// The data file stem of a kind ("soul", "wolf", "skeleton", "hat"); empty for other kinds.
const char* KindName(E_EnemyType type);
// Height above the feet line at which a kind's origin sits (the soul hovers at chest height).
float SpawnHeight(E_EnemyType type);
}  // namespace EnemyPrefabs
