#pragma once
// Assembles the game's one scene: the "GameRoot" object with every manager, the panels, and
// the boot object last (its creation starts the boot).
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "game/Services/PlatformSettings.h"

class ITapTapAdapter;

struct GameSceneOptions {
  std::shared_ptr<ITapTapAdapter> tapTap;  // null: the desktop stand-in, scripted by `platform`
  PlatformSettings platform;
  bool boot = true;                        // false: assemble without starting the boot
  bool world = true;                       // the arena and the knight (needs the authored data)
  bool firstPanel = true;                  // false: the boot shows no panel (training)
};

// Null with `error` when authored data is missing or malformed.
vt::GameObject* BuildGameScene(vt::Scene& scene, const GameSceneOptions& options, std::string& error);
inline vt::GameObject* BuildGameScene(vt::Scene& scene, const GameSceneOptions& options = {}) {
  std::string ignored;
  return BuildGameScene(scene, options, ignored);
}
