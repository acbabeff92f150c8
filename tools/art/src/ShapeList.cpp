/*
 * Turns JSON shape descriptions into path commands and paints once, then replays them on a cairo
 * context as often as needed. Parsing resolves colours through the palette and reduces circles,
 * ellipses and rectangles to the same path form as free outlines, so drawing handles a single
 * representation. Tints are applied only at draw time, which lets one parsed list be drawn in
 * different shades. Both parsing and drawing recurse through the nested "inside" shapes.
 */
#include "ShapeList.h"

#include <cmath>
#include <stdexcept>

namespace vt::art {

namespace {

// Builds the outline from four cubic quarter arcs, starting at the rightmost point. k is the usual
// control-point distance for approximating a quarter circle: with centre (10, 10) and both radii
// 4, the first arc leaves (14, 10) towards (14, 12.21).
std::vector<PathCmd> ellipsePath(double cx, double cy, double rx, double ry) {
    const double k = 0.5522847498;
    return {{PathCmd::Move, {cx + rx, cy}},
            {PathCmd::Cubic, {cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry}},
            {PathCmd::Cubic, {cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy}},
            {PathCmd::Cubic, {cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry}},
            {PathCmd::Cubic, {cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy}},
            {PathCmd::Close, {}}};
}

// Extra elements are kept, not rejected, which is how a rectangle gets its optional fifth value.
std::vector<double> numbers(const nlohmann::json& j, size_t minCount, const std::string& where) {
    if (!j.is_array() || j.size() < minCount)
        throw std::runtime_error(where + ": expected an array of at least " + std::to_string(minCount) + " numbers");
    std::vector<double> v;
    for (auto& e : j) {
        if (!e.is_number()) throw std::runtime_error(where + ": expected numbers");
        v.push_back(e.get<double>());
    }
    return v;
}

// The first match wins: "lg", then "rg", then "fill". With none of them, or a null fill, the kind
// stays None and the shape has no interior paint. Wrong element types throw JSON exceptions, which
// parseShape turns into located errors.
Paint parsePaint(const nlohmann::json& s, const Palette& pal, const std::string& where) {
    Paint p;
    if (s.contains("lg")) {
        auto& g = s["lg"];
        if (!g.is_array() || g.size() != 6) throw std::runtime_error(where + ".lg: expected [x0,y0,x1,y1,c0,c1]");
        p.kind = Paint::Linear;
        for (int i = 0; i < 4; ++i) p.g[i] = g[i].get<double>();
        p.c0 = pal.resolve(g[4].get<std::string>());
        p.c1 = pal.resolve(g[5].get<std::string>());
    } else if (s.contains("rg")) {
        auto& g = s["rg"];
        if (!g.is_array() || g.size() != 5) throw std::runtime_error(where + ".rg: expected [cx,cy,r,c0,c1]");
        p.kind = Paint::Radial;
        for (int i = 0; i < 3; ++i) p.g[i] = g[i].get<double>();
        p.c0 = pal.resolve(g[3].get<std::string>());
        p.c1 = pal.resolve(g[4].get<std::string>());
    } else if (s.contains("fill") && !s["fill"].is_null()) {
        p.kind = Paint::Solid;
        p.c0 = pal.resolve(s["fill"].get<std::string>());
    }
    return p;
}

void setSource(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

}  // namespace

// The outline comes from the first key found in the order d, circle, ellipse, rect; other outline
// keys are then ignored.
Shape ShapeList::parseShape(const nlohmann::json& j, const Palette& pal, const std::string& where) {
    if (!j.is_object()) throw std::runtime_error(where + ": a shape must be an object");
    Shape s;
    try {
        if (j.contains("d")) {
            s.path = parsePath(j["d"].get<std::string>());
        } else if (j.contains("circle")) {
            auto v = numbers(j["circle"], 3, where + ".circle");
            s.path = ellipsePath(v[0], v[1], v[2], v[2]);
        } else if (j.contains("ellipse")) {
            auto v = numbers(j["ellipse"], 4, where + ".ellipse");
            s.path = ellipsePath(v[0], v[1], v[2], v[3]);
        } else if (j.contains("rect")) {
            auto v = numbers(j["rect"], 4, where + ".rect");
            // The corner radius is capped at half of each side so opposite arcs cannot overlap:
            // [0, 0, 20, 10, 8] gets radius 5, and its vertical edges shrink to zero length. A
            // zero or negative radius gives square corners.
            double x = v[0], y = v[1], w = v[2], h = v[3], r = v.size() > 4 ? std::min({v[4], w / 2, h / 2}) : 0;
            if (r <= 0) {
                s.path = {{PathCmd::Move, {x, y}}, {PathCmd::Line, {x + w, y}}, {PathCmd::Line, {x + w, y + h}},
                          {PathCmd::Line, {x, y + h}}, {PathCmd::Close, {}}};
            } else {
                char buf[512];
                std::snprintf(buf, sizeof buf,
                              "M %g %g H %g A %g %g 0 0 1 %g %g V %g A %g %g 0 0 1 %g %g H %g A %g %g 0 0 1 %g %g V %g "
                              "A %g %g 0 0 1 %g %g Z",
                              x + r, y, x + w - r, r, r, x + w, y + r, y + h - r, r, r, x + w - r, y + h, x + r, r, r,
                              x, y + h - r, y + r, r, r, x + r, y);
                s.path = parsePath(buf);
            }
        } else {
            throw std::runtime_error("a shape needs one of d, circle, ellipse, rect");
        }
        s.fill = parsePaint(j, pal, where);
        // A null or absent stroke leaves the optional empty, and drawShape then skips the outline.
        if (j.contains("stroke") && !j["stroke"].is_null()) s.stroke = pal.resolve(j["stroke"].get<std::string>());
        if (j.contains("w")) s.strokeWidth = j["w"].get<double>();
        if (j.contains("cap")) s.roundCap = j["cap"].get<std::string>() != "butt";
        if (j.contains("op")) {
            auto op = j["op"].get<std::string>();
            if (op == "add") s.op = CAIRO_OPERATOR_ADD;
            else if (op == "screen") s.op = CAIRO_OPERATOR_SCREEN;
            else if (op == "multiply") s.op = CAIRO_OPERATOR_MULTIPLY;
            else if (op == "over") s.op = CAIRO_OPERATOR_OVER;
            else throw std::runtime_error("unknown op '" + op + "'");
        }
        // Nested shapes extend the location text, so an error reads like "body[2].inside[0]: ...".
        if (j.contains("inside")) {
            int i = 0;
            for (auto& sub : j["inside"]) s.inside.push_back(parseShape(sub, pal, where + ".inside[" + std::to_string(i++) + "]"));
        }
    } catch (const nlohmann::json::exception& e) {
        // JSON exceptions do not derive from std::runtime_error, so they need their own handler to
        // gain the location.
        throw std::runtime_error(where + ": " + e.what());
    } catch (const std::runtime_error& e) {
        std::string msg = e.what();
        // Errors from nested shapes and from the helpers already begin with this location, so they
        // pass through unchanged; prefixing them again would repeat it at each nesting level.
        if (msg.rfind(where, 0) == 0) throw;
        throw std::runtime_error(where + ": " + msg);
    }
    return s;
}

ShapeList::ShapeList(const nlohmann::json& j, const Palette& pal, const std::string& where) {
    if (!j.is_array()) throw std::runtime_error(where + ": expected a list of shapes");
    int i = 0;
    for (auto& s : j) shapes_.push_back(parseShape(s, pal, where + "[" + std::to_string(i++) + "]"));
}

// Replaces whatever path the context holds. Points go through the transform in force at this
// moment, so it must be set beforehand.
void ShapeList::tracePath(cairo_t* cr, const std::vector<PathCmd>& path) {
    cairo_new_path(cr);
    for (auto& c : path) {
        switch (c.kind) {
            case PathCmd::Move: cairo_move_to(cr, c.p[0], c.p[1]); break;
            case PathCmd::Line: cairo_line_to(cr, c.p[0], c.p[1]); break;
            case PathCmd::Cubic: cairo_curve_to(cr, c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5]); break;
            case PathCmd::Close: cairo_close_path(cr); break;
        }
    }
}

// Paints in a fixed order: fill, then clipped children, then stroke. The children receive the same
// tint but set their own operator, so "multiply" on a parent is not inherited.
void ShapeList::drawShape(cairo_t* cr, const Shape& s, const Tint& tint) {
    cairo_save(cr);
    cairo_set_operator(cr, s.op);
    tracePath(cr, s.path);
    if (s.fill.kind != Paint::None) {
        cairo_pattern_t* pat = nullptr;
        // Both gradient ends are tinted separately, so a gradient keeps its shape while its
        // colours shift.
        Color c0 = tint.apply(s.fill.c0), c1 = tint.apply(s.fill.c1);
        if (s.fill.kind == Paint::Solid) {
            setSource(cr, c0);
        } else {
            pat = s.fill.kind == Paint::Linear
                      ? cairo_pattern_create_linear(s.fill.g[0], s.fill.g[1], s.fill.g[2], s.fill.g[3])
                      : cairo_pattern_create_radial(s.fill.g[0], s.fill.g[1], 0, s.fill.g[0], s.fill.g[1], s.fill.g[2]);
            cairo_pattern_add_color_stop_rgba(pat, 0, c0.r, c0.g, c0.b, c0.a);
            cairo_pattern_add_color_stop_rgba(pat, 1, c1.r, c1.g, c1.b, c1.a);
            cairo_set_source(cr, pat);
        }
        // The path has to survive the fill because the clip or the stroke below uses it.
        cairo_fill_preserve(cr);
        // The context holds its own reference to the pattern, so this releases only the one from
        // creation.
        if (pat) cairo_pattern_destroy(pat);
    }
    if (!s.inside.empty()) {
        cairo_save(cr);
        // Clipping intersects with any clip already set, so deeper nesting narrows the visible
        // area further. The inner save and restore confine it to the children.
        cairo_clip(cr);
        for (auto& sub : s.inside) drawShape(cr, sub, tint);
        cairo_restore(cr);
        // cairo_clip consumes the path, and restoring the state does not bring it back, so it is
        // traced again for the stroke.
        tracePath(cr, s.path);
    }
    // Stroked last and outside the children's clip, so shading cannot cover the inner half of the
    // line and the outer half is not cut off.
    if (s.stroke) {
        setSource(cr, tint.apply(*s.stroke));
        cairo_set_line_width(cr, s.strokeWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, s.roundCap ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_stroke(cr);
    }
    // The current path is not part of the state cairo_save keeps, so it is cleared explicitly to
    // avoid leaking into the caller's next drawing.
    cairo_new_path(cr);
    cairo_restore(cr);
}

// List order is paint order: later shapes go over earlier ones.
void ShapeList::draw(cairo_t* cr, const Tint& tint) const {
    for (auto& s : shapes_) drawShape(cr, s, tint);
}

}  // namespace vt::art
