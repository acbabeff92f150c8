#pragma once
// The shared template of the enemy kinds: body, hurt box ("Damageable"), contact attack
// ("Attackable") of the charging kinds, sprite and animations, sounds, shake source, hit flash,
// stun mark and health bar, all sized by the kind's authored body. Each is built standing at the
// arena's feet line at x 0, facing right; spawners move it.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/Character/CharacterData.h"
#include "game/Character/CharacterKind.h"
#include "game/Character/KindBody.h"
#include "game/Enemies/E_EnemyType.h"

class EnemyCharacterBase;

// The enemy of `type`, not yet initialised (it initialises on its first frame, or when a pool
// creates it). Null with `error` for a kind not registered or not built, or with unusable data.
vt::GameObject* BuildEnemy(vt::Scene& scene, E_EnemyType type, std::string& error);

namespace EnemyPrefabs {

using AddCharacter = EnemyCharacterBase* (*)(vt::GameObject&);
// Adds a kind's own parts to its built object (a muzzle, a projectile template, an effect); false
// with `error` when they cannot be made.
using FinishKind = bool (*)(vt::Scene&, vt::GameObject&, std::string& error);

// The shared template around the character component that `add` puts on the object.
vt::GameObject* Build(vt::Scene& scene, const CharacterKind& kind, AddCharacter add, std::string& error);

// The factory of a kind whose character class is `T`: what its registration names.
template <class T>
KindFactory Of() {
  return [](vt::Scene& scene, const CharacterKind& kind, std::string& error) {
    return Build(scene, kind, [](vt::GameObject& go) -> EnemyCharacterBase* { return go.AddComponent<T>(); }, error);
  };
}

// The same, with the kind's own parts added by `finish` once the shared template is built.
template <class T>
KindFactory Of(FinishKind finish) {
  return [finish](vt::Scene& scene, const CharacterKind& kind, std::string& error) -> vt::GameObject* {
    vt::GameObject* go = Of<T>()(scene, kind, error);
    if (go && finish && !finish(scene, *go, error)) {
      scene.Destroy(go);
      return nullptr;
    }
    return go;
  };
}

// The kind's factory as a pool template; a build failure is logged and yields nothing.
vt::Scene::Template Template(const CharacterKind& kind);
// The kind's authored body, read once; null with `error` when its file is unusable.
const KindBody* Body(const CharacterKind& kind, std::string& error);
// The kind's tuning records, read once and shared by every character of it.
std::shared_ptr<const CharacterData> Data(const CharacterKind& kind, std::string& error);
// A box collider on `go` of `size` at `offset`, solid or a trigger.
vt::BoxCollider2D* Box(vt::GameObject* go, vt::Vec2 size, vt::Vec2 offset, bool trigger);
// The feet and wall probes of a walking body.
void Probes(vt::Scene& scene, vt::GameObject* go, const KindBody& body);
// The picture, its clips, movement, sound and camera impulses of a character of `kind`.
void Dress(vt::GameObject* go, const CharacterKind& kind, const KindBody& body, const std::string& firstFrame,
           std::shared_ptr<vt::AnimatorController> controller);
// The stars of a stun turning `y` above the feet; created after the character, so it finds it.
void StunMark(vt::Scene& scene, vt::GameObject* go, float y);

}  // namespace EnemyPrefabs
