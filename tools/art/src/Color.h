#pragma once
#include <string>

namespace vt::art {

// Straight (non-premultiplied) colour, each channel 0..1.
struct Color {
    double r = 0, g = 0, b = 0, a = 1;

    // Accepts "#rgb", "#rrggbb" and "#rrggbbaa"; throws std::invalid_argument otherwise.
    static Color fromHex(const std::string& hex);
    std::string toHex() const;
    Color mix(const Color& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    Color withAlpha(double na) const { return {r, g, b, na}; }
};

}  // namespace vt::art
