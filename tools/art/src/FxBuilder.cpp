/*
 * Renders effects described in JSON into sprites and animations for an atlas. For every frame the
 * builder works out a progress u, makes a transparent square surface with the origin at its
 * centre, and lets each active layer draw itself in list order. Layer functions get a context
 * holding the cairo target, palette, layer JSON and layer progress, and keep nothing between
 * frames. Those with random shapes start a new generator from the layer's seed on each call, so a
 * particle gets the same random numbers in every frame; the number and order of draws must
 * therefore not depend on u.
 */
#include "FxBuilder.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "JsonFile.h"
#include "Param.h"

namespace vt::art {

namespace {

// Small deterministic generator, so effects come out the same on every machine.
class Rng {
public:
    // Multiplying spreads small seeds over the 32 bits, and unsigned wrap-around is well defined.
    // The added constant keeps seed 0 from giving state 0, which the shifts and xors in next()
    // could never leave.
    explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 0x9e3779b9u) {}
    double next() {  // [0, 1)
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        // Uses the low 24 bits, so the largest result is 16777215 / 16777216, just below 1.
        return (s_ & 0xffffff) / static_cast<double>(0x1000000);
    }
    double range(double a, double b) { return a + (b - a) * next(); }

private:
    uint32_t s_;
};

// What a layer needs to draw itself. It holds references, so it must not outlive the palette or
// the layer. Settings read through param() are evaluated at u and can change during the effect,
// while those read straight from layer stay fixed.
struct Ctx {
    cairo_t* cr;
    const Palette& pal;
    const nlohmann::json& layer;
    std::string where;
    double u;
    double param(const char* k, double fb) const { return Param::get(layer, k, fb, where).at(u); }
    Color color(const char* k, const char* fb) const { return pal.resolve(layer.value(k, std::string(fb))); }
};

void setRgba(cairo_t* cr, Color c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha); }

void drawDisc(const Ctx& c) {
    // soft is the part of the radius that stays solid. The cap of 0.999 keeps it inside the rim
    // stop at 1, so there is some width left to fade over.
    const double r = c.param("r", 10), alpha = c.param("alpha", 1), soft = std::clamp(c.param("soft", 0.0), 0.0, 0.999);
    const double ox = c.param("x", 0), oy = c.param("y", 0);
    if (r <= 0 || alpha <= 0) return;
    Color col = c.color("color", "#ffffff");
    cairo_pattern_t* g = cairo_pattern_create_radial(ox, oy, 0, ox, oy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, col.r, col.g, col.b, col.a * alpha);
    cairo_pattern_add_color_stop_rgba(g, soft, col.r, col.g, col.b, col.a * alpha);
    if (c.layer.contains("edge")) {
        Color e = c.color("edge", "#ffffff");
        // The edge colour sits halfway between the solid part and the rim: with soft 0.6 it is at
        // 0.8 of the radius.
        cairo_pattern_add_color_stop_rgba(g, (1 + soft) / 2, e.r, e.g, e.b, e.a * alpha * 0.6);
        cairo_pattern_add_color_stop_rgba(g, 1, e.r, e.g, e.b, 0);
    } else {
        cairo_pattern_add_color_stop_rgba(g, 1, col.r, col.g, col.b, 0);
    }
    cairo_set_source(c.cr, g);
    cairo_arc(c.cr, ox, oy, r, 0, 2 * M_PI);
    cairo_fill(c.cr);
    cairo_pattern_destroy(g);
}

void drawRing(const Ctx& c) {
    const double r = c.param("r", 20), w = c.param("w", 4), alpha = c.param("alpha", 1);
    if (r <= 0 || w <= 0 || alpha <= 0) return;
    Color col = c.color("color", "#ffffff");
    // The band straddles r: r 20 and w 4 give 18 to 22. For a thick ring such as r 3 and w 10 the
    // inner radius stops at 0 instead of going negative.
    const double outer = r + w / 2, inner = std::max(0.0, r - w / 2);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, inner, 0, 0, outer);
    const double peak = c.param("peak", 0.5);
    cairo_pattern_add_color_stop_rgba(g, 0, col.r, col.g, col.b, 0);
    // peak is a fraction of the band's width, not of r; at 0.5 the brightest line of the default
    // ring lies at radius 20.
    cairo_pattern_add_color_stop_rgba(g, peak, col.r, col.g, col.b, col.a * alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, col.r, col.g, col.b, 0);
    cairo_set_source(c.cr, g);
    cairo_arc(c.cr, 0, 0, outer, 0, 2 * M_PI);
    // Running the inner circle the other way cancels the outer one under cairo's default winding
    // rule, which leaves the hole unfilled.
    cairo_arc_negative(c.cr, 0, 0, inner, 2 * M_PI, 0);
    cairo_fill(c.cr);
    cairo_pattern_destroy(g);
}

