#include "engine/tween/TweenMotion.h"

#include <algorithm>
#include <cmath>

namespace vt::detail {
namespace {

constexpr int kMaxShakeSteps = 10000;

Vec3 Mix(Vec3 a, Vec3 b, float t) {
  // Exact at both ends, unlike a + (b - a) * t.
  return a * (1.0f - t) + b * t;
}

Vec3 PathPoint(const TweenRecord& r, int seg, float u) {
  const std::vector<Vec3>& p = r.points;
  if (u <= 0.0f) return p[seg];
  if (u >= 1.0f) return p[seg + 1];
  if (r.pathType == PathType::Linear) return Mix(p[seg], p[seg + 1], u);
  // Uniform Catmull-Rom; the missing neighbours at the ends are mirrored so the curve leaves the
  // start and arrives at the end heading along the first and last legs.
  const int last = static_cast<int>(p.size()) - 1;
  const Vec3 p1 = p[seg];
  const Vec3 p2 = p[seg + 1];
  const Vec3 p0 = seg > 0 ? p[seg - 1] : p1 * 2.0f - p2;
  const Vec3 p3 = seg + 2 <= last ? p[seg + 2] : p2 * 2.0f - p1;
  const float u2 = u * u;
  const float u3 = u2 * u;
  return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
         0.5f;
}

// Samples per segment of the arc-length table. Four per unit of resolution keeps the speed along a
// curve within about a percent of even at the default resolution.
int SamplesPerSegment(const TweenRecord& r) {
  return r.pathType == PathType::Linear ? 1 : 4 * std::max(1, r.resolution);
}

void Store(const TweenRecord& r, Vec3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  if (r.dims > 2) out[2] = v.z;
}

}  // namespace

void BuildShake(TweenRecord& r, TweenRandom& rng) {
  const float steps = std::floor(static_cast<float>(r.vibrato) * std::max(0.0f, r.duration));
  const int n = std::clamp(static_cast<int>(std::min(steps, static_cast<float>(kMaxShakeSteps))), 2, kMaxShakeSteps);
  const float spread = std::clamp(r.randomness, 0.0f, 180.0f);
  const Vec3 strength{r.to[0], r.to[1], r.to[2]};
  r.points.resize(static_cast<std::size_t>(n));
  float angle = rng.Range(0.0f, 360.0f);
  for (int k = 0; k < n - 1; ++k) {
    // Each step heads roughly back the way the last one came, within the spread.
    if (k > 0) angle = std::fmod(angle + 180.0f + rng.Range(-spread, spread), 360.0f);
    const float scale = r.fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(n - 1) : 1.0f;
    const float rad = angle * kDeg2Rad;
    Vec3 offset{std::cos(rad) * strength.x * scale, std::sin(rad) * strength.y * scale, 0.0f};
    if (strength.z != 0.0f) offset.z = rng.Range(-1.0f, 1.0f) * strength.z * scale;
    r.points[static_cast<std::size_t>(k)] = offset;
  }
  r.points.back() = Vec3{};
}

void SampleShake(const TweenRecord& r, float f, float* out) {
  const int n = static_cast<int>(r.points.size());
  Vec3 offset{};
  if (n > 0) {
    const float x = std::clamp(f, 0.0f, 1.0f) * static_cast<float>(n);
    const int k = std::min(n - 1, static_cast<int>(x));
    const float u = x - static_cast<float>(k);
    const Vec3 prev = k == 0 ? Vec3{} : r.points[static_cast<std::size_t>(k - 1)];
    offset = Mix(prev, r.points[static_cast<std::size_t>(k)], r.Eased(u));
  }
  out[0] = r.from[0] + offset.x;
  out[1] = r.from[1] + offset.y;
  if (r.dims > 2) out[2] = r.from[2] + offset.z;
}

void BuildPath(TweenRecord& r) {
  const int segs = static_cast<int>(r.points.size()) - 1;
  r.table.clear();
  r.table.push_back(0.0f);
  r.pathLength = 0;
  if (segs <= 0) return;
  const int res = SamplesPerSegment(r);
  r.table.resize(static_cast<std::size_t>(segs * res + 1));
  Vec3 prev = r.points[0];
  float total = 0;
  for (int s = 0; s < segs; ++s) {
    for (int j = 1; j <= res; ++j) {
      const Vec3 p = PathPoint(r, s, static_cast<float>(j) / static_cast<float>(res));
      total += (p - prev).Length();
      r.table[static_cast<std::size_t>(s * res + j)] = total;
      prev = p;
    }
  }
  r.pathLength = total;
}

void SamplePath(const TweenRecord& r, float progress, float* out) {
  const int segs = static_cast<int>(r.points.size()) - 1;
  if (segs <= 0) {
    Store(r, r.points.empty() ? Vec3{} : r.points[0], out);
    return;
  }
  if (progress >= 1.0f) {
    Store(r, r.points.back(), out);
    return;
  }
  if (progress <= 0.0f || r.pathLength <= 0.0f) {
    Store(r, r.points[0], out);
    return;
  }
  const int res = SamplesPerSegment(r);
  const float s = progress * r.pathLength;
  // First sample past s; the point lies between the sample before it and it.
  const auto it = std::upper_bound(r.table.begin(), r.table.end(), s);
  const int hi = std::clamp(static_cast<int>(it - r.table.begin()), 1, static_cast<int>(r.table.size()) - 1);
  const int lo = hi - 1;
  const float len = r.table[static_cast<std::size_t>(hi)] - r.table[static_cast<std::size_t>(lo)];
  const float frac = len > 0.0f ? std::clamp((s - r.table[static_cast<std::size_t>(lo)]) / len, 0.0f, 1.0f) : 0.0f;
  const int seg = lo / res;
  const float u = (static_cast<float>(lo % res) + frac) / static_cast<float>(res);
  Store(r, PathPoint(r, seg, u), out);
}

}  // namespace vt::detail
