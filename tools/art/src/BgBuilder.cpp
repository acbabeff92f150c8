/*
 * Turns a JSON description of layers into painted image tiles and hands them to an atlas. The
 * constructor reads and keeps the JSON; build() then makes one cairo surface per layer, puts a
 * Painter on it and runs the layer's paint steps in listed order, so later steps cover earlier
 * ones. Each step kind maps to one Painter method that reads its settings from that step.
 * Scattered detail comes from a small seeded generator, so the same JSON gives the same picture.
 * Errors gain the file and layer name on their way out.
 */
#include "BgBuilder.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "JsonFile.h"
#include "SpriteSet.h"

namespace vt::art {

namespace {

// Xorshift generator built on plain 32-bit arithmetic, so a seed gives the same sequence on each
// platform. The sequence is part of the artwork: adding, removing or reordering a call shifts the
// values after it and moves whatever they place.
class Rng {
public:
    // Xorshift maps a zero state to zero for good, so seed 0 must not become state 0; the added
    // constant sees to that.
    explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 0x6d2b79f5u) {}
    double next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        // Only the low 24 bits are used, divided by 2^24, so the result runs from 0 up to but not
        // including 1.
        return (s_ & 0xffffff) / static_cast<double>(0x1000000);
    }
    double range(double a, double b) { return a + (b - a) * next(); }

private:
    uint32_t s_;
};

// Draws on a context and palette it borrows, so both must outlive it. W and H are the tile size in
// pixels, with y pointing down. The where text names the file and layer for error messages.
struct Painter {
    cairo_t* cr;
    const Palette& pal;
    double W, H;
    std::string where;

