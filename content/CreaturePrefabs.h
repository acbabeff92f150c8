#pragma once
// The templates of the neutral creatures and of the pickups they carry. A creature floats on its
// body's height (no gravity) and its body is a trigger, so it runs through the arena's walls and
// off the far edge; its hurt box takes blows like an enemy's. A pickup is a small falling body
// that rests on the ground (and on nothing else) with a trigger the knight walks into.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "game/Character/CharacterKind.h"
#include "game/Enemies/ThirdCharacterBase.h"

namespace CreaturePrefabs {

using AddCreature = ThirdCharacterBase* (*)(vt::GameObject&);
vt::GameObject* Build(vt::Scene& scene, const CharacterKind& kind, AddCreature add, bool verticalDissolve, std::string& error);

// The factory of a creature whose class is `T`.
template <class T>
KindFactory Of(bool verticalDissolve) {
  return [verticalDissolve](vt::Scene& scene, const CharacterKind& kind, std::string& error) {
    return Build(scene, kind, [](vt::GameObject& go) -> ThirdCharacterBase* { return go.AddComponent<T>(); }, verticalDissolve, error);
  };
}

// Every registered pickup that is built, as a creature's drop list.
std::vector<ThirdPropTemplate> DropList();

}  // namespace CreaturePrefabs

namespace PropPrefabs {

using AddProp = void (*)(vt::GameObject&);
// A pickup lying at rest with its feet at the arena's ground line, x 0.
vt::GameObject* Build(vt::Scene& scene, const CharacterKind& kind, AddProp add, std::string& error);

template <class T>
KindFactory Of() {
  return [](vt::Scene& scene, const CharacterKind& kind, std::string& error) {
    return Build(scene, kind, [](vt::GameObject& go) { go.AddComponent<T>(); }, error);
  };
}

// The sprite frame of a pickup kind ("props/armor").
std::string Frame(const std::string& kindName);

}  // namespace PropPrefabs
