/*
 * Simulates a hanging chain of points and draws it as filled ribbons. Each step predicts free
 * motion, eases the points towards the rest shape, then repeatedly restores segment lengths and
 * pushes points out of the body and the floor. Positions and velocities carry over between steps,
 * so steps must run in time order. Drawing is static and takes its points as an argument, so it
 * can work from stored points without a simulation.
 */
#include "Cloth.h"

#include <algorithm>
#include <cmath>

namespace vt::art {

void Cloth::reset(const std::vector<cairo_matrix_t>& world) {
    const cairo_matrix_t& B = world[def_->bone];
    const double base = matAngle(B) + def_->restDeg;
    p_.assign(def_->segments + 1, apply(B, def_->at));
    // The curl adds up along the chain: with base 90 and curlDeg 5 the segments point at 95, 100,
    // 105 degrees and so on.
    for (int i = 1; i <= def_->segments; ++i) p_[i] = p_[i - 1] + boneDir(base + def_->curlDeg * i) * def_->segLen;
    v_.assign(p_.size(), Vec2{});
}

// Position-based dynamics: integrate, project the constraints, derive velocities from the
// corrected positions. Stable at any stiffness, which explicit springs are not.
void Cloth::step(double dt, const std::vector<cairo_matrix_t>& world, Vec2 vel, double time) {
    const ChainDef& d = *def_;
    const cairo_matrix_t& B = world[d.bone];
    // The first step lays the chain out by itself if neither reset nor setState was called.
    if (p_.empty()) reset(world);
    if (dt < 1e-4) return;  // velocities come from position changes over dt
    const int n = d.segments;
    const double base = matAngle(B) + d.restDeg;
    const double flutter = d.flutterAmp * std::sin(time * 2 * M_PI * d.flutterHz);
    std::vector<Vec2> x = p_;
    // The anchor jumps straight to its bone; the other points follow through the constraints.
    x[0] = apply(B, d.at);
    for (int i = 1; i <= n; ++i) {
        // The air moves at -vel in the character's frame; a travelling wave adds life.
        const double s = static_cast<double>(i) / n;
        Vec2 air{-vel.x + flutter * 0.5 * std::cos(time * 5.3 - s * 2.0), -vel.y + flutter * std::sin(time * 7.0 - s * 3.0)};
        // Drag pulls the velocity towards that of the air, not towards zero, so a moving
        // character's chain trails behind.
        Vec2 acc = Vec2{0, d.gravity} + (air - v_[i]) * d.drag;
        v_[i] = v_[i] + acc * dt;
        x[i] = p_[i] + v_[i] * dt;
    }
    // The inverse takes points into the colliding bone's space, where the limits are plain x and y
    // bounds; C brings them back.
    cairo_matrix_t inv = world[d.collideBone >= 0 ? d.collideBone : d.bone];
    cairo_matrix_invert(&inv);
    const cairo_matrix_t& C = world[d.collideBone >= 0 ? d.collideBone : d.bone];
    // Shape memory: ease each point towards where its rest shape would put it.
    for (int i = 1; i <= n; ++i) {
        const double s = static_cast<double>(i) / n;
        const double stiff = d.stiffRoot + (d.stiffTip - d.stiffRoot) * s;
        // Builds on the previous point after it was eased, so a correction near the root carries
        // down the chain.
        Vec2 target = x[i - 1] + boneDir(base + d.curlDeg * i) * d.segLen;
        // The exponential keeps the fraction between 0 and 1 for any dt, so a point cannot
        // overshoot its target. Stiffness 10 over 0.05 s moves it 1 - e^-0.5, about 39% of the
        // way.
        x[i] = x[i] + (target - x[i]) * (1.0 - std::exp(-std::max(0.0, stiff) * dt));
    }
    // Fixing one segment disturbs its neighbours, so several passes are needed to bring all of
    // them close to their length.
    for (int iter = 0; iter < 6; ++iter) {
        for (int i = 1; i <= n; ++i) {
            Vec2 dv = x[i] - x[i - 1];
            double len = dv.len();
            if (len < 1e-9) continue;
            // For a segment 12 long that should be 10, this is a sixth of dv, 2 units. The first
            // segment moves only its outer end by 2; the others move each end by 1.
            Vec2 corr = dv * ((len - d.segLen) / len);
            if (i == 1) {
                x[i] = x[i] - corr;  // the anchor does not move
            } else {
                x[i] = x[i] - corr * 0.5;
                x[i - 1] = x[i - 1] + corr * 0.5;
            }
        }
        // Runs after the lengths in each pass, so the limits have the last word and a segment may
        // end slightly off its length. The floor comes after the body and wins over it.
        for (int i = 1; i <= n; ++i) {
            if (d.collideBone >= 0) {
                Vec2 local = apply(inv, x[i]);
                if (local.x > d.collideMaxX || local.y < d.collideMinY) {
                    local.x = std::min(local.x, d.collideMaxX);
                    local.y = std::max(local.y, d.collideMinY);
                    x[i] = apply(C, local);
                }
            }
            if (d.hasFloor && x[i].y > d.floorY) x[i].y = d.floorY;  // the ground
        }
    }
    // Taken from the corrected positions, so motion stopped by a constraint does not return in the
    // next step. Must come before p_ is overwritten.
    for (int i = 1; i <= n; ++i) v_[i] = (x[i] - p_[i]) * (1.0 / dt);
    v_[0] = (x[0] - p_[0]) * (1.0 / dt);
    p_ = x;
}

namespace {

// Catmull-Rom resampling of the chain so ribbons bend smoothly.
std::vector<Vec2> smooth(const std::vector<Vec2>& p, int sub) {
    std::vector<Vec2> out;
    const size_t n = p.size();
    if (n < 2) return p;
    for (size_t i = 0; i + 1 < n; ++i) {
        // The end points stand in for the neighbours they lack.
        Vec2 p0 = p[i == 0 ? 0 : i - 1], p1 = p[i], p2 = p[i + 1], p3 = p[std::min(n - 1, i + 2)];
        // Leaves out each segment's end, which the next one starts with: 5 points with sub 5 give
        // 4 * 5 + 1 = 21.
        for (int k = 0; k < sub; ++k) {
            double u = static_cast<double>(k) / sub, u2 = u * u, u3 = u2 * u;
            auto cr = [&](double a, double b, double c, double e) {
                return 0.5 * (2 * b + (-a + c) * u + (2 * a - 5 * b + 4 * c - e) * u2 + (-a + 3 * b - 3 * c + e) * u3);
            };
            out.push_back({cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    out.push_back(p.back());
    return out;
}

double profile(const std::vector<double>& w, double s) {
    if (w.size() == 1) return w[0];
    double f = s * (w.size() - 1);
    // The cap keeps s = 1 within the last pair, where u becomes 1.
    size_t i = std::min(w.size() - 2, static_cast<size_t>(f));
    double u = f - i;
    return w[i] + (w[i + 1] - w[i]) * u;
}

// Only builds the closed path; the caller fills, strokes or clips it. Needs at least two points,
// because s divides by n - 1.
void ribbon(cairo_t* cr, const std::vector<Vec2>& q, const ChainDef::Strand& st) {
    const size_t n = q.size();
    std::vector<Vec2> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        // Uses the neighbours on both sides, so the edges turn gradually at a bend.
        Vec2 t = q[std::min(n - 1, i + 1)] - q[i == 0 ? 0 : i - 1];
        double l = t.len();
        Vec2 nrm = l > 1e-9 ? Vec2{-t.y / l, t.x / l} : Vec2{1, 0};
        double s = static_cast<double>(i) / (n - 1);
        double w = profile(st.widths, s) * 0.5;
        // Zero width makes both edges meet in a point at the tip.
        if (st.pointed && i == n - 1) w = 0;
        left[i] = q[i] + nrm * (st.offset + w);
        right[i] = q[i] + nrm * (st.offset - w);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, left[0].x, left[0].y);
    for (size_t i = 1; i < n; ++i) cairo_line_to(cr, left[i].x, left[i].y);
    if (st.rounded && n > 1) {
        // bulge the free end out along the chain's last direction
        Vec2 t = q[n - 1] - q[n - 2];
        double l = t.len();
        Vec2 dir = l > 1e-9 ? t * (1.0 / l) : Vec2{0, 1};
        double w = (left[n - 1] - right[n - 1]).len() * 0.5;
        // Control points 0.9 w out push the curve 0.675 w past the end: a 10 px wide tip bulges by
        // about 3.4 px.
        Vec2 a = left[n - 1] + dir * (w * 0.9), b = right[n - 1] + dir * (w * 0.9);
        cairo_curve_to(cr, a.x, a.y, b.x, b.y, right[n - 1].x, right[n - 1].y);
    }
    for (size_t i = n; i-- > 0;) cairo_line_to(cr, right[i].x, right[i].y);
    cairo_close_path(cr);
}

}  // namespace

void Cloth::draw(cairo_t* cr, const ChainDef& def, const std::vector<Vec2>& pts) {
    if (pts.size() < 2 || def.strands.empty()) return;
    auto q = smooth(pts, 5);
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (size_t k = 0; k < def.strands.size(); ++k) {
        const auto& st = def.strands[k];
        cairo_save(cr);
        if (st.clipToFirst && k > 0) {
            // The clip lasts until the restore at the end of this strand, so it does not affect
            // the next one.
            ribbon(cr, q, def.strands[0]);
            cairo_clip(cr);
        }
        ribbon(cr, q, st);
        Color f = st.tint.apply(st.fill);
        cairo_set_source_rgba(cr, f.r, f.g, f.b, f.a);
        cairo_fill_preserve(cr);
        if (st.hasStroke) {
            Color s = st.tint.apply(st.stroke);
            cairo_set_source_rgba(cr, s.r, s.g, s.b, s.a);
            cairo_set_line_width(cr, st.strokeWidth);
            cairo_stroke(cr);
        }
        // Cairo's save and restore do not cover the current path, so it is cleared by hand.
        cairo_new_path(cr);
        cairo_restore(cr);
    }
    // Clipped strands covered the inner half of the first outline; draw it again on top.
    const auto& first = def.strands[0];
    if (first.hasStroke && def.strands.size() > 1) {
        ribbon(cr, q, first);
        Color s = first.tint.apply(first.stroke);
        cairo_set_source_rgba(cr, s.r, s.g, s.b, s.a);
        cairo_set_line_width(cr, first.strokeWidth);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace vt::art
