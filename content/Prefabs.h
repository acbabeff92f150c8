#pragma once
// Templates of the game's objects: what each is made of and how its parts are set up.
#include <string>

#include "engine/core/Scene.h"
#include "game/Character/CharacterKind.h"
#include "game/GameFlow/GameManager.h"

namespace Prefabs {

// Arena bounds: enemies live between -40 and 40; walls stand just outside.
constexpr float kArenaHalfWidth = 40;
// The art is drawn at 100 px a unit for a close camera; the fight camera (half height 8.4375)
// shows 64 px a unit on a 1080-line screen, so the world is sized at 64 px a unit.
constexpr float kPixelsPerUnit = 64;
constexpr float kKnightHalfHeight = 1.41f;  // the knight's origin is its body centre
// The feet line: the knight starts standing on it.
constexpr float kGroundY = GameManager::c_playerStartYPos - kKnightHalfHeight;
// The view shows 8 units below the feet: the ground line sits above the tops of the on-screen
// controls (the dash button's reaches 45 % of the height), so nothing fighting stands under a
// thumb, at the battle zoom too.
constexpr float kCameraAboveGround = 0.4375f;

// Ground, walls, camera rig, scenery, post-processing volume, screen effects.
vt::GameObject* BuildArena(vt::Scene& scene);
// The knight, tagged "Player", at the start position. Null with `error` when its data is unusable.
vt::GameObject* BuildKnight(vt::Scene& scene, std::string& error);
// One ambient crow, not yet placed (CrowMgr places and starts it). Null with `error` when its
// clips are unusable.
vt::GameObject* BuildCrow(vt::Scene& scene, std::string& error);
// The training scarecrow at x 0 on the feet line, facing left (the factory of its kind).
vt::GameObject* BuildScarecrow(vt::Scene& scene, const CharacterKind& kind, std::string& error);
// Fills the pool manager's templates (particle effects per kind, after-image).
void SetupEffectTemplates(vt::Scene& scene);

}  // namespace Prefabs
