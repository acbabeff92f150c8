/*
 * Turns ease names, matched exactly and in lower case, into enum values, and maps progress through
 * a segment to eased progress.
 */
#include "Easing.h"

#include <cmath>
#include <stdexcept>

namespace vt::art {

Ease parseEase(const std::string& n) {
    if (n == "spline") return Ease::Spline;
    if (n == "linear") return Ease::Linear;
    if (n == "in") return Ease::In;
    if (n == "out") return Ease::Out;
    if (n == "inout") return Ease::InOut;
    if (n == "in3") return Ease::In3;
    if (n == "out3") return Ease::Out3;
    if (n == "inout3") return Ease::InOut3;
    if (n == "out5") return Ease::Out5;
    if (n == "step") return Ease::Step;
    throw std::runtime_error("unknown ease '" + n + "'");
}

double applyEase(Ease e, double u) {
    switch (e) {
        case Ease::Linear: return u;
        case Ease::In: return u * u;
        case Ease::Out: return 1 - (1 - u) * (1 - u);
        case Ease::InOut: return 0.5 - 0.5 * std::cos(M_PI * u);
        case Ease::In3: return u * u * u;
        case Ease::Out3: return 1 - std::pow(1 - u, 3);
        // The halves meet at u = 0.5, where 4 * 0.125 and 1 - 1 / 2 both give 0.5.
        case Ease::InOut3: return u < 0.5 ? 4 * u * u * u : 1 - std::pow(-2 * u + 2, 3) / 2;
        case Ease::Out5: return 1 - std::pow(1 - u, 5);
        // Zero progress keeps the earlier key's value for the whole segment.
        case Ease::Step: return 0;
        case Ease::Spline: return u;
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return u;
}

}  // namespace vt::art
