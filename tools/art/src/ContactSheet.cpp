/*
 * Reads written atlases back from disk, as a JSON file plus its page PNGs, and paints them with
 * cairo into pictures for people to look at. The contact sheet works in two passes, first
 * measuring the rows to find the image size and then painting them, so both passes must compute
 * the same geometry. The scene preview goes through a small atlas wrapper instead, and its order
 * of draw calls is the depth order. Cairo surfaces are freed by hand, so page surfaces have to
 * live until the painting is over.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <fstream>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include <cairo.h>

#include "JsonFile.h"

namespace vt::art {

namespace {

// A comma-separated list of substrings; empty keeps everything.
bool keep(const std::string& name, const std::string& filter) {
    if (filter.empty()) return true;
    size_t start = 0;
    // The bound is inclusive so that the part after the last comma is handled too; start then
    // becomes size + 1 and ends the loop.
    while (start <= filter.size()) {
        size_t end = filter.find(',', start);
        if (end == std::string::npos) end = filter.size();
        std::string part = filter.substr(start, end - start);
        // Empty parts, as in "run,,idle", are skipped because an empty string is found in every
        // name.
        if (!part.empty() && name.find(part) != std::string::npos) return true;
        start = end + 1;
    }
    return false;
}

// One labelled strip of the sheet. frames and durs run in parallel, and atlas is the key that
// finds the page surfaces again when painting.
struct Row {
    std::string label;
    std::vector<nlohmann::json> frames;  // frame records
    std::vector<double> durs;
    std::string atlas;
};

}  // namespace

void writeContactSheet(const std::string& atlasDir, const std::vector<std::string>& atlases, const std::string& out,
                       double scale, const std::string& filter, double maxWidth) {
    // Surfaces by atlas name, in the order of the JSON "pages" list, because a frame's "page"
    // number indexes this vector.
    std::map<std::string, std::vector<cairo_surface_t*>> pages;
    std::vector<Row> rows;
    for (auto& name : atlases) {
        auto j = readJsonFile(atlasDir + "/" + name + ".json");
        for (auto& p : j["pages"]) {
            cairo_surface_t* s = cairo_image_surface_create_from_png((atlasDir + "/" + p.get<std::string>()).c_str());
            // Cairo reports a failed load through the surface status, not through a null pointer.
            if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot read page " + p.get<std::string>());
            pages[name].push_back(s);
        }
        // Only animations that pass the filter add to this set, so a frame of a skipped animation
        // counts as loose and shows if its own name passes.
        std::set<std::string> used;
        for (auto it = j["animations"].begin(); it != j["animations"].end(); ++it) {
            if (!keep(it.key(), filter)) continue;
            Row r{it.key(), {}, {}, name};
            for (auto& f : it.value()["frames"]) {
                std::string fn = f["frame"].get<std::string>();
                used.insert(fn);
                // Rows need their own copies of the records, since j is gone after this turn of
                // the loop while the rows are used in both later passes.
                r.frames.push_back(j["frames"][fn]);
                r.durs.push_back(f["dur"].get<double>());
            }
            rows.push_back(r);
        }
        // Sprites outside animations, a few per row.
        Row loose{name + " sprites", {}, {}, name};
        for (auto it = j["frames"].begin(); it != j["frames"].end(); ++it) {
            if (used.count(it.key()) || !keep(it.key(), filter)) continue;
            loose.frames.push_back(it.value());
            // A zero duration keeps durs as long as frames and makes the total zero, which
            // suppresses the time caption.
            loose.durs.push_back(0);
            if (loose.frames.size() == 8) {
                rows.push_back(loose);
                loose.frames.clear();
                loose.durs.clear();
            }
        }
        if (!loose.frames.empty()) rows.push_back(loose);
    }
    const double labelW = 190, gap = 8, maxRowW = std::max(400.0, maxWidth);
    // Lay out: each row's frames share one pivot line.
    struct Laid {
        double y, above, below, cell;
        int perLine;
    };
    std::vector<Laid> laid;
    double y = 10, width = 0;
    for (auto& r : rows) {
        double above = 0, below = 0, left = 0, right = 0;
        for (auto& f : r.frames) {
            // Extents are measured from the pivot, not the frame's top. Frames with py 90, h 100
            // and py 60, h 80 give above 90 and below 20, so the row needs 110 units although no
            // frame is that tall.
            above = std::max(above, f["py"].get<double>());
            below = std::max(below, f["h"].get<double>() - f["py"].get<double>());
            left = std::max(left, f["px"].get<double>());
            right = std::max(right, f["w"].get<double>() - f["px"].get<double>());
        }
        double cell = (left + right) * scale + gap;
        // At least one frame goes on a line, even if its cell is wider than the room left, which
        // also keeps the divisions by perLine valid.
        int perLine = std::max(1, static_cast<int>((maxRowW - labelW) / cell));
        // Rounds up: 9 frames at 4 per line give (9 + 3) / 4 = 3 lines.
        int lines = (static_cast<int>(r.frames.size()) + perLine - 1) / perLine;
        // The 22 extra pixels hold the 4 px shift above the frames and the index numbers below
        // them.
        double lineH = (above + below) * scale + 22;
        laid.push_back({y, above, below, cell, perLine});
        // A row shorter than a full line only claims the cells it fills, so the sheet is no wider
        // than its longest line.
        width = std::max(width, labelW + cell * std::min<double>(perLine, r.frames.size()));
        y += lineH * lines + gap;
    }
    const int W = static_cast<int>(width + 10), H = static_cast<int>(y + 10);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.22, 0.2, 0.3);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const Laid& L = laid[i];
        // Laid keeps just the sum of left and right inside cell, so the left extent is worked out
        // again, by the same rule as in the first pass.
        double left = 0;
        for (auto& f : r.frames) left = std::max(left, f["px"].get<double>());
        // Must stay equal to lineH in the measuring pass, or wrapped lines would run into the next
        // row.
        const double lineH = (L.above + L.below) * scale + 22;
        double total = 0;
        for (double d : r.durs) total += d;
        cairo_set_source_rgb(cr, 1, 0.9, 0.6);
        cairo_set_font_size(cr, 13);
        cairo_move_to(cr, 8, L.y + 16);
        cairo_show_text(cr, r.label.c_str());
        if (total > 0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.2fs  %zu fr", total, r.frames.size());
            cairo_set_source_rgb(cr, 0.8, 0.8, 0.9);
            cairo_set_font_size(cr, 11);
            cairo_move_to(cr, 8, L.y + 32);
            cairo_show_text(cr, buf);
        }
        for (size_t k = 0; k < r.frames.size(); ++k) {
            const auto& f = r.frames[k];
            int line = static_cast<int>(k) / L.perLine, col = static_cast<int>(k) % L.perLine;
            // (cx, by) is the pivot on the sheet. Offsetting by the row's widest left extent puts
            // pivots at the same place in every cell.
            double cx = labelW + col * L.cell + left * scale;
            double by = L.y + line * lineH + L.above * scale + 4;
            // ground line and pivot
            cairo_set_source_rgba(cr, 0.55, 0.5, 0.65, 0.7);
            cairo_rectangle(cr, cx - left * scale, by, L.cell - gap, 1);
            cairo_fill(cr);
            cairo_save(cr);
            cairo_translate(cr, cx, by);
            cairo_scale(cr, scale, scale);
            cairo_surface_t* pg = pages[r.atlas].at(f["page"].get<int>());
            const double fx = f["x"], fy = f["y"], fw = f["w"], fh = f["h"], px = f["px"], py = f["py"];
            // The whole page is painted below, so this clip is what keeps neighbouring sprites
            // out.
            cairo_rectangle(cr, -px, -py, fw, fh);
            cairo_clip(cr);
            // Places the page so that the frame's corner falls at (-px, -py). With x 200, y 40 and
            // pivot 30, 50 the page origin is at (-230, -90), and page point (200, 40) lands on
            // (-30, -50).
            cairo_set_source_surface(cr, pg, -px - fx, -py - fy);
            cairo_paint(cr);
            cairo_restore(cr);
            // Drawn after the restore, outside the clip and the scaling, so the pivot mark stays 2
            // px wide at any scale.
            cairo_set_source_rgb(cr, 1, 0.3, 0.3);
            cairo_rectangle(cr, cx - 1, by - 1, 2, 2);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0.7, 0.7, 0.8);
            cairo_set_font_size(cr, 9);
            cairo_move_to(cr, cx - left * scale, by + L.below * scale + 12);
            cairo_show_text(cr, std::to_string(k).c_str());
        }
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(sheet, out.c_str());
    cairo_surface_destroy(sheet);
    for (auto& [n, v] : pages)
        for (auto* s : v) cairo_surface_destroy(s);
}

namespace {

// An atlas loaded for drawing by frame name. It owns its page surfaces and frees them in the
// destructor, which is why copying is disabled: two copies would free the same surfaces.
class AtlasView {
public:
    AtlasView(const std::string& dir, const std::string& name) {
        std::string path = dir + "/" + name + ".json";
        // With no JSON file j_ stays null, and the drawing methods then do nothing, so a preview
        // can be made before every atlas exists.
        if (!std::ifstream(path)) return;
        j_ = readJsonFile(path);
        for (auto& p : j_["pages"]) pages_.push_back(cairo_image_surface_create_from_png((dir + "/" + p.get<std::string>()).c_str()));
    }
    ~AtlasView() {
        for (auto* p : pages_) cairo_surface_destroy(p);
    }
    AtlasView(const AtlasView&) = delete;
    AtlasView& operator=(const AtlasView&) = delete;
    // Draws a frame with its pivot at (x, y); sx < 0 mirrors it.
    void draw(cairo_t* cr, const std::string& frame, double x, double y, double sx = 1, double sy = 1, double alpha = 1) const {
        // The lookup below is on a const object, where operator[] cannot insert a missing key and
        // requires it to exist, so this check must come first.
        if (j_.is_null() || !j_["frames"].contains(frame)) return;
        const auto& f = j_["frames"][frame];
        const double fx = f["x"], fy = f["y"], fw = f["w"], fh = f["h"], px = f["px"], py = f["py"];
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // Scaling after the translation mirrors around the pivot. A frame with px 30 and w 100
        // covers x - 30 to x + 70, and with sx -1 it covers x - 70 to x + 30.
        cairo_scale(cr, sx, sy);
        cairo_rectangle(cr, -px, -py, fw, fh);
        cairo_clip(cr);
        cairo_set_source_surface(cr, pages_.at(f["page"].get<int>()), -px - fx, -py - fy);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }
    // Repeats a tile frame across the width, its top edge at y, shifted by `scroll`.
    void tile(cairo_t* cr, const std::string& frame, double y, double width, double scroll) const {
        if (j_.is_null() || !j_["frames"].contains(frame)) return;
        const auto& f = j_["frames"][frame];
        const double fw = f["w"], fh = f["h"];
        // Starts a full tile early so the left side is covered for negative scroll too. With fw
        // 1000 and scroll 300, copies start at -1300, -300 and 700. The half-size offsets put the
        // tile's corner at (x, y) only if its pivot is its centre.
        for (double x = -std::fmod(scroll, fw) - fw; x < width; x += fw) draw(cr, frame, x + fw / 2, y + fh / 2);
    }
    bool has(const std::string& frame) const { return !j_.is_null() && j_["frames"].contains(frame); }

private:
    nlohmann::json j_;
    std::vector<cairo_surface_t*> pages_;
};

}  // namespace

void writeScenePreview(const std::string& dir, const std::string& out) {
    AtlasView bg(dir, "bg"), knight(dir, "knight"), fx(dir, "fx"), ui(dir, "ui");
    AtlasView soul(dir, "soul"), wolf(dir, "wolf"), skeleton(dir, "skeleton"), hat(dir, "hat");
    const int W = 1920, H = 1080;
    const double ground = 880;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.1, 0.08, 0.15);
    cairo_paint(cr);
    // The distant bands stand on a line 32 px above the feet, as in the arena; the nearer the band,
    // the further it has scrolled.
    bg.tile(cr, "bg/sky", ground - 32 - 1024, W, 300);
    bg.tile(cr, "bg/clouds", ground - 32 - 1024, W, 330);
    bg.tile(cr, "bg/far", ground - 32 - 1024, W, 360);
    // From here on later calls cover earlier ones: props over this band, the near band over the
    // foot of the props, then fighters, effects, foreground and HUD.
    bg.tile(cr, "bg/mid", ground - 700, W, 700);
    bg.draw(cr, "bg/prop_lantern", 260, ground);
    bg.draw(cr, "bg/prop_gravestone", 1500, ground);
    bg.draw(cr, "bg/prop_column", 1650, ground);
    bg.draw(cr, "bg/prop_banner", 420, ground);
    bg.tile(cr, "bg/near", ground - 48, W, 900);
    // The knight among one of each enemy kind, the enemies facing him from both sides.
    wolf.draw(cr, "wolf/run/1", 430, ground);
    knight.draw(cr, "knight/shield_idle/0", 640, ground);
    knight.draw(cr, "knight/attack_melee_0/3", 880, ground);
    skeleton.draw(cr, "skeleton/attack_melee_0/8", 1090, ground, -1, 1);
    hat.draw(cr, "hat/attack_ready/4", 1290, ground, -1, 1);
    hat.draw(cr, "hat/stun/0", 1470, ground, -1, 1);
    soul.draw(cr, "soul/run/2", 1230, ground - 330, -1, 1);
    soul.draw(cr, "soul/idle/0", 700, ground - 360, 1, 1);
    fx.draw(cr, "fx/hit_spark/1", 1030, ground - 120);
    fx.draw(cr, "fx/dust_puff/3", 400, ground - 10);
    fx.draw(cr, "fx/stun_stars/0", 1470, ground - 140);
    // Foreground pieces have their pivots just below the bottom of the picture and are painted
    // over the fighters.
    bg.draw(cr, "bg/fg_bush", 120, H + 10);
    bg.draw(cr, "bg/fg_grass", 1000, H + 6);
    bg.draw(cr, "bg/fg_rock", 1800, H + 8);
    // HUD
    for (const char* part : {"ui/hp_back", "ui/hp_fill", "ui/hp_frame"}) ui.draw(cr, part, 50, 64);
    // Back, fill and frame share one position, so their pivots must agree for the bar to line up.
    for (const char* part : {"ui/power_back", "ui/power_fill", "ui/power_frame"}) ui.draw(cr, part, 50, 108);
    ui.draw(cr, "ui/btn_pause", W - 80, 80);
    ui.draw(cr, "ui/joystick_base", 230, H - 230);
    ui.draw(cr, "ui/joystick_knob", 270, H - 240);
    ui.draw(cr, "ui/btn_attack", W - 210, H - 200);
    ui.draw(cr, "ui/btn_shield", W - 420, H - 150);
    ui.draw(cr, "ui/btn_dash", W - 250, H - 410);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, out.c_str());
    cairo_surface_destroy(s);
}

void cropPng(const std::string& path, const std::string& rect) {
    int x = 0, y = 0, w = 0, h = 0;
    // All four numbers must parse and the size must be positive. A negative x or y is accepted and
    // leaves a transparent margin, as the source does not reach there.
    if (std::sscanf(rect.c_str(), "%d,%d,%d,%d", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0)
        throw std::runtime_error("--crop wants X,Y,W,H");
    cairo_surface_t* src = cairo_image_surface_create_from_png(path.c_str());
    cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(dst);
    // Shifting the source by (-x, -y) brings the wanted corner to the origin of the smaller
    // surface.
    cairo_set_source_surface(cr, src, -x, -y);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Overwrites the input file, which works because src already holds the decoded pixels in
    // memory.
    cairo_surface_write_to_png(dst, path.c_str());
    cairo_surface_destroy(dst);
    cairo_surface_destroy(src);
}

}  // namespace vt::art
