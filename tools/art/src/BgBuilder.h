#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "Atlas.h"
#include "Palette.h"

namespace vt::art {

// Paints the arena's parallax layers from bg/layers.json: each layer is a horizontally
// seamless tile (sky, ridges, ruins, trees, ground) plus shape-list props.
class BgBuilder {
public:
    BgBuilder(const std::string& file, const Palette& pal);
    const std::string& atlasName() const { return atlas_; }
    void build(Atlas& atlas) const;

private:
    std::string file_, atlas_;
    Palette pal_;
    nlohmann::json json_;
};

}  // namespace vt::art
