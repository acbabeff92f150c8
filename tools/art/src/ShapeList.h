#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <cairo.h>
#include <nlohmann/json.hpp>

#include "Color.h"
#include "PathParser.h"
#include "Palette.h"

namespace vt::art {

// How a part's colours are shifted when drawn (e.g. the far-side limbs sink into shadow).
struct Tint {
    Color toward{0, 0, 0, 1};
    double amount = 0;
    double alpha = 1;
    Color apply(Color c) const {
        Color m = c.mix(toward.withAlpha(c.a), amount);
        m.a *= alpha;
        return m;
    }
};

struct Paint {
    enum Kind { None, Solid, Linear, Radial } kind = None;
    Color c0, c1;
    double g[5] = {0, 0, 0, 0, 0};  // linear: x0 y0 x1 y1; radial: cx cy r
};

// One filled and/or stroked outline; shapes listed in "inside" are drawn clipped to it,
// which lets shading be authored loosely over a base silhouette.
struct Shape {
    std::vector<PathCmd> path;
    Paint fill;
    std::optional<Color> stroke;
    double strokeWidth = 2;
    bool roundCap = true;
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    std::vector<Shape> inside;
};

class ShapeList {
public:
    ShapeList() = default;
    // `where` names the data location for error messages.
    ShapeList(const nlohmann::json& j, const Palette& pal, const std::string& where);
    void draw(cairo_t* cr, const Tint& tint = {}) const;
    bool empty() const { return shapes_.empty(); }
    void append(const ShapeList& o) { shapes_.insert(shapes_.end(), o.shapes_.begin(), o.shapes_.end()); }

    static Shape parseShape(const nlohmann::json& j, const Palette& pal, const std::string& where);
    static void drawShape(cairo_t* cr, const Shape& s, const Tint& tint);
    static void tracePath(cairo_t* cr, const std::vector<PathCmd>& path);

private:
    std::vector<Shape> shapes_;
};

}  // namespace vt::art