    // A missing key falls back to magenta unless the caller gives another colour, so a forgotten
    // setting stands out in the image instead of failing.
    Color col(const nlohmann::json& j, const char* k, const char* fb = "#ff00ff") const {
        return pal.resolve(j.value(k, std::string(fb)));
    }
    // The factor a multiplies the colour's own alpha: a colour at 0.5 set with a = 0.6 is drawn at
    // 0.3.
    void set(Color c, double a = 1) const { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * a); }

    // Everything that may cross the tile's side edges is drawn three times, one tile apart.
    template <class F>
    void wrapped(F&& draw) const {
        // A shape at x = 10 that reaches 30 to the left loses its first 20 pixels there; the copy
        // shifted by +W paints them at the right edge. One tile either way covers shapes that
        // reach less than a tile past an edge.
        for (double dx : {-W, 0.0, W}) {
            cairo_save(cr);
            cairo_translate(cr, dx, 0);
            draw();
            cairo_restore(cr);
        }
    }

    // Each stop is an array of colour, then offset, with 0 at the top of the tile and 1 at the
    // bottom. cairo_set_source takes its own reference to the pattern, so the destroy after
    // painting drops only this one.
    void sky(const nlohmann::json& j) const {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, H);
        for (auto& st : j) {
            Color c = pal.resolve(st.at(0).get<std::string>());
            cairo_pattern_add_color_stop_rgba(g, st.at(1).get<double>(), c.r, c.g, c.b, c.a);
        }
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    }

    void stars(const nlohmann::json& j) const {
        Rng rng(j.value("seed", 1u));
        const int n = j.value("count", 60);
        // Given as a fraction of the tile height, unlike the pixel positions the other steps take:
        // 0.5 keeps the stars in the upper half.
        const double maxY = j.value("maxY", 0.5) * H;
        Color c = col(j, "color", "#ffffff");
        for (int i = 0; i < n; ++i) {
            // The power crowds stars towards the top: a draw of 0.5 becomes about 0.33 of maxY.
            // The alpha below then fades them to 30 percent of their drawn value at maxY.
            double x = rng.range(0, W), y = std::pow(rng.next(), 1.6) * maxY, r = rng.range(0.6, 1.8);
            double a = rng.range(0.3, 1.0) * (1.0 - y / maxY * 0.7);
            set(c, a);
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            cairo_fill(cr);
            // Radii are spread evenly over 0.6 to 1.8, so about a quarter of the stars pass this
            // test and get a cross.
            if (r > 1.5) {  // a few sparkle
                cairo_set_line_width(cr, 0.8);
                set(c, a * 0.6);
                cairo_move_to(cr, x - 5, y);
                cairo_line_to(cr, x + 5, y);
                cairo_move_to(cr, x, y - 5);
                cairo_line_to(cr, x, y + 5);
                cairo_stroke(cr);
            }
        }
    }

    void sun(const nlohmann::json& j) const {
        const double x = j.at("x"), y = j.at("y"), r = j.at("r");
        Color c = col(j, "color"), glow = col(j, "glow");
        // The gradient starts inside the disc at 0.8 r and reaches zero alpha at 5 r. Cairo
        // extends the end colours of a gradient, so painting the whole surface leaves everything
        // beyond 5 r unchanged. The disc is filled afterwards and covers the inner glow.
        cairo_pattern_t* g = cairo_pattern_create_radial(x, y, r * 0.8, x, y, r * 5);
        cairo_pattern_add_color_stop_rgba(g, 0, glow.r, glow.g, glow.b, glow.a * 0.55);
        cairo_pattern_add_color_stop_rgba(g, 0.3, glow.r, glow.g, glow.b, glow.a * 0.18);
        cairo_pattern_add_color_stop_rgba(g, 1, glow.r, glow.g, glow.b, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        set(c);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
    }

    // Long soft cloud bands, lit from below by the setting sun.
    void clouds(const nlohmann::json& j) const {
        Rng rng(j.value("seed", 2u));
        const int n = j.value("count", 6);
        const double y0 = j.at("y"), h = j.value("h", 30.0), spread = j.value("spread", 60.0);
        Color c = col(j, "color"), lit = col(j, "lit", "#ffffff00");
        for (int i = 0; i < n; ++i) {
            double x = rng.range(0, W), y = y0 + rng.range(-spread, spread), len = rng.range(160, 420), hh = h * rng.range(0.6, 1.3);
            wrapped([&] {
                for (int k = 0; k < 5; ++k) {
                    double cx = x + (k - 2) * len * 0.18 + rng.range(-10, 10);
                    double rx = len * rng.range(0.22, 0.34), ry = hh * rng.range(0.6, 1.0);
                    cairo_save(cr);
                    // Lifts the middle puff most and the outer ones not at all: the factor is 0,
                    // 1, 2, 1, 0 for k = 0 to 4, which gives the band an arched top.
                    cairo_translate(cr, cx, y - ry * 0.2 * (2 - std::abs(k - 2)));
                    cairo_scale(cr, rx, ry);
                    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                    // Restoring before the fill keeps the ellipse, because cairo's path is not
                    // part of the saved state and its points were already transformed when the arc
                    // was added.
                    cairo_restore(cr);
                    set(c);
                    cairo_fill(cr);
                }
                cairo_save(cr);
                cairo_translate(cr, x, y + hh * 0.45);
                cairo_scale(cr, len * 0.45, hh * 0.22);
                cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(cr);
                set(lit);
                cairo_fill(cr);
            });
        }
    }

    // A mountain or hill line: sums of sines with whole periods across the tile, so it wraps.
    void ridge(const nlohmann::json& j) const {
        Rng rng(j.value("seed", 3u));
        const double base = j.at("base"), amp = j.at("amp");
        std::vector<std::pair<int, double>> waves;
        for (auto& f : j.at("freqs")) waves.push_back({f.get<int>(), rng.range(0, 2 * M_PI)});
        const double sharp = j.value("sharp", 1.0);
        // Height of the line at x. Each wave is mapped to 0..1, raised to sharp and weighted 1,
        // 1/1.9, 1/2.8 and so on; dividing by the summed weights keeps the result between base -
        // amp and base. A sharp above 1 narrows the peaks: a mid value of 0.5 with sharp 2 becomes
        // 0.25. At least one frequency is needed, since the weights are the divisor.
        auto yAt = [&](double x) {
            double v = 0, norm = 0;
            for (size_t k = 0; k < waves.size(); ++k) {
                double a = 1.0 / (1 + k * 0.9);
                double s = 0.5 + 0.5 * std::sin(2 * M_PI * waves[k].first * x / W + waves[k].second);
                v += a * std::pow(s, sharp);
                norm += a;
            }
            return base - amp * v / norm;
        };
        cairo_new_path(cr);
        // The outline closes two pixels below the tile, so its bottom edge is never visible.
        cairo_move_to(cr, 0, H + 2);
        // The width should be a multiple of 4, as the default 2048 is: then the last sample falls
        // exactly on W, where whole periods give the same height as at 0.
        for (double x = 0; x <= W; x += 4) cairo_line_to(cr, x, yAt(x));
        cairo_line_to(cr, W, H + 2);
        cairo_close_path(cr);
        if (j.contains("shade")) {
            Color top = col(j, "color"), bottom = col(j, "shade");
            // Starts at the highest point the line can reach, not at its actual peak, so the
            // shading depends on base and amp but not on the seed.
            cairo_pattern_t* g = cairo_pattern_create_linear(0, base - amp, 0, H);
            cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
            cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        } else {
            set(col(j, "color"));
            cairo_fill(cr);
        }
        if (j.contains("rim")) {
            cairo_new_path(cr);
            // Traces the same curve 1.2 lower. With the default width of 2.5 the stroke covers
            // about -0.05 to 2.45 below a flat crest, so the rim lies inside the ridge. On an
            // empty path the first cairo_line_to acts as a move.
            for (double x = 0; x <= W; x += 4) cairo_line_to(cr, x, yAt(x) + 1.2);
            set(col(j, "rim"));
            cairo_set_line_width(cr, j.value("rimWidth", 2.5));
            cairo_stroke(cr);
        }
    }

    void band(const nlohmann::json& j) const {
        const double y = j.at("y"), h = j.at("h");
        Color c = col(j, "color");
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
        const bool up = j.value("up", false);
        // The colour stays the same at both ends and only alpha changes, so the band is clear at
        // its top and full at its bottom, or the reverse when up is set.
        cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, up ? c.a : 0);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, up ? 0 : c.a);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, 0, y, W, h);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }

    // Adds battlement blocks to the current path and leaves the fill to the caller. Blocks
    // alternate with gaps of equal width, and the last is cut at the right end or dropped when 60
    // percent or less of it fits: width 82 with merlon 10 gives blocks at 0, 20, 40 and 60. The
    // merlon must be above zero, or cx never advances. One extra pixel of height overlaps the wall
    // below.
    void crenels(double x, double top, double w, double merlon) const {
        for (double cx = x; cx + merlon * 0.6 < x + w; cx += merlon * 2)
            cairo_rectangle(cr, cx, top - merlon, std::min(merlon, x + w - cx), merlon + 1);
    }

    // Ruined castle pieces and trees, authored as a list across the tile. Each is a flat
    // silhouette with a warm rim where the low sun catches its top edges.
    void ruins(const nlohmann::json& j) const {
        Color body = col(j, "color"), rim = col(j, "rim"), window = col(j, "window"), glow = col(j, "glow");
        const double ground = j.at("ground");
        for (auto& p : j.at("pieces")) {
            const std::string type = p.at("type");
            // For tower, wall and arches x is the left edge; for pine and oak it is the middle of
            // the trunk.
            const double x = p.at("x"), w = p.value("w", 80.0), h = p.value("h", 200.0);
            const double top = ground - h;
            // Seeding from the piece's own numbers keeps its shape when other pieces are added or
            // reordered: x = 100 and h = 200 give seed 900. Moving or resizing it may change the
            // shape.
            Rng rng(static_cast<uint32_t>(x * 7 + h));
            std::vector<double> steps;
            // Sixteen values cover the largest index used below: a wall has at most 15 segments
            // and reads steps 0 to 15.
            for (int k = 0; k < 16; ++k) steps.push_back(rng.range(0.55, 1.0));
            // Builds the whole outline as one path and paints nothing, so the same shape can be
            // filled twice, first as the rim and then as the body.
            auto trace = [&] {
                cairo_new_path(cr);
                if (type == "tower") {
                    cairo_rectangle(cr, x, top, w, h + 2);
                    crenels(x - 6, top, w + 12, w / 7);
                    cairo_rectangle(cr, x - 6, top, w + 12, w / 9);
                    if (p.value("roof", false)) {
                        cairo_move_to(cr, x - 10, top - w / 7);
                        cairo_line_to(cr, x + w / 2, top - w / 7 - w * 1.1);
                        cairo_line_to(cr, x + w + 10, top - w / 7);
                        cairo_close_path(cr);
                    }
                } else if (type == "wall") {
                    // Aims for segments about 40 wide: w = 200 gives 5. The upper limit also keeps
                    // k within the sixteen steps.
                    const int n = std::clamp(static_cast<int>(w / 40), 2, 15);
                    cairo_move_to(cr, x, ground + 2);
                    double hh = h;
                    for (int k = 0; k <= n; ++k) {
                        double sx = x + w * k / n;
                        // The top edge slopes from the previous height at sx to the new one at the
                        // next segment, starting at the full h. With broken off each height is h
                        // and the top is flat.
                        cairo_line_to(cr, sx, ground - hh);
                        hh = h * (p.value("broken", true) ? steps[k] : 1.0);
                        cairo_line_to(cr, std::min(x + w, sx + w / n), ground - hh);
                    }
                    cairo_line_to(cr, x + w, ground + 2);
                    cairo_close_path(cr);
                } else if (type == "arches") {
                    cairo_rectangle(cr, x, top, w, h + 2);
                    crenels(x, top, w, w / p.value("n", 3) / 6);
                } else if (type == "pine") {
                    const int tiers = p.value("tiers", 4);
                    cairo_rectangle(cr, x - w * 0.05, ground - h * 0.2, w * 0.1, h * 0.2 + 2);
                    for (int k = 0; k < tiers; ++k) {
                        double f = static_cast<double>(k) / tiers;
                        // With 4 tiers the half width shrinks from w/2 to about 0.22 w. Each tier
                        // is 0.42 h tall but starts only 0.21 h above the last, so they overlap
                        // into one crown.
                        double ty = ground - h * (0.15 + 0.85 * f) - h * 0.15, bw = w * (1.0 - f * 0.75) / 2;
                        cairo_move_to(cr, x - bw, ty + h * 0.3);
                        cairo_line_to(cr, x, ty - h * 0.12);
                        cairo_line_to(cr, x + bw, ty + h * 0.3);
                        cairo_close_path(cr);
                    }
                } else if (type == "oak") {
                    cairo_rectangle(cr, x - w * 0.07, ground - h * 0.45, w * 0.14, h * 0.45 + 2);
                    for (int k = 0; k < 9; ++k) {
                        double a = k * 2 * M_PI / 9, rr = w * (0.22 + 0.1 * steps[k]);
                        // Without a new sub-path cairo would join each circle to the previous
                        // point with a line.
                        cairo_new_sub_path(cr);
                        cairo_arc(cr, x + std::cos(a) * w * 0.28, ground - h * 0.62 + std::sin(a) * h * 0.2, rr, 0, 2 * M_PI);
                    }
                } else {
                    throw std::runtime_error(where + ": unknown ruin piece '" + type + "'");
                }
            };
            wrapped([&] {
                // The group keeps the piece on its own layer, so the CLEAR operator used for
                // arches cuts through this piece alone and shows the layers already painted behind
                // it.
                cairo_push_group(cr);
                // The parts of a piece overlap. Under this rule overlaps stay filled, where the
                // even-odd rule would punch holes in them.
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
                cairo_save(cr);
                // The rim copy sits 2 right and 2.5 up; the body drawn over it at the true
                // position leaves only a thin sliver along upper and right edges.
                cairo_translate(cr, 2, -2.5);
                trace();
                set(rim);
                cairo_fill(cr);
                cairo_restore(cr);
                trace();
                set(body);
                cairo_fill(cr);
                if (type == "arches") {
                    const int n = p.value("n", 3);
                    const double aw = w / n;
                    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
                    for (int k = 0; k < n; ++k) {
                        // An opening takes 64 percent of its share of the wall, with 18 percent
                        // left on each side: w = 180 and n = 3 give openings 38.4 wide with piers
                        // of 21.6 between them.
                        double ax = x + aw * k + aw * 0.18, awi = aw * 0.64;
                        cairo_move_to(cr, ax, ground + 3);
                        cairo_line_to(cr, ax, top + h * 0.35 + awi / 2);
                        cairo_arc(cr, ax + awi / 2, top + h * 0.35 + awi / 2, awi / 2, M_PI, 2 * M_PI);
                        cairo_line_to(cr, ax + awi, ground + 3);
                        cairo_close_path(cr);
                    }
                    cairo_fill(cr);
                    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
                }
                cairo_pop_group_to_source(cr);
                cairo_paint(cr);
                for (auto& wdw : p.value("windows", nlohmann::json::array())) {
                    // A window is given as its distance right of the piece's x and its height
                    // above the ground. It is drawn after the group, so its glow can spill past
                    // the silhouette.
                    double wx = x + wdw.at(0).get<double>(), wy = ground - wdw.at(1).get<double>();
                    cairo_pattern_t* g = cairo_pattern_create_radial(wx, wy, 2, wx, wy, 26);
                    cairo_pattern_add_color_stop_rgba(g, 0, glow.r, glow.g, glow.b, glow.a * 0.5);
                    cairo_pattern_add_color_stop_rgba(g, 1, glow.r, glow.g, glow.b, 0);
                    cairo_set_source(cr, g);
                    cairo_arc(cr, wx, wy, 26, 0, 2 * M_PI);
                    cairo_fill(cr);
                    cairo_pattern_destroy(g);
                    set(window);
                    cairo_move_to(cr, wx - 4, wy + 7);
                    cairo_line_to(cr, wx - 4, wy - 3);
                    // The half circle runs from the left side over the top to the right, giving a
                    // round-headed window 8 wide and 14 tall around wy.
                    cairo_arc(cr, wx, wy - 3, 4, M_PI, 2 * M_PI);
                    cairo_line_to(cr, wx + 4, wy + 7);
                    cairo_close_path(cr);
                    cairo_fill(cr);
                }
            });
        }
    }

    // The walkable ground strip: a grassy lip, then earth with stones fading into darkness.
    void ground(const nlohmann::json& j) const {
        const double top = j.at("top");
        Color soil = col(j, "soil"), deep = col(j, "deep"), grass = col(j, "grass"), grassLit = col(j, "grassLit");
        Color stone = col(j, "stone"), stoneLit = col(j, "stoneLit"), line = col(j, "edge");
        cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, H);
        cairo_pattern_add_color_stop_rgba(g, 0, soil.r, soil.g, soil.b, soil.a);
        cairo_pattern_add_color_stop_rgba(g, 1, deep.r, deep.g, deep.b, deep.a);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, 0, top, W, H - top);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        Rng rng(j.value("seed", 5u));
        const int stones = j.value("stones", 40);
        for (int i = 0; i < stones; ++i) {
            // Centres fall between top + 30 and H - 10, slightly more often in the lower part: a
            // draw of 0.5 becomes about 0.57. The values are drawn before wrapped() so that its
            // three copies match.
            double x = rng.range(0, W), y = top + 30 + std::pow(rng.next(), 0.8) * (H - top - 40);
            double rx = rng.range(10, 34), ry = rx * rng.range(0.45, 0.7);
            // Falls from near 1 below the surface to about 0.2 at the tile's bottom, letting the
            // dark soil show through.
            double fade = 1.0 - (y - top) / (H - top) * 0.8;
            wrapped([&] {
                cairo_save(cr);
                cairo_translate(cr, x, y);
                cairo_scale(cr, rx, ry);
                cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(cr);
                set(stone, fade);
                cairo_fill(cr);
                cairo_save(cr);
                cairo_translate(cr, x - rx * 0.15, y - ry * 0.3);
                cairo_scale(cr, rx * 0.7, ry * 0.45);
                cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(cr);
                set(stoneLit, fade);
                cairo_fill(cr);
            });
        }
        // grass lip: a wavy band over the edge plus blades
        cairo_new_path(cr);
        cairo_move_to(cr, 0, top + 14);
        // 16 and 37 are whole numbers of periods, so the wave meets itself at the tile's sides.
        // The lower edge stays between 4 and 20 pixels below top.
        for (double x = 0; x <= W; x += 8) cairo_line_to(cr, x, top + 12 + 5 * std::sin(2 * M_PI * 16 * x / W) + 3 * std::sin(2 * M_PI * 37 * x / W));
        cairo_line_to(cr, W, top - 2);
        cairo_line_to(cr, 0, top - 2);
        cairo_close_path(cr);
        set(grass);
        cairo_fill(cr);
        cairo_rectangle(cr, 0, top - 2, W, 4);
        set(grassLit);
        cairo_fill(cr);
        const int blades = j.value("blades", 500);
        // Blades come after the lip so their bases, one pixel below top, stand on it. A tip rises
        // up to 16 pixels above top, and about 45 percent take the lit colour.
        for (int i = 0; i < blades; ++i) {
            double x = rng.range(0, W), h = rng.range(5, 16), lean = rng.range(-5, 5);
            bool lit = rng.next() < 0.45;
            wrapped([&] {
                cairo_move_to(cr, x - 2.2, top + 1);
                cairo_line_to(cr, x + lean, top - h);
                cairo_line_to(cr, x + 2.2, top + 1);
                cairo_close_path(cr);
                set(lit ? grassLit : grass);
                cairo_fill(cr);
            });
        }
        cairo_rectangle(cr, 0, top + 16, W, 2);
        set(line, 0.5);
        cairo_fill(cr);
    }
};

}  // namespace

