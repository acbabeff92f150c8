/*
 * Turns a character's rig and animation files into rendered frames and timed animations in an
 * atlas. The constructor loads palette, rig and clips in that order, because the later ones are
 * built from the earlier. build() first simulates the cloth chains of each clip, where a clip may
 * start from the end state of the one it names as prev. It then renders the frames on several
 * threads, which only read the simulation results, and last adds images and timings to the atlas
 * on the calling thread.
 */
#include "CharacterBuilder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "Cloth.h"
#include "JsonFile.h"

namespace vt::art {

namespace {
// A 20 fps animation takes 12 of these steps per frame.
constexpr double kSimStep = 1.0 / 240.0;
// Seconds the cloth is stepped under a held pose, about 360 steps. Used before a clip without prev
// and for the settled end shape.
constexpr double kSettle = 1.5;
}  // namespace

CharacterBuilder::CharacterBuilder(const std::string& dir, const Palette& pal) : dir_(dir), pal_(pal) {
    const std::string animPath = dir + "/anims.json";
    auto anims = readJsonFile(animPath);
    try {
        atlas_ = anims.at("atlas").get<std::string>();
        if (anims.contains("palette")) pal_.load(anims["palette"]);
        const std::string rigPath = dir + "/" + anims.at("rig").get<std::string>();
        auto rigJson = readJsonFile(rigPath);
        // The rig's palette is loaded after the one from the animation file and before
        // rig_.load(), which is given the combined result.
        if (rigJson.contains("palette")) pal_.load(rigJson["palette"]);
        rig_.load(rigJson, pal_, rigPath);
        if (anims.contains("canvas")) {
            // Holds width, height, then the origin's x and y, all in canvas pixels.
            auto& c = anims["canvas"];
            canvasW_ = c.at(0).get<int>();
            canvasH_ = c.at(1).get<int>();
            originX_ = c.at(2).get<double>();
            originY_ = c.at(3).get<double>();
        }
        scale_ = anims.value("scale", 1.0);
        // Written as a negated test so that NaN is rejected too.
        if (!(scale_ > 0)) throw std::runtime_error("'scale' must be greater than 0");
        const double fps = anims.value("fps", 20.0);
        const auto library = anims.value("poses", nlohmann::json::object());
        for (auto it = anims.at("anims").begin(); it != anims.at("anims").end(); ++it)
            clips_.push_back(std::make_unique<Clip>(it.key(), it.value(), rig_, library, pal_, fps));
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(animPath + ": " + e.what());
    } catch (const std::runtime_error& e) {
        std::string m = e.what();
        // A message containing .json already names its file and is not prefixed again.
        if (m.find(".json") != std::string::npos) throw;
        throw std::runtime_error(animPath + ": " + m);
    }
    // Runs only once all clips exist, so prev may name a clip that comes later in the file.
    for (auto& c : clips_)
        if (!c->prev().empty()) clip(c->prev());  // validates the reference
}

// Never returns a missing result: an unknown name throws, so callers need no check.
const Clip& CharacterBuilder::clip(const std::string& name) const {
    for (auto& c : clips_)
        if (c->name() == name) return *c;
    throw std::runtime_error(dir_ + ": unknown animation '" + name + "'");
}

// Returns the chain shapes for each frame of a clip plus its end state, working out the prev clip
// first when there is one. Results are kept in memo, so a shared prev is simulated once. The
// returned reference stays valid while more clips are added, because std::map does not move its
// elements.
const CharacterBuilder::ChainFrames& CharacterBuilder::simulate(const std::string& name,
                                                                std::map<std::string, ChainFrames>& memo,
                                                                int depth) const {
    if (auto it = memo.find(name); it != memo.end()) return it->second;
    // Sixteen prev links in a row are allowed; a cycle never reaches the memo and so runs into
    // this limit.
    if (depth > 16) throw std::runtime_error(dir_ + ": 'prev' animations form a cycle at '" + name + "'");
    const Clip& c = clip(name);
    const auto& defs = rig_.chains();
    std::vector<Cloth> cloths;
    // One cloth per chain in rig order. The index k has the same meaning in endP, endPrev and each
    // frame, and renderFrame() relies on it.
    for (auto& d : defs) cloths.emplace_back(d);

    auto worldAt = [&](double t) { return rig_.solve(c.sample(t)); };
    auto velAt = [&](double t) {
        // The channel is copied out of the pose, so v does not depend on how long the sampled pose
        // lives. A pose without vel throws.
        auto v = c.sample(t).at("vel");
        return Vec2{v[0], v[1]};
    };
    double simTime = 0;
    if (!c.prev().empty()) {
        const ChainFrames& p = simulate(c.prev(), memo, depth + 1);
        // Takes over both positions and velocities, so the cloth carries on without a jump where
        // the previous clip ended.
        for (size_t k = 0; k < cloths.size(); ++k) cloths[k].setState(p.endP[k], p.endPrev[k]);
    } else {
        auto w0 = worldAt(0);
        Vec2 v0 = velAt(0);
        // Without a previous clip the cloth starts from the first pose and is given time to come
        // to hang before frame 0 is recorded.
        for (auto& cl : cloths) cl.reset(w0);
        for (double t = 0; t < kSettle; t += kSimStep) {
            for (auto& cl : cloths) cl.step(kSimStep, w0, v0, simTime);
            simTime += kSimStep;
        }
    }
    const auto times = c.frameTimes();
    // A loop runs three times and only the last pass is recorded. The earlier passes let the cloth
    // fall into the motion, so the recorded end leads back into the recorded start.
    const int cycles = c.loop() ? 3 : 1;
    ChainFrames out;
    out.frames.resize(times.size());
    double t = 0;
    for (int cyc = 0; cyc < cycles; ++cyc) {
        t = 0;
        for (size_t f = 0; f < times.size(); ++f) {
            // Fixed steps only: a sliver of a step would turn position fixes into huge speeds.
            while (t + kSimStep * 0.5 < times[f]) {
                // The half-step test rounds to the nearest whole step: a frame at 6.67 steps is
                // taken after 7. Simulated time can therefore be off by half a step from the frame
                // time, while the frame itself is rendered at its exact time.
                const double tm = t + kSimStep;
                auto w = worldAt(tm);
                Vec2 v = velAt(tm);
                for (auto& cl : cloths) cl.step(kSimStep, w, v, simTime + kSimStep);
                t = tm;
                // Unlike t, which restarts with each cycle, simTime runs on through the whole
                // simulation.
                simTime += kSimStep;
            }
            if (cyc == cycles - 1) {
                for (auto& cl : cloths) out.frames[f].push_back(cl.points());
            }
        }
        if (c.loop()) {  // finish the cycle so the next one starts where this one began
            while (t + kSimStep * 0.5 < c.length()) {
                auto w = worldAt(t + kSimStep);
                Vec2 v = velAt(t + kSimStep);
                for (auto& cl : cloths) cl.step(kSimStep, w, v, simTime + kSimStep);
                t += kSimStep;
                simTime += kSimStep;
            }
        }
    }
    if (c.settle() > 0) {
        // Settled shape for the final pose, blended in over the clip's last moments.
        auto wEnd = worldAt(c.length());
        Vec2 vEnd = velAt(c.length());
        std::vector<Cloth> rest;
        for (auto& d : defs) rest.emplace_back(d);
        // Separate cloths continue from the current state under the held final pose, so the
        // recorded frames stay untouched until the blend.
        for (size_t k = 0; k < rest.size(); ++k) rest[k].setState(cloths[k].points(), cloths[k].velocities());
        double st = simTime;
        for (double tt = 0; tt < kSettle; tt += kSimStep) {
            for (auto& cl : rest) cl.step(kSimStep, wEnd, vEnd, st);
            st += kSimStep;
        }
        // Limited to half the clip so that the first half keeps its simulated motion: a settle of
        // 0.4 s in a 0.5 s clip blends over 0.25 s.
        const double window = std::min(c.settle(), c.length() * 0.5);
        for (size_t f = 0; f < times.size(); ++f) {
            double u = (times[f] - (c.length() - window)) / window;
            if (u <= 0) continue;
            u = std::min(1.0, u);
            // Smoothstep, which starts and ends the blend without a kink. With length 1, window
            // 0.25 and a frame at 0.9, u is 0.6 and w is 0.648.
            const double w = u * u * (3 - 2 * u);
            for (size_t k = 0; k < rest.size(); ++k) {
                auto& pts = out.frames[f][k];
                const auto& target = rest[k].points();
                for (size_t i = 0; i < pts.size(); ++i) pts[i] = pts[i] + (target[i] - pts[i]) * w;
            }
        }
        // The stored end state becomes the settled shape at rest, so a clip naming this one as
        // prev starts from there and not from the unblended motion.
        for (size_t k = 0; k < rest.size(); ++k) cloths[k].setState(rest[k].points(), std::vector<Vec2>(rest[k].points().size()));
    }
    for (auto& cl : cloths) {
        out.endP.push_back(cl.points());
        out.endPrev.push_back(cl.velocities());
    }
    return memo.emplace(name, std::move(out)).first->second;
}

// Draws the trail of a blade by sampling its hilt and tip over the last tail seconds, cut to the
// from..to span. With from 0.2, to 0.3 and tail 0.1, a frame at 0.35 covers 0.25 to 0.3 at half
// strength. Before from, or once the tail has passed to, the span is empty and nothing is drawn.
void CharacterBuilder::drawSmear(cairo_t* cr, const Clip& c, const SmearDef& s, double t) const {
    const double t1 = std::min(t, s.to), t0 = std::max(s.from, t - s.tail);
    if (t < s.from || t1 - t0 < 1e-4) return;
    const int steps = 18;
    std::vector<Vec2> outer, inner, mid;
    for (int i = 0; i <= steps; ++i) {
        double tt = t0 + (t1 - t0) * i / steps;
        auto w = rig_.solve(c.sample(tt));
        Vec2 h = rig_.locate(s.hilt, w), tip = rig_.locate(s.tip, w);
        // Older samples shrink towards the tip so the trail tapers to a point.
        double age = (t - tt) / s.tail;          // 0 newest .. 1 oldest
        double keep = std::clamp(1.0 - age, 0.0, 1.0);
        double b = 1.0 - (1.0 - s.base) * keep;  // start along the blade
        outer.push_back(tip);
        inner.push_back(h + (tip - h) * b);
        // The core strip starts 55 percent of the way from the base to the tip: base 0.4 gives
        // 0.73. It narrows to the tip in the same way as the outer strip.
        double bc = 1.0 - (1.0 - (s.base + (1 - s.base) * 0.55)) * keep;
        mid.push_back(h + (tip - h) * bc);
    }
    // Follows a forwards and b backwards, so the two edges form one closed strip that does not
    // cross itself at the ends.
    auto poly = [&](const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
        cairo_new_path(cr);
        cairo_move_to(cr, a[0].x, a[0].y);
        for (size_t i = 1; i < a.size(); ++i) cairo_line_to(cr, a[i].x, a[i].y);
        for (size_t i = b.size(); i-- > 0;) cairo_line_to(cr, b[i].x, b[i].y);
        cairo_close_path(cr);
    };
    // The trail fades as the sweep ends.
    double fade = t > s.to ? std::clamp(1.0 - (t - s.to) / s.tail, 0.0, 1.0) : 1.0;
    const Vec2 newest = outer.back(), oldest = outer.front();
    // The gradient runs along the straight line between oldest and newest tip, so the tail end is
    // clear and the blade end strongest.
    cairo_pattern_t* g = cairo_pattern_create_linear(oldest.x, oldest.y, newest.x, newest.y);
    cairo_pattern_add_color_stop_rgba(g, 0, s.outer.r, s.outer.g, s.outer.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.35, s.outer.r, s.outer.g, s.outer.b, s.outer.a * 0.6 * fade);
    cairo_pattern_add_color_stop_rgba(g, 1, s.outer.r, s.outer.g, s.outer.b, s.outer.a * fade);
    poly(outer, inner);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    g = cairo_pattern_create_linear(oldest.x, oldest.y, newest.x, newest.y);
    cairo_pattern_add_color_stop_rgba(g, 0, s.core.r, s.core.g, s.core.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.5, s.core.r, s.core.g, s.core.b, s.core.a * 0.5 * fade);
    cairo_pattern_add_color_stop_rgba(g, 1, s.core.r, s.core.g, s.core.b, s.core.a * fade);
    poly(outer, mid);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Renders one frame by collecting the visible parts, chains and smears in one list, sorting them
// by depth and drawing from back to front. The chains argument must hold the shapes simulated for
// this same time.
Image CharacterBuilder::renderFrame(const Clip& c, double t, const std::vector<std::vector<Vec2>>& chains) const {
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, canvasW_, canvasH_);
    cairo_t* cr = cairo_create(surf);
    // Translating before scaling keeps the origin in canvas pixels whatever the scale.
    cairo_translate(cr, originX_, originY_);
    cairo_scale(cr, scale_, scale_);
    const Pose pose = c.sample(t);
    const auto world = rig_.solve(pose);

    struct Item {
        double z;
        int kind;  // 0 part, 1 chain, 2 smear
        size_t index;
    };
    std::vector<Item> items;
    for (size_t i = 0; i < rig_.parts().size(); ++i) {
        const auto& p = rig_.parts()[i];
        // Despite its name the channel shows the part: at 0.5 or more it is drawn, below it is
        // skipped, and hideInverted swaps the two.
        if (!p.hideChannel.empty() && (pose.at(p.hideChannel)[0] < 0.5) != p.hideInverted) continue;
        items.push_back({p.z + Rig::groupOffset(pose, p.zgroup), 0, i});
    }
    for (size_t i = 0; i < rig_.chains().size(); ++i) {
        const auto& d = rig_.chains()[i];
        items.push_back({d.z + Rig::groupOffset(pose, d.zgroup), 1, i});
    }
    for (size_t i = 0; i < c.smears().size(); ++i) {
        const auto& s = c.smears()[i];
        items.push_back({s.z + Rig::groupOffset(pose, s.zgroup), 2, i});
    }
    // Stability matters for equal depths: parts stay in rig order, then come chains, then smears.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.z < b.z; });
    // Opacity of a part or chain from its alpha channel; 1 without one.
    auto opacity = [&](const std::string& ch) {
        return ch.empty() ? 1.0 : std::clamp(pose.at(ch)[0], 0.0, 1.0);
    };
    for (const Item& it : items) {
        // Smears have no alpha channel; the empty name makes opacity() return 1.
        const std::string& alphaCh =
            it.kind == 0 ? rig_.parts()[it.index].alphaChannel : it.kind == 1 ? rig_.chains()[it.index].alphaChannel : "";
        const double alpha = opacity(alphaCh);
        // Below this an 8-bit alpha would round to zero, so the item is not worth drawing.
        if (alpha < 1.0 / 512) continue;
        cairo_save(cr);
        // Fade as one layer, so overlapping outlines and fills do not show through each other.
        if (alpha < 1) cairo_push_group(cr);
        if (it.kind == 0) {
            const auto& p = rig_.parts()[it.index];
            if (p.clipBone >= 0) {
                cairo_matrix_t base;
                cairo_get_matrix(cr, &base);
                cairo_transform(cr, &world[p.clipBone]);
                ShapeList::tracePath(cr, p.clipPath);
                cairo_clip(cr);
                // The clip region stays where it was traced, but the matrix must go back, or the
                // part's bone would be applied on top of the clip bone.
                cairo_set_matrix(cr, &base);
            }
            cairo_transform(cr, &world[p.bone]);
            // A far limb brought in front of the body (a strike) steps into the light.
            Tint tint = p.tint;
            if (Rig::groupOffset(pose, p.zgroup) > 0) tint.amount *= 0.3;
            cairo_translate(cr, p.offset.x, p.offset.y);
            if (!p.stretchChannel.empty()) {
                const auto& st = pose.at(p.stretchChannel);
                // A zero scale gives a matrix cairo cannot invert and puts the context into an
                // error state, so near-zero factors are ignored and the part keeps its normal
                // size.
                if (std::fabs(st[0]) > 1e-4 && std::fabs(st[1]) > 1e-4) cairo_scale(cr, st[0], st[1]);
            }
            cairo_scale(cr, p.scale, p.scale);
            p.shapes.draw(cr, tint);
        } else if (it.kind == 1) {
            // Cloth points and smears are already in the rig's space, so no bone transform is
            // applied to them.
            if (it.index < chains.size()) Cloth::draw(cr, rig_.chains()[it.index], chains[it.index]);
        } else {
            drawSmear(cr, c, c.smears()[it.index], t);
        }
        if (alpha < 1) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    Image img = Image::fromSurface(surf);
    cairo_surface_destroy(surf);
    IRect b = img.contentBounds();
    // Content that touches the outermost pixels may continue beyond them, so it counts as cut off.
    // On a canvas 256 wide, content may end at 255 but not at 256. An empty frame passes.
    if (!b.empty() && (b.x == 0 || b.y == 0 || b.x + b.w >= canvasW_ || b.y + b.h >= canvasH_))
        throw std::runtime_error(dir_ + ": animation '" + c.name() + "' at " + std::to_string(t) +
                                 " s reaches the edge of the canvas (content " + std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.w) + "x" + std::to_string(b.h) + "); enlarge \"canvas\"");
    return img;
}

void CharacterBuilder::build(Atlas& atlas) const {
    const auto t0 = std::chrono::steady_clock::now();
    std::map<std::string, ChainFrames> memo;
    // Runs on one thread, because simulate() calls itself for prev clips and writes to the shared
    // memo.
    for (auto& c : clips_) simulate(c->name(), memo, 0);
    const auto t1 = std::chrono::steady_clock::now();

    // Sized before the threads start, so each worker writes only to the slots of its own clip and
    // no lock is needed.
    std::vector<std::vector<Atlas::Prepared>> images(clips_.size());
    std::vector<std::string> errors(clips_.size());
    {
        // hardware_concurrency() may return 0 when the count is unknown; at least one worker is
        // always started.
        const unsigned hw = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
        std::vector<std::thread> pool;
        std::atomic<size_t> next{0};
        for (unsigned w = 0; w < hw; ++w) {
            pool.emplace_back([&] {
                // The atomic counter hands each clip to exactly one worker.
                for (size_t i; (i = next++) < clips_.size();) {
                    // An exception that leaves a thread function ends the program, so its text is
                    // stored and thrown again after the join.
                    try {
                        const Clip& c = *clips_[i];
                        const auto& cf = memo.at(c.name());
                        auto times = c.frameTimes();
                        for (size_t f = 0; f < times.size(); ++f) images[i].push_back(Atlas::prepare(renderFrame(c, times[f], cf.frames[f]), originX_, originY_));
                    } catch (const std::exception& e) {
                        errors[i] = e.what();
                    }
                }
            });
        }
        for (auto& t : pool) t.join();
    }
    // Reports the first failure in clip order, whichever thread finished first.
    for (auto& e : errors)
        if (!e.empty()) throw std::runtime_error(e);
    if (std::getenv("ARTGEN_TIMING")) {
        auto t2 = std::chrono::steady_clock::now();
        std::fprintf(stderr, "%s: cloth %.3f s, render %.3f s\n", atlas_.c_str(),
                     std::chrono::duration<double>(t1 - t0).count(), std::chrono::duration<double>(t2 - t1).count());
    }

    for (size_t i = 0; i < clips_.size(); ++i) {
        const Clip& c = *clips_[i];
        AtlasAnim a;
        a.name = atlas_ + "/" + c.name();
        a.loop = c.loop();
        auto times = c.frameTimes();
        // Each frame gets an equal share of the clip: 0.6 s in 12 frames gives 0.05 s.
        const double dur = c.length() / static_cast<double>(times.size());
        for (size_t f = 0; f < times.size(); ++f) {
            std::string fn = a.name + "/" + std::to_string(f);
            atlas.addPrepared(fn, std::move(images[i][f]));
            a.frames.push_back({fn, dur});
        }
        // Marks land on the first frame that shows the marked pose.
        for (auto& [m, t] : c.marks()) {
            // With dur 0.05 a mark at 0.12 moves to 0.15. The small subtraction keeps a mark
            // already on a frame boundary from being pushed to the next frame by rounding.
            double snapped = std::ceil(t / dur - 1e-6) * dur;
            a.marks.push_back({m, std::min(snapped, c.length())});
        }
        atlas.addAnim(std::move(a));
    }
}

}  // namespace vt::art
