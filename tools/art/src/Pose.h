#pragma once
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <cairo.h>

namespace vt::art {

// Channel values of one moment of an animation: "root" -> {x, y, angle}, "armS" -> {...}.
using Pose = std::map<std::string, std::vector<double>>;

struct Vec2 {
    double x = 0, y = 0;
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(double s) const { return {x * s, y * s}; }
    double len() const { return std::hypot(x, y); }
};

inline double deg2rad(double d) { return d * M_PI / 180.0; }

// Direction of a bone rotated by `deg` (screen clockwise) from pointing straight down.
inline Vec2 boneDir(double deg) { return {-std::sin(deg2rad(deg)), std::cos(deg2rad(deg))}; }
// Inverse of boneDir: the rotation that points a bone along v.
inline double dirAngle(Vec2 v) { return std::atan2(-v.x, v.y) * 180.0 / M_PI; }

inline Vec2 apply(const cairo_matrix_t& m, Vec2 p) {
    double x = p.x, y = p.y;
    cairo_matrix_transform_point(&m, &x, &y);
    return {x, y};
}
inline double matAngle(const cairo_matrix_t& m) { return std::atan2(m.yx, m.xx) * 180.0 / M_PI; }
inline cairo_matrix_t placeRotated(Vec2 at, double deg) {
    cairo_matrix_t m;
    cairo_matrix_init_rotate(&m, deg2rad(deg));
    m.x0 = at.x;
    m.y0 = at.y;
    return m;
}

}  // namespace vt::art