// pal is copied, so colours loaded from this file do not reach the caller's palette. Only JSON
// errors are rewrapped here; other errors pass through unchanged.
BgBuilder::BgBuilder(const std::string& file, const Palette& pal) : file_(file), pal_(pal) {
    json_ = readJsonFile(file);
    try {
        atlas_ = json_.at("atlas").get<std::string>();
        if (json_.contains("palette")) pal_.load(json_["palette"]);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file + ": " + e.what());
    }
}

void BgBuilder::build(Atlas& atlas) const {
    const int W = json_.value("width", 2048);
    // nlohmann::json keeps object keys sorted, so tiles are added in name order, not in file
    // order.
    for (auto it = json_.at("layers").begin(); it != json_.at("layers").end(); ++it) {
        const std::string where = file_ + ": layer '" + it.key() + "'";
        try {
            const auto& L = it.value();
            const int H = L.at("height").get<int>();
            // The border is needed on both sides, hence twice kPad. The width is shared by all
            // layers, while each layer gives its own height.
            if (W > Atlas::kMaxPage - 2 * Atlas::kPad || H > Atlas::kMaxPage - 2 * Atlas::kPad || H <= 0)
                throw std::runtime_error("tile does not fit a page with its border");
            cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
            cairo_t* cr = cairo_create(s);
            Painter p{cr, pal_, static_cast<double>(W), static_cast<double>(H), where};
            for (auto& step : L.at("paint")) {
                const std::string kind = step.at("kind");
                // Each step runs inside its own save and restore, so a line width, fill rule or
                // source set by one does not leak into the next.
                cairo_save(cr);
                if (kind == "sky") p.sky(step.at("stops"));
                else if (kind == "stars") p.stars(step);
                else if (kind == "sun") p.sun(step);
                else if (kind == "clouds") p.clouds(step);
                else if (kind == "ridge") p.ridge(step);
                else if (kind == "band") p.band(step);
                else if (kind == "ruins") p.ruins(step);
                else if (kind == "ground") p.ground(step);
                else throw std::runtime_error("unknown paint kind '" + kind + "'");
                cairo_restore(cr);
            }
            cairo_destroy(cr);
            atlas.addTile(atlas_ + "/" + it.key(), Image::fromSurface(s), true);
            // The surface has to live until the image has been taken from it.
            cairo_surface_destroy(s);
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error(where + ": " + e.what());
        } catch (const std::runtime_error& e) {
            std::string m = e.what();
            // A message that already names the file, such as the one from ruins(), is passed on as
            // it is to avoid a double prefix.
            if (m.find(file_) != std::string::npos) throw;
            throw std::runtime_error(where + ": " + m);
        }
    }
    // The contains() check is required: on a const json, operator[] with a missing key is
    // undefined.
    if (json_.contains("sprites")) buildSpriteSet(json_["sprites"], atlas_, pal_, file_, atlas);
}

}  // namespace vt::art
