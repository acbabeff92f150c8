/*
 * Collects the frames and animations of one atlas in memory, then lays them out and saves them in
 * a single write(). Sprites are trimmed and padded as they are added, while tiles stay whole and
 * get their border only when drawn on a page. write() merges identical images, packs the distinct
 * ones tallest first into as many pages as needed, draws them, builds the JSON and only then
 * touches the disk. Frames refer to their rectangle through two index steps, frame to unique image
 * to placement, so several names can share the same pixels.
 */
#include "Atlas.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <map>
#include <numeric>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "RectPacker.h"

namespace vt::art {

void Atlas::addSprite(const std::string& frame, const Image& img, double px, double py,
                      std::optional<std::array<int, 4>> nine) {
    IRect b = img.contentBounds();
    // A fully transparent image still needs a rectangle, so one pixel at the pivot stands in for
    // its content and the frame comes out 5x5.
    if (b.empty()) b = {static_cast<int>(px), static_cast<int>(py), 1, 1};
    // Content at (10, 20) sized 30x40 gives r = (8, 18, 34, 44), and a pivot of (25, 60) becomes
    // (17, 42). Content touching the left edge gives r.x = -2, so r may reach outside the image.
    IRect r{b.x - kPad, b.y - kPad, b.w + 2 * kPad, b.h + 2 * kPad};
    Frame f;
    f.name = frame;
    f.img = img.crop(r);
    f.img.bleed(kPad);
    f.px = px - r.x;
    f.py = py - r.y;
    if (nine) {
        auto n = *nine;
        // Insets are measured from the edges of the untrimmed image, so each loses what was
        // trimmed on its side, down to 0. With r = (8, 18, 34, 44) in an image 100 wide, right is
        // 58: a left inset of 12 becomes 4 and a right inset of 70 becomes 12.
        const int right = img.width() - (r.x + r.w), bottom = img.height() - (r.y + r.h);
        f.nine = std::array<int, 4>{std::max(0, n[0] - r.x), std::max(0, n[1] - r.y), std::max(0, n[2] - right),
                                    std::max(0, n[3] - bottom)};
    }
    // Hashed after the crop and bleed, so that the hash covers the same pixels that sameAs()
    // compares in write().
    f.hash = f.img.hash();
    frames_.push_back(std::move(f));
}

// Does the same trimming as addSprite but touches no Atlas, so the costly part can run on several
// threads. It carries no 9-slice insets.
Atlas::Prepared Atlas::prepare(const Image& img, double px, double py) {
    IRect b = img.contentBounds();
    if (b.empty()) b = {static_cast<int>(px), static_cast<int>(py), 1, 1};
    IRect r{b.x - kPad, b.y - kPad, b.w + 2 * kPad, b.h + 2 * kPad};
    Prepared p;
    p.img = img.crop(r);
    p.img.bleed(kPad);
    p.px = px - r.x;
    p.py = py - r.y;
    p.hash = p.img.hash();
    return p;
}

// Appends to frames_ without a lock, so calls on one atlas must not overlap. The order of the
// calls is the order of the frames in the JSON.
void Atlas::addPrepared(const std::string& frame, Prepared p) {
    Frame f;
    f.name = frame;
    f.img = std::move(p.img);
    f.px = p.px;
    f.py = p.py;
    f.hash = p.hash;
    frames_.push_back(std::move(f));
}

void Atlas::addTile(const std::string& frame, const Image& img, bool wrapX) {
    Frame f;
    f.name = frame;
    f.img = img;
    // The pivot is always the tile's centre, and nothing is trimmed because the edge pixels must
    // stay at the edge for tiling.
    f.px = img.width() / 2.0;
    f.py = img.height() / 2.0;
    f.tile = true;
    f.wrapX = wrapX;
    f.hash = img.hash();
    frames_.push_back(std::move(f));
}

namespace {
// 5 becomes 8, 8 stays 8 and 0 stays 0; v must not be negative.
int roundUp4(int v) { return (v + 3) / 4 * 4; }
}  // namespace

void Atlas::write(const std::string& dir) const {
    // Identical frames (held poses) share one rectangle.
    std::vector<int> uniqueOf(frames_.size());
    std::vector<size_t> unique;
    {
        // Different images may have equal hashes, so the hash only narrows the candidates and
        // sameAs() decides. A tile never shares with a sprite, since its slot has an extra border.
        std::multimap<uint64_t, size_t> seen;
        for (size_t i = 0; i < frames_.size(); ++i) {
            int found = -1;
            auto range = seen.equal_range(frames_[i].hash);
            for (auto it = range.first; it != range.second; ++it) {
                const Frame& o = frames_[it->second];
                if (o.tile == frames_[i].tile && o.img.sameAs(frames_[i].img)) {
                    found = static_cast<int>(it->second);
                    break;
                }
            }
            if (found >= 0) {
                // `found` is an index into frames_; the earlier frame already has its entry in
                // uniqueOf, which is an index into `unique`.
                uniqueOf[i] = uniqueOf[found];
            } else {
                uniqueOf[i] = static_cast<int>(unique.size());
                unique.push_back(i);
                seen.emplace(frames_[i].hash, i);
            }
        }
    }
    // A sprite's image already includes its padding, but a tile's does not: a 64x32 tile needs a
    // 68x36 slot.
    auto slotSize = [&](const Frame& f, int& w, int& h) {
        w = f.img.width() + (f.tile ? 2 * kPad : 0);
        h = f.img.height() + (f.tile ? 2 * kPad : 0);
    };
    for (size_t u : unique) {
        int w, h;
        slotSize(frames_[u], w, h);
        if (w > kMaxPage || h > kMaxPage)
            throw std::runtime_error("atlas " + name_ + ": frame " + frames_[u].name + " is larger than a page");
    }
    std::vector<size_t> order(unique.size());
    std::iota(order.begin(), order.end(), 0);
    // Tallest first, then widest. Equal sizes keep the order in which they were added, so the sort
    // gives the same sequence for the same input.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        int wa, ha, wb, hb;
        slotSize(frames_[unique[a]], wa, ha);
        slotSize(frames_[unique[b]], wb, hb);
        return ha != hb ? ha > hb : wa > wb;
    });

    // Pack into pages; each page is then cut to what its part covers (rounded up to 4 texels, the
    // block of the compressed formats): the GPU holds no empty rows or columns.
    struct Placed {
        int page;
        IRect slot;
    };
    // Indexed like `unique`, as are the values in `order`, `remaining` and `left`.
    std::vector<Placed> placed(unique.size(), {-1, {}});
    std::vector<std::pair<int, int>> pageSizes;
    std::vector<size_t> remaining = order;
    while (!remaining.empty()) {
        // Try growing square-ish sizes until everything left fits, else take a full page.
        int pw = kMaxPage, ph = kMaxPage;
        for (int s = 128; s <= kMaxPage; s *= 2) {
            bool done = false;
            // Half height is tried before the square: 128x64, 128x128, 256x128 and so on up to
            // 2048x2048. The first size that holds everything left wins.
            for (int hs : {s / 2, s}) {
                RectPacker probe(s, hs);
                bool ok = true;
                for (size_t k : remaining) {
                    int w, h;
                    slotSize(frames_[unique[k]], w, h);
                    IRect r;
                    if (!probe.insert(w, h, r)) {
                        ok = false;
                        break;
                    }
                }
                if (ok) {
                    pw = s;
                    ph = hs;
                    done = true;
                    break;
                }
            }
            if (done) break;
        }
        RectPacker packer(pw, ph);
        // What doesn't fit moves on to the next page, still in sorted order.
        std::vector<size_t> left;
        const int page = static_cast<int>(pageSizes.size());
        for (size_t k : remaining) {
            int w, h;
            slotSize(frames_[unique[k]], w, h);
            IRect r;
            if (packer.insert(w, h, r)) placed[k] = {page, r};
            else left.push_back(k);
        }
        // Without this check, a round that places nothing would repeat forever.
        if (left.size() == remaining.size()) throw std::runtime_error("atlas " + name_ + ": packing made no progress");
        pageSizes.push_back({roundUp4(packer.usedWidth()), roundUp4(packer.usedHeight())});
        remaining.swap(left);
    }

    std::vector<Image> pages;
    for (auto [w, h] : pageSizes) pages.emplace_back(w, h);
    for (size_t k = 0; k < unique.size(); ++k) {
        const Frame& f = frames_[unique[k]];
        Image& pg = pages[placed[k].page];
        if (f.tile) {
            // The image goes inside the slot, kPad from its edges, leaving room for extrudeAround
            // to fill the border.
            IRect inner{placed[k].slot.x + kPad, placed[k].slot.y + kPad, f.img.width(), f.img.height()};
            pg.blit(f.img, inner.x, inner.y);
            pg.extrudeAround(inner, kPad, f.wrapX);
        } else {
            pg.blit(f.img, placed[k].slot.x, placed[k].slot.y);
        }
    }

    nlohmann::ordered_json j;
    j["pages"] = nlohmann::ordered_json::array();
    for (size_t p = 0; p < pages.size(); ++p) j["pages"].push_back(name_ + "_" + std::to_string(p) + ".png");
    j["ppu"] = ppu_;
    auto& jf = j["frames"] = nlohmann::ordered_json::object();
    // Pivots keep one decimal: 17.25 is stored as 17.3.
    auto round1 = [](double v) { return std::round(v * 10.0) / 10.0; };
    for (size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        // Frames sharing a rectangle still get their own entry, with their own pivot and insets.
        const Placed& pl = placed[uniqueOf[i]];
        const int off = f.tile ? kPad : 0;
        nlohmann::ordered_json e;
        e["page"] = pl.page;
        e["x"] = pl.slot.x + off;
        e["y"] = pl.slot.y + off;
        e["w"] = f.img.width();
        e["h"] = f.img.height();
        e["px"] = round1(f.px);
        e["py"] = round1(f.py);
        if (f.nine) e["nine"] = {(*f.nine)[0], (*f.nine)[1], (*f.nine)[2], (*f.nine)[3]};
        // Names must be unique within the atlas; a repeat stops the run before any file is removed
        // or written.
        if (jf.contains(f.name)) throw std::runtime_error("atlas " + name_ + ": duplicate frame " + f.name);
        jf[f.name] = e;
    }
    // ordered_json keeps its members in a vector, so adding this key may move the earlier ones; jf
    // must not be used from here on.
    auto& ja = j["animations"] = nlohmann::ordered_json::object();
    for (auto& a : anims_) {
        nlohmann::ordered_json e;
        e["loop"] = a.loop;
        e["frames"] = nlohmann::ordered_json::array();
        for (auto& [fr, dur] : a.frames) e["frames"].push_back({{"frame", fr}, {"dur", std::round(dur * 1e5) / 1e5}});
        if (!a.marks.empty()) {
            nlohmann::ordered_json m = nlohmann::ordered_json::object();
            for (auto& [mk, t] : a.marks) m[mk] = std::round(t * 1e5) / 1e5;
            e["marks"] = m;
        }
        ja[a.name] = e;
    }

    // Pages left over from an earlier, larger run of this atlas would confuse readers.
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        // Only digits may stand between the prefix and ".png": for an atlas named hud, hud_3.png
        // goes but hud_big_0.png stays. This has to run before the writers start, as the new pages
        // match the pattern too.
        const std::string prefix = name_ + "_";
        for (auto& e : fs::directory_iterator(dir, ec)) {
            const std::string fn = e.path().filename().string();
            if (fn.rfind(prefix, 0) == 0 && e.path().extension() == ".png" &&
                fn.find_first_not_of("0123456789", prefix.size()) == fn.size() - 4)
                fs::remove(e.path(), ec);
        }
    }
    const auto tPack = std::chrono::steady_clock::now();
    std::vector<std::thread> writers;
    std::vector<std::string> errors(pages.size());
    for (size_t p = 0; p < pages.size(); ++p) {
        // Each thread gets its own copy of p and touches only its own page and error slot, so no
        // lock is needed. An exception leaving a thread would end the process, so its text is kept
        // and thrown after the joins.
        writers.emplace_back([&, p] {
            try {
                pages[p].writePng(dir + "/" + name_ + "_" + std::to_string(p) + ".png");
            } catch (const std::exception& e) {
                errors[p] = e.what();
            }
        });
    }
    for (auto& t : writers) t.join();
    if (std::getenv("ARTGEN_TIMING"))
        std::fprintf(stderr, "%s: png %.3f s\n", name_.c_str(),
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - tPack).count());
    for (auto& e : errors)
        if (!e.empty()) throw std::runtime_error(e);
    // The JSON is written last, so a page that failed leaves no new JSON pointing at it.
    std::ofstream out(dir + "/" + name_ + ".json");
    if (!out) throw std::runtime_error("cannot write " + dir + "/" + name_ + ".json");
    out << j.dump(1) << "\n";
}

}  // namespace vt::art
