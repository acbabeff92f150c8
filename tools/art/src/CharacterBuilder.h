#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Atlas.h"
#include "Clip.h"
#include "Palette.h"
#include "Rig.h"

namespace vt::art {

// Turns one character folder (rig.json + anims.json) into atlas frames and animations.
class CharacterBuilder {
public:
    CharacterBuilder(const std::string& dir, const Palette& pal);
    const std::string& atlasName() const { return atlas_; }
    void build(Atlas& atlas) const;
    const Rig& rig() const { return rig_; }
    const Clip& clip(const std::string& name) const;

private:
    struct ChainFrames {
        std::vector<std::vector<std::vector<Vec2>>> frames;  // [frame][chain] -> points
        std::vector<std::vector<Vec2>> endP, endPrev;        // per chain, for clips that follow
    };
    const ChainFrames& simulate(const std::string& clip, std::map<std::string, ChainFrames>& memo, int depth) const;
    Image renderFrame(const Clip& c, double t, const std::vector<std::vector<Vec2>>& chains) const;
    void drawSmear(cairo_t* cr, const Clip& c, const SmearDef& s, double t) const;

    std::string dir_, atlas_;
    Palette pal_;
    Rig rig_;
    int canvasW_ = 640, canvasH_ = 480;
    double originX_ = 320, originY_ = 380;
    double scale_ = 1;  // the whole figure drawn this much larger about its origin (a boss's bulk)
    std::vector<std::unique_ptr<Clip>> clips_;
};

}  // namespace vt::art
