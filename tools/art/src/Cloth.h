#pragma once
#include <vector>

#include <cairo.h>

#include "Pose.h"
#include "Rig.h"

namespace vt::art {

// Verlet simulation of one chain (cape, plume): hangs from a bone, keeps a loose memory of
// its rest shape, is pulled by gravity and by the air the character moves through.
class Cloth {
public:
    explicit Cloth(const ChainDef& def) : def_(&def) {}

    // Lays the chain out in its rest shape for the given bone placement.
    void reset(const std::vector<cairo_matrix_t>& world);
    // Advances by dt seconds; `vel` is the character's own velocity (px/s), `time` drives flutter.
    void step(double dt, const std::vector<cairo_matrix_t>& world, Vec2 vel, double time);
    const std::vector<Vec2>& points() const { return p_; }
    void setState(const std::vector<Vec2>& p, const std::vector<Vec2>& v) {
        p_ = p;
        v_ = v;
    }
    const std::vector<Vec2>& velocities() const { return v_; }

    // Draws the chain's strands as smooth ribbons.
    static void draw(cairo_t* cr, const ChainDef& def, const std::vector<Vec2>& pts);

private:
    const ChainDef* def_;
    std::vector<Vec2> p_, v_;
};

}  // namespace vt::art
