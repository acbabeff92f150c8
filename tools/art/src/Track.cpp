/*
 * Stores keyframes in time order and interpolates between them. The insertion keeps keys_ sorted,
 * and sampling relies on that order for its binary search, its end checks and its spline
 * neighbours. A sample first maps the time to a segment between two keys, then to a fraction u of
 * that segment. The ease of the segment's first key then decides between a hold, an eased blend
 * and a spline.
 */
#include "Track.h"

#include <algorithm>
#include <cmath>

namespace vt::art {

void Track::add(double t, std::vector<double> v, Ease ease) {
    Key k{t, std::move(v), ease};
    // upper_bound lands after equal times, so keys sharing a time stay in the order they were
    // added.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](double x, const Key& kk) { return x < kk.t; });
    keys_.insert(it, std::move(k));
}

namespace {
double catmull(double p0, double p1, double p2, double p3, double u) {
    // The curve passes through p1 at u = 0 and p2 at u = 1; p0 and p3 affect just the slopes
    // there.
    const double u2 = u * u, u3 = u2 * u;
    return 0.5 * (2 * p1 + (-p0 + p2) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u2 + (-p0 + 3 * p1 - 3 * p2 + p3) * u3);
}
}  // namespace

std::vector<double> Track::sample(double t, bool loop, double length) const {
    if (keys_.empty()) return {};
    const size_t n = keys_.size();
    if (n == 1) return keys_[0].v;
    if (loop && length > 0) {
        // fmod keeps the sign of t: with length 1, -0.25 stays -0.25 and the next line lifts it to
        // 0.75.
        t = std::fmod(t, length);
        if (t < 0) t += length;
    }
    // Find the segment [a, b] holding t; with looping the last key wraps to the first.
    long ia, ib;
    double ta, tb;
    if (!loop) {
        if (t <= keys_.front().t) return keys_.front().v;
        if (t >= keys_.back().t) return keys_.back().v;
        // The two returns above leave t strictly inside the keys, so ib lies in 1..n-1 and ia is
        // valid.
        ib = static_cast<long>(std::upper_bound(keys_.begin(), keys_.end(), t, [](double x, const Key& k) { return x < k.t; }) -
                               keys_.begin());
        ia = ib - 1;
        ta = keys_[ia].t;
        tb = keys_[ib].t;
    } else {
        ib = static_cast<long>(std::upper_bound(keys_.begin(), keys_.end(), t, [](double x, const Key& k) { return x < k.t; }) -
                               keys_.begin());
        ia = ib - 1;
        if (ia < 0) {  // before the first key: segment from the last key of the previous cycle
            ia = static_cast<long>(n) - 1;
            ib = 0;
            // With keys at 0.2 and 0.8, length 1 and t = 0.1, the segment runs from -0.2 to 0.2
            // and u is 0.75.
            ta = keys_[ia].t - length;
            tb = keys_[0].t;
        } else if (ib >= static_cast<long>(n)) {
            ib = 0;
            ta = keys_[ia].t;
            tb = keys_[0].t + length;
        } else {
            ta = keys_[ia].t;
            tb = keys_[ib].t;
        }
    }
    // Two keys at the same time would divide by zero; u = 1 picks the later one.
    const double u = tb > ta ? std::clamp((t - ta) / (tb - ta), 0.0, 1.0) : 1.0;
    const Key& A = keys_[ia];
    const Key& B = keys_[ib];
    // The first key sets the number of values, and the loops below read the other keys at the same
    // indices, so a track's keys need equal sizes.
    std::vector<double> out(A.v.size());
    if (A.ease == Ease::Step) return A.v;
    if (A.ease != Ease::Spline) {
        const double e = applyEase(A.ease, u);
        for (size_t c = 0; c < out.size(); ++c) out[c] = A.v[c] + (B.v[c] - A.v[c]) * e;
        return out;
    }
    // Spline neighbours: clamp at the ends, wrap when looping.
    auto idx = [&](long i) -> const Key& {
        // The remainder of a negative number is negative in C++, so n is added before the second
        // one: -1 with 3 keys gives 2.
        if (loop) return keys_[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))];
        return keys_[static_cast<size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
    };
    const long base = ia;
    const Key& P0 = idx(base - 1);
    const Key& P3 = idx(base + 2);
    // Keys that are not themselves splines act as fixed ends, so eased holds don't overshoot.
    for (size_t c = 0; c < out.size(); ++c) {
        double p0 = P0.ease == Ease::Spline || loop ? P0.v[c] : A.v[c];
        double p3 = B.ease == Ease::Spline ? P3.v[c] : B.v[c];
        if (!loop && base == 0) p0 = A.v[c];
        if (!loop && base + 1 == static_cast<long>(n) - 1) p3 = B.v[c];
        out[c] = catmull(p0, A.v[c], B.v[c], p3, u);
    }
    return out;
}

}  // namespace vt::art
