#pragma once
#include <map>
#include <string>
#include <vector>

#include <cairo.h>
#include <nlohmann/json.hpp>

#include "Palette.h"
#include "Pose.h"
#include "ShapeList.h"

namespace vt::art {

// A cloth or plume strand: a chain of points hanging from a bone, simulated per animation.
struct ChainDef {
    std::string name;
    int bone = 0;
    Vec2 at;
    int segments = 6;
    double segLen = 10;
    double restDeg = 0;   // rest direction relative to the bone (0 = along the bone's +y)
    double curlDeg = 0;   // extra rest bend per segment
    double stiffRoot = 20, stiffTip = 5;  // 1/s: how fast each point returns to its rest shape
    double gravity = 1200;  // px/s^2
    double drag = 3;        // 1/s, pull towards the air's velocity
    double flutterAmp = 0, flutterHz = 1;
    int collideBone = -1;
    double collideMaxX = 0;     // points stay at local x <= this in the collide bone
    double collideMinY = -1e9;  // ... and at local y >= this
    bool hasFloor = true;       // points stay above the ground line (off for flyers)
    double floorY = -1.5;
    double z = 0;
    std::string zgroup;
    std::string alphaChannel;  // fades the whole chain with this channel's value (if set)
    struct Strand {
        std::vector<double> widths;  // profile along the chain
        double offset = 0;           // along the normal
        Color fill, stroke;
        bool hasStroke = false;
        double strokeWidth = 2;
        bool clipToFirst = false;
        bool pointed = false;
        bool rounded = false;
        Tint tint;
    };
    std::vector<Strand> strands;
};

struct Locator {
    int bone = 0;
    Vec2 at;
};

// A 2D skeleton with IK limbs and vector parts; poses come from Clip.
class Rig {
public:
    // Root: [x, y, angle] in character space; Rotate: [angle] about its joint; Move: [dx, dy, angle]
    // (plus [sx, sy] when scaled) in its parent's frame, for pieces that slide or come apart.
    enum class BoneKind { Root, Rotate, Move, LimbUpper, LimbLower, LimbEnd };
    struct Bone {
        std::string name;
        int parent = -1;
        Vec2 at;
        BoneKind kind = BoneKind::Rotate;
        std::string channel;  // Root/Rotate/Move: own channel; limb bones: the limb's
        bool absolute = false;
        bool scaled = false;  // Move bones only: the channel adds [sx, sy]; children are placed, not scaled, by it
        int limb = -1;
    };
    struct Limb {
        std::string channel;
        int parent = 0;
        Vec2 at;
        double l1 = 1, l2 = 1;
        double bend = 1;
        bool polar = true;  // polar: [angle, reach 0..1, end angle]; point: [x, y, end angle]
        double endLen = 0;  // point mode: the target is this far along the end bone (a paw tip, a toe)
        int followBone = -1;  // point mode: the target rides on this bone (a grip on a two-handed haft);
        Vec2 followAt;        // the channel then offsets it, and its end angle is relative to the bone
        int bones[3] = {0, 0, 0};
    };
    struct Part {
        int bone = 0;
        double z = 0;
        std::string zgroup;
        ShapeList shapes;
        Tint tint;
        std::string hideChannel;  // drawn only while this channel is >= 0.5 (if set)...
        bool hideInverted = false;  // ... or, for "hide", only while it is < 0.5
        double scale = 1;         // uniform scale about the bone origin, then an offset
        Vec2 offset;
        int clipBone = -1;           // drawn only inside clipPath placed by this bone (if set):
        std::vector<PathCmd> clipPath;  // eyelids inside an eyeball, a glint inside a blade
        std::string alphaChannel;    // multiplies the part's opacity (if set)
        std::string stretchChannel;  // [sx, sy] squash and stretch about the part's origin (if set)
    };

    void load(const nlohmann::json& j, const Palette& pal, const std::string& where);

    // World (character-space) transforms of every bone for a pose; missing channels use rest.
    std::vector<cairo_matrix_t> solve(const Pose& pose) const;
    Pose restPose() const { return rest_; }
    bool hasChannel(const std::string& c) const { return arity_.count(c) != 0; }
    size_t channelArity(const std::string& c) const { return arity_.at(c); }

    int boneIndex(const std::string& name) const;
    const std::vector<Bone>& bones() const { return bones_; }
    const std::vector<Part>& parts() const { return parts_; }
    const std::vector<ChainDef>& chains() const { return chains_; }
    const std::map<std::string, Locator>& locators() const { return locators_; }
    Vec2 locate(const std::string& loc, const std::vector<cairo_matrix_t>& world) const;
    // z offset of a draw group in a pose (channel "z_<group>")
    static double groupOffset(const Pose& pose, const std::string& group);

private:
    std::vector<Bone> bones_;
    std::vector<Limb> limbs_;
    std::vector<Part> parts_;
    std::vector<ChainDef> chains_;
    std::map<std::string, Locator> locators_;
    std::map<std::string, size_t> arity_;
    Pose rest_;
};

// Solves a two-bone chain from `base` towards `target`; returns the upper and lower bone angles.
// The joint bends to the side given by the sign of `bend`; out-of-reach targets straighten the chain.
void solveTwoBone(Vec2 base, Vec2 target, double l1, double l2, double bend, double& upperDeg, double& lowerDeg);

}  // namespace vt::art
