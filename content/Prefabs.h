#pragma once
// Templates of the game's objects: what each is made of and how its parts are set up.
#include <string>

#include "engine/core/Scene.h"

namespace Prefabs {

// Arena bounds: enemies live between -40 and 40; walls stand just outside.
constexpr float kArenaHalfWidth = 40;
constexpr float kGroundY = -5.67f;  // where feet rest
constexpr float kCameraAboveGround = 5.3125f;  // the view shows 3.125 units below the feet

// Ground, walls, camera rig, scenery, post-processing volume, screen effects.
vt::GameObject* BuildArena(vt::Scene& scene);
// The knight, tagged "Player", at the start position. Null with `error` when its data is unusable.
vt::GameObject* BuildKnight(vt::Scene& scene, std::string& error);
vt::GameObject* BuildScarecrow(vt::Scene& scene, float x, std::string& error);
// Fills the pool manager's templates (particle effects per kind, after-image).
void SetupEffectTemplates(vt::Scene& scene);

}  // namespace Prefabs