// Leaves a closed star as the current path for the caller to fill or stroke. ri is a fraction of
// R, so R 20 and ri 0.25 put the inner corners at radius 5.
void starPath(cairo_t* cr, double x, double y, int points, double R, double ri, double rotDeg) {
    cairo_new_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Taking off 90 degrees makes the first tip point up at rotation 0. Four points give eight
        // corners, 45 degrees apart.
        double a = (rotDeg - 90) * M_PI / 180 + i * M_PI / points;
        double rr = i % 2 == 0 ? R : R * ri;
        if (i == 0) cairo_move_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
        else cairo_line_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
    }
    cairo_close_path(cr);
}

void drawStar(const Ctx& c) {
    const int points = c.layer.value("points", 4);
    const double R = c.param("r", 20), ri = c.param("inner", 0.25), rot = c.param("rot", 0), alpha = c.param("alpha", 1);
    const double ox = c.param("x", 0), oy = c.param("y", 0);
    if (R <= 0 || alpha <= 0) return;
    starPath(c.cr, ox, oy, points, R, ri, rot);
    if (c.layer.contains("edge")) {
        cairo_pattern_t* g = cairo_pattern_create_radial(ox, oy, 0, ox, oy, R);
        Color a = c.color("color", "#ffffff"), e = c.color("edge", "#ffffff");
        cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, a.a * alpha);
        cairo_pattern_add_color_stop_rgba(g, 0.35, a.r, a.g, a.b, a.a * alpha);
        cairo_pattern_add_color_stop_rgba(g, 1, e.r, e.g, e.b, e.a * alpha);
        cairo_set_source(c.cr, g);
        // The path is kept so that the optional stroke can follow the same outline.
        cairo_fill_preserve(c.cr);
        cairo_pattern_destroy(g);
    } else {
        setRgba(c.cr, c.color("color", "#ffffff"), alpha);
        cairo_fill_preserve(c.cr);
    }
    if (c.layer.contains("stroke")) {
        setRgba(c.cr, c.color("stroke", "outline"), alpha);
        cairo_set_line_width(c.cr, c.param("lw", 2));
        cairo_set_line_join(c.cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(c.cr);
    }
    // cairo_save and cairo_restore do not cover the current path, so without a stroke the star
    // would linger and join the next layer's shape; drawDisc, for one, adds its arc without
    // starting a new path.
    cairo_new_path(c.cr);
}

