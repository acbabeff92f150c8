#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "Atlas.h"
#include "Palette.h"

namespace vt::art {

// Draws the effect sprites (sparks, flashes, puffs, stun stars, ring textures) described in
// fx/effects.json: each effect is a stack of procedural layers whose parameters change over
// the effect's normalised time. Frames are centred on their pivot; +x is the blow's direction.
class FxBuilder {
public:
    FxBuilder(const std::string& file, const Palette& pal);
    const std::string& atlasName() const { return atlas_; }
    void build(Atlas& atlas) const;

private:
    std::string file_, atlas_;
    Palette pal_;
    nlohmann::json effects_;
};

}  // namespace vt::art
