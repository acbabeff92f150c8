#pragma once
#include <string>

namespace vt::art {

// How a keyframe eases into the next one. Spline passes smoothly through the keys
// (Catmull-Rom); the others shape the segment on their own; Step holds the value.
enum class Ease { Spline, Linear, In, Out, InOut, In3, Out3, InOut3, Out5, Step };

Ease parseEase(const std::string& name);  // throws std::runtime_error on an unknown name
double applyEase(Ease e, double u);        // u in [0,1]; not used for Spline/Step

}  // namespace vt::art
