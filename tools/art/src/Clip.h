#pragma once
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Pose.h"
#include "Rig.h"
#include "Track.h"

namespace vt::art {

// A sword smear: the blade's sweep between two times, drawn as a tapering crescent.
struct SmearDef {
    double from = 0, to = 0;   // seconds; the sweep that leaves the trail
    double tail = 0.06;        // how long a trail point stays visible
    double base = 0.3;         // where on the blade (0 hilt .. 1 tip) the trail starts
    std::string hilt = "blade_base", tip = "blade_tip";
    Color outer, core;
    double z = 0;
    std::string zgroup;
};

// One authored animation: keyed channel tracks plus timing, marks and smears.
class Clip {
public:
    // `library` holds named poses that keys pull in with "use".
    Clip(const std::string& name, const nlohmann::json& j, const Rig& rig, const nlohmann::json& library,
         const Palette& pal, double defaultFps);

    const std::string& name() const { return name_; }
    bool loop() const { return loop_; }
    double length() const { return length_; }
    double fps() const { return fps_; }
    const std::string& prev() const { return prev_; }
    // Seconds at the end of a one-shot clip over which cloth eases into its settled rest,
    // so the next clip (which starts settled) does not pop.
    double settle() const { return settle_; }
    const std::vector<std::pair<std::string, double>>& marks() const { return marks_; }
    const std::vector<SmearDef>& smears() const { return smears_; }

    Pose sample(double t) const;
    // Times at which frames are drawn, and each frame's duration; non-looping clips end on
    // their final key so the last frame shows the settled pose.
    std::vector<double> frameTimes() const;

private:
    struct Copy {
        std::string from;
        double shift = 0;
        std::vector<double> add;
    };
    std::string name_;
    bool loop_ = false;
    double length_ = 0, fps_ = 20;
    std::string prev_;
    double settle_ = 0.15;
    const Rig* rig_;
    std::map<std::string, Track> tracks_;
    std::map<std::string, Copy> copies_;
    std::vector<std::pair<std::string, double>> marks_;
    std::vector<SmearDef> smears_;
};

}  // namespace vt::art
