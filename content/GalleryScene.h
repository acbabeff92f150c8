#pragma once
// `--scene gallery`: every atlas animation playing side by side with its name, every screen and
// sprite effect in turn, and a text sample, for looking at the art and the renderer at once.
#include <string>

#include "engine/core/Scene.h"

bool BuildGalleryScene(vt::Scene& scene, std::string& error);
