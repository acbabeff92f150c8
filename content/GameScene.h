#pragma once
// Assembles the game's one scene: the "GameRoot" object with every manager, the panels, and
// the boot object last (its creation starts the boot).
#include <memory>

#include "engine/core/Scene.h"

class ITapTapAdapter;

struct GameSceneOptions {
  std::shared_ptr<ITapTapAdapter> tapTap;  // null: the desktop stand-in
  bool boot = true;                        // false: assemble without starting the boot
};

vt::GameObject* BuildGameScene(vt::Scene& scene, const GameSceneOptions& options = {});