// Tapered streaks flying out from the centre within a cone.
void drawRays(const Ctx& c) {
    const int count = c.layer.value("count", 8);
    Rng rng(c.layer.value("seed", 1u));
    const double dir = c.layer.value("dir", 0.0), spread = c.layer.value("spread", 360.0);
    const double r0 = c.param("r0", 0), r1 = c.param("r1", 40), w = c.param("w", 4), alpha = c.param("alpha", 1);
    const double jitter = c.layer.value("jitter", 0.35);
    Color col = c.color("color", "#ffffff");
    const bool edged = c.layer.contains("edge");
    Color edge = edged ? c.color("edge", "#ffffff") : col;
    if (alpha <= 0 || w <= 0) return;
    for (int i = 0; i < count; ++i) {
        // On a full circle ray i sits at i / count, so the last does not fall on the first. In a
        // cone the rays sit mid-slot: four over 90 degrees start from -33.75, -11.25, 11.25 and
        // 33.75 around dir. Jitter is in slots, so up to 0.5 leaves each ray in its own. A single
        // ray in a cone points along dir.
        double f = spread >= 360 ? (i + rng.range(-jitter, jitter)) / count
                                 : (count == 1 ? 0.5 : (i + 0.5 + rng.range(-jitter, jitter)) / count);
        double a = (dir + (spread >= 360 ? f * 360 : (f - 0.5) * spread)) * M_PI / 180;
        double len = rng.range(c.layer.value("minLen", 0.65), 1.0);
        // One length factor scales both ends, so shorter rays also start nearer the centre. The
        // 0.5 minimum keeps a ray from turning inside out when r1 falls to r0 or below.
        double a0 = r0 * len, a1 = std::max(a0 + 0.5, r1 * len), ww = w * rng.range(0.7, 1.15);
        double cx = std::cos(a), sy = std::sin(a);
        // Converts a distance along the ray and an offset across it into x and y; cx and sy are
        // the cosine and sine of the ray's angle.
        auto pt = [&](double along, double side) { return std::pair{cx * along - sy * side, sy * along + cx * side}; };
        // The ray is widest 30% of the way out, giving a short tail and a long tip: from 0 to 40
        // that is at 12.
        double m = a0 + (a1 - a0) * 0.3;
        auto [x0, y0] = pt(a0, 0);
        auto [x1, y1] = pt(m, ww / 2);
        auto [x2, y2] = pt(a1, 0);
        auto [x3, y3] = pt(m, -ww / 2);
        cairo_new_path(c.cr);
        cairo_move_to(c.cr, x0, y0);
        cairo_line_to(c.cr, x1, y1);
        cairo_line_to(c.cr, x2, y2);
        cairo_line_to(c.cr, x3, y3);
        cairo_close_path(c.cr);
        if (edged) {
            // The fill comes after the stroke and covers its inner half, so at full alpha a ray
            // with ww 4 shows 0.9 of the 1.8 px line.
            cairo_set_line_width(c.cr, std::max(1.0, ww * 0.45));
            cairo_set_line_join(c.cr, CAIRO_LINE_JOIN_ROUND);
            setRgba(c.cr, edge, alpha);
            cairo_stroke_preserve(c.cr);
        }
        setRgba(c.cr, col, alpha);
        cairo_fill(c.cr);
    }
}

// Droplets or pebbles thrown in a cone, falling under gravity.
void drawDrops(const Ctx& c) {
    const int count = c.layer.value("count", 8);
    Rng rng(c.layer.value("seed", 7u));
    const double dir = c.layer.value("dir", 0.0), spread = c.layer.value("spread", 360.0);
    const double dist = c.param("dist", 30), size = c.param("size", 4), alpha = c.param("alpha", 1);
    // Fall grows with the square of progress, like constant acceleration: gravity 40 gives 10 px
    // at u 0.5 and 40 px at u 1. Positive values go down.
    const double grav = c.layer.value("gravity", 0.0) * c.u * c.u;
    Color col = c.color("color", "#ffffff");
    const bool edged = c.layer.contains("edge");
    if (alpha <= 0 || size <= 0) return;
    for (int i = 0; i < count; ++i) {
        double a = (dir + (rng.next() - 0.5) * spread) * M_PI / 180;
        double d = dist * rng.range(0.45, 1.0), s = size * rng.range(0.55, 1.2);
        double x = std::cos(a) * d, y = std::sin(a) * d + grav;
        // stretch along the motion for a splash feel
        cairo_save(c.cr);
        cairo_translate(c.cr, x, y);
        cairo_rotate(c.cr, a);
        cairo_scale(c.cr, 1.6, 1.0);
        cairo_arc(c.cr, 0, 0, s, 0, 2 * M_PI);
        // Restoring before painting keeps the ellipse, as the path is already transformed, but
        // lets the outline be drawn with an even line width instead of a stretched one.
        cairo_restore(c.cr);
        if (edged) {
            setRgba(c.cr, c.color("edge", "#000000"), alpha);
            cairo_set_line_width(c.cr, 2);
            cairo_stroke_preserve(c.cr);
        }
        setRgba(c.cr, col, alpha);
        cairo_fill(c.cr);
    }
}

