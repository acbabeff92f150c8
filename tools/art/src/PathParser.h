#pragma once
#include <string>
#include <vector>

namespace vt::art {

// One absolute path command; every SVG command is reduced to these four.
struct PathCmd {
    enum Kind { Move, Line, Cubic, Close } kind;
    double p[6] = {0, 0, 0, 0, 0, 0};  // Move/Line: x y; Cubic: x1 y1 x2 y2 x y
};

// Parses SVG path data ("M 0 0 L 10 0 Q ... A ... Z", absolute and relative forms).
// Throws std::runtime_error naming the offending position on malformed input.
std::vector<PathCmd> parsePath(const std::string& d);

}  // namespace vt::art
