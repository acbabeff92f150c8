#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "Atlas.h"
#include "Palette.h"

namespace vt::art {

// Static sprites drawn from shape lists (HUD pieces, props): each entry gives a canvas size,
// a pivot ("center", "bottom" or [x, y]), optional 9-slice insets and its shapes in canvas pixels.
void buildSpriteSet(const nlohmann::json& sprites, const std::string& atlasName, const Palette& pal,
                    const std::string& where, Atlas& atlas);

}  // namespace vt::art