// Soft cloud puffs: overlapping circles with a lit top and a shaded bottom.
void drawPuffs(const Ctx& c) {
    const int count = c.layer.value("count", 6);
    Rng rng(c.layer.value("seed", 11u));
    const double spreadX = c.param("spreadX", 30), spreadY = c.param("spreadY", 10), size = c.param("size", 12);
    const double rise = c.param("rise", 0), alpha = c.param("alpha", 1);
    Color col = c.color("color", "#ffffff"), shade = c.color("shade", "#808080");
    const bool outlined = c.layer.contains("stroke");
    if (alpha <= 0 || size <= 0) return;
    struct P {
        double x, y, r;
    };
    std::vector<P> ps;
    for (int i = 0; i < count; ++i) {
        // Spreads the puffs evenly from -1 to 1, so five get -1, -0.5, 0, 0.5 and 1. A lone puff
        // sits in the middle, which avoids dividing by zero.
        double f = count == 1 ? 0 : (static_cast<double>(i) / (count - 1)) * 2 - 1;
        // Braced initialisers are evaluated left to right, which fixes the order of the three
        // random draws. Outer puffs sit a little higher and are up to 35% smaller.
        ps.push_back({f * spreadX + rng.range(-3, 3), -std::fabs(f) * spreadY * 0.3 + rng.range(-spreadY, spreadY) * 0.5 - rise,
                      size * rng.range(0.7, 1.15) * (1.0 - 0.35 * std::fabs(f))});
    }
    // Puffs are drawn opaque into a group and alpha is applied once at the end; applied to each
    // circle, it would make the overlaps show as darker or denser patches.
    cairo_push_group(c.cr);
    if (outlined) {
        setRgba(c.cr, c.color("stroke", "outline"), 1);
        // All outlines go down before any body, so the bodies hide the inner lines and only the
        // outline of the whole cloud remains.
        for (auto& p : ps) {
            cairo_arc(c.cr, p.x, p.y, p.r + 2, 0, 2 * M_PI);
            cairo_fill(c.cr);
        }
    }
    for (auto& p : ps) {
        setRgba(c.cr, shade, 1);
        cairo_arc(c.cr, p.x, p.y, p.r, 0, 2 * M_PI);
        cairo_fill(c.cr);
    }
    // A separate pass, so that no puff's shade covers a neighbour's lit part. The smaller circle
    // is moved up and left, leaving shade visible at the lower right.
    for (auto& p : ps) {
        setRgba(c.cr, col, 1);
        cairo_arc(c.cr, p.x - p.r * 0.15, p.y - p.r * 0.2, p.r * 0.78, 0, 2 * M_PI);
        cairo_fill(c.cr);
    }
    cairo_pop_group_to_source(c.cr);
    cairo_paint_with_alpha(c.cr, alpha);
}

// Stars circling on a tilted ellipse, smaller and darker behind the centre.
void drawOrbit(const Ctx& c) {
    const int count = c.layer.value("count", 3);
    const double rx = c.param("rx", 30), ry = c.param("ry", 9), size = c.param("size", 7), alpha = c.param("alpha", 1);
    const double turns = c.layer.value("turns", 1.0);
    Color col = c.color("color", "#ffe060"), back = c.color("back", "#a08030");
    struct S {
        double x, y, depth, a;
    };
    std::vector<S> ss;
    for (int i = 0; i < count; ++i) {
        double a = 2 * M_PI * (c.u * turns + static_cast<double>(i) / count);
        // The sine serves as depth as well as height: y grows downwards, so the lower half of the
        // ellipse is the near side.
        ss.push_back({std::cos(a) * rx, std::sin(a) * ry, std::sin(a), a});
    }
    // Far stars come first, so that nearer ones are painted over them.
    std::sort(ss.begin(), ss.end(), [](const S& a, const S& b) { return a.depth < b.depth; });
    for (auto& s : ss) {
        double k = 0.5 + 0.5 * (s.depth + 1) / 2;  // 0.5 behind .. 1 in front
        Color fill = back.mix(col, (s.depth + 1) / 2);
        // 57.3 is roughly the degrees in a radian, and the half makes a star turn at half the rate
        // it circles: a quarter of the orbit turns it about 45 degrees.
        starPath(c.cr, s.x, s.y, 5, size * k, 0.45, s.a * 57.3 * 0.5);
        setRgba(c.cr, c.color("stroke", "outline"), alpha);
        cairo_set_line_width(c.cr, 2.2);
        cairo_set_line_join(c.cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(c.cr);
        setRgba(c.cr, fill, alpha);
        cairo_fill(c.cr);
    }
}

}  // namespace

FxBuilder::FxBuilder(const std::string& file, const Palette& pal) : file_(file), pal_(pal) {
    auto j = readJsonFile(file);
    try {
        atlas_ = j.at("atlas").get<std::string>();
        // The file's own palette is loaded after the shared one has been taken over. It is
        // optional, while a missing "atlas" or "effects" throws and is reported with the file
        // name.
        if (j.contains("palette")) pal_.load(j["palette"]);
        effects_ = j.at("effects");
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file + ": " + e.what());
    }
}

