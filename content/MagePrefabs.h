#pragma once
// The mages' own parts on top of the shared enemy template: the magican's muzzle and bolt
// template, the lightning mage's ground mark and falling bolts; and the bolt itself.
#include <string>

#include "engine/core/Scene.h"

namespace MagePrefabs {

// A magican's bolt, not yet fired (it waits at x 0 until Init sends it off). Null with `error`
// when its data, clips or art are unusable.
vt::GameObject* BuildBolt(vt::Scene& scene, std::string& error);
// The finishing steps named by the two kinds' registrations.
bool FinishMagican(vt::Scene& scene, vt::GameObject& go, std::string& error);
bool FinishLightningMage(vt::Scene& scene, vt::GameObject& go, std::string& error);

}  // namespace MagePrefabs