void FxBuilder::build(Atlas& atlas) const {
    for (auto it = effects_.begin(); it != effects_.end(); ++it) {
        const std::string name = it.key(), where = file_ + ": effect '" + name + "'";
        const auto& e = it.value();
        try {
            const int frames = e.value("frames", 1);
            const double fps = e.value("fps", 30.0);
            const bool loop = e.value("loop", false);
            const int size = e.at("size").get<int>();
            if (frames < 1 || size < 4 || fps <= 0) throw std::runtime_error("frames, size and fps must be positive");
            AtlasAnim anim;
            anim.name = atlas_ + "/" + name;
            anim.loop = loop;
            for (int f = 0; f < frames; ++f) {
                // A loop leaves out u = 1, which would repeat its first frame: four frames get 0,
                // 0.25, 0.5 and 0.75. A one-shot includes it, so five frames end on 1. A single
                // frame uses 0, avoiding 0 / 0.
                const double u = frames == 1 ? 0 : loop ? static_cast<double>(f) / frames : static_cast<double>(f) / (frames - 1);
                cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
                cairo_t* cr = cairo_create(s);
                cairo_translate(cr, size / 2.0, size / 2.0);
                int li = 0;
                for (auto& layer : e.at("layers")) {
                    // Counted before the time check, so the number in a message is the layer's
                    // place in the list, from 0, even when earlier layers are inactive.
                    std::string lw = where + " layer " + std::to_string(li++);
                    Ctx c{cr, pal_, layer, lw, u};
                    // Layers may live for part of the effect only.
                    const double from = layer.value("from", 0.0), to = layer.value("to", 1.0);
                    // The small tolerance keeps rounding in u from dropping a layer on the exact
                    // first or last frame of its window.
                    if (u < from - 1e-9 || u > to + 1e-9) continue;
                    // Rescales to the layer's own window: from 0.25 to 0.75, an effect progress of
                    // 0.5 becomes 0.5 and 0.75 becomes 1. A window of no length uses 0.
                    c.u = to > from ? (u - from) / (to - from) : 0;
                    cairo_save(cr);
                    std::string op = layer.value("op", "over");
                    // Any name other than "add" or "screen" means plain over. The restore below
                    // keeps the operator from leaking into the next layer.
                    cairo_set_operator(cr, op == "add" ? CAIRO_OPERATOR_ADD : op == "screen" ? CAIRO_OPERATOR_SCREEN : CAIRO_OPERATOR_OVER);
                    const std::string type = layer.at("type").get<std::string>();
                    if (type == "disc") drawDisc(c);
                    else if (type == "ring") drawRing(c);
                    else if (type == "star") drawStar(c);
                    else if (type == "rays") drawRays(c);
                    else if (type == "drops") drawDrops(c);
                    else if (type == "puffs") drawPuffs(c);
                    else if (type == "orbit") drawOrbit(c);
                    else throw std::runtime_error(lw + ": unknown layer type '" + type + "'");
                    cairo_restore(cr);
                }
                cairo_destroy(cr);
                Image img = Image::fromSurface(s);
                cairo_surface_destroy(s);
                IRect b = img.contentBounds();
                // Content on the outermost pixels may have been cut off, so at size 64 it has to
                // stay within pixels 1 to 62. Fully empty frames are allowed.
                if (!b.empty() && (b.x == 0 || b.y == 0 || b.x + b.w >= size || b.y + b.h >= size))
                    throw std::runtime_error("frame " + std::to_string(f) + " reaches the edge; enlarge \"size\"");
                // A still effect is named "atlas/name" and gets no animation; "animate" makes even
                // a single frame "atlas/name/0" with an animation around it.
                const std::string fn = frames == 1 && !e.value("animate", false) ? atlas_ + "/" + name
                                                                                 : anim.name + "/" + std::to_string(f);
                // The pivot is the centre of the square, the same point the layers use as their
                // origin.
                atlas.addSprite(fn, img, size / 2.0, size / 2.0);
                anim.frames.push_back({fn, 1.0 / fps});
            }
            if (frames > 1 || e.value("animate", false)) atlas.addAnim(anim);
        } catch (const nlohmann::json::exception& ex) {
            throw std::runtime_error(where + ": " + ex.what());
        } catch (const std::runtime_error& ex) {
            std::string m = ex.what();
            // Messages that already name the file, such as the one for an unknown layer type, pass
            // through as they are; others get the file and effect put in front.
            if (m.find(file_) != std::string::npos) throw;
            throw std::runtime_error(where + ": " + m);
        }
    }
}

}  // namespace vt::art
