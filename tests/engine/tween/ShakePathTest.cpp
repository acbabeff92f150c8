// Shakes and paths: a shake stays within its strength, changes direction the usual way, is
// repeatable per seed and returns exactly to where it began; a path starts where the object is,
// passes through every waypoint and keeps an even speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/tween/Tween.h"

namespace vt {
namespace {

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

struct ShakeCase {
  Vec3 strength;
  int vibrato;
  float randomness;
  bool fadeOut;
  float duration;
};

TEST(Shake, StaysWithinStrengthAndEndsExactlyAtTheOrigin) {
  const ShakeCase cases[] = {
      {{2, 1, 0}, 10, 90, true, 1.0f},
      {{6, 6, 0}, 70, 180, true, 0.5f},  // the HUD's icon shake
      {{0.5f, 0.5f, 0.5f}, 20, 45, false, 0.75f},
      {{3, 3, 0}, 5, 0, false, 2.0f},
  };
  std::uint32_t seed = 1;
  for (const ShakeCase& c : cases) {
    TweenManager mgr;
    mgr.SetSeed(seed++);
    const Vec3 origin{10, -4, 1};
    Vec3 pos = origin;
    TweenHandle h = mgr.ShakePosition([&] { return pos; }, [&](Vec3 p) { pos = p; }, c.duration, c.strength,
                                      c.vibrato, c.randomness, c.fadeOut);
    Vec3 reach{};
    while (h.IsActive()) {
      mgr.Update(1.0f / 120.0f, 1.0f / 120.0f);
      const Vec3 d = pos - origin;
      reach = {std::max(reach.x, std::fabs(d.x)), std::max(reach.y, std::fabs(d.y)), std::max(reach.z, std::fabs(d.z))};
    }
    EXPECT_LE(reach.x, c.strength.x + 1e-4f);
    EXPECT_LE(reach.y, c.strength.y + 1e-4f);
    EXPECT_LE(reach.z, c.strength.z + 1e-4f);
    EXPECT_GT(reach.x + reach.y, 0.3f * (c.strength.x + c.strength.y)) << "it actually shook";
    EXPECT_EQ(pos, origin);
  }
}

TEST(Shake, EachStepHeadsBackWithinTheRandomnessAndFadesLinearly) {
  // 10 changes a second for 1 s: ten steps; sample the offset at the end of each step.
  auto offsets = [](float randomness, bool fadeOut) {
    TweenManager mgr;
    mgr.SetSeed(7);
    Vec2 pos{0, 0};
    mgr.ShakePosition([&] { return pos; }, [&](Vec2 p) { pos = p; }, 1.0f, 1.0f, 10, randomness, fadeOut)
        .SetEase(Ease::Linear);
    std::vector<Vec2> out;
    for (int k = 0; k < 10; ++k) {
      mgr.Update(0.1f, 0.1f);
      out.push_back(pos);
    }
    return out;
  };

  const std::vector<Vec2> straight = offsets(0, false);
  for (int k = 1; k < 9; ++k) {
    EXPECT_NEAR(straight[k].Length(), 1.0f, 1e-3f) << k;
    EXPECT_NEAR(straight[k].x, -straight[k - 1].x, 1e-3f) << "no randomness: straight back, step " << k;
    EXPECT_NEAR(straight[k].y, -straight[k - 1].y, 1e-3f) << k;
  }
  EXPECT_EQ(straight[9], (Vec2{0, 0}));

  const std::vector<Vec2> fading = offsets(90, true);
  for (int k = 1; k < 9; ++k) {
    EXPECT_NEAR(fading[k].Length(), 1.0f - k / 9.0f, 2e-3f) << "linear fade, step " << k;
    // Within 90 degrees of the opposite of the previous heading.
    EXPECT_GE(Dot(fading[k], -1.0f * fading[k - 1]), -1e-4f) << k;
  }
}

TEST(Shake, IsRepeatablePerSeed) {
  auto trajectory = [](std::uint32_t seed) {
    TweenManager mgr;
    mgr.SetSeed(seed);
    Vec3 pos{};
    mgr.ShakePosition([&] { return pos; }, [&](Vec3 p) { pos = p; }, 0.5f, Vec3{1, 1, 0}, 30, 90);
    std::vector<float> xs;
    for (int k = 0; k < 30; ++k) {
      mgr.Update(1.0f / 60.0f, 1.0f / 60.0f);
      xs.push_back(pos.x);
    }
    return xs;
  };
  EXPECT_EQ(trajectory(42), trajectory(42));
  EXPECT_NE(trajectory(42), trajectory(43));
}

class Path : public ::testing::Test {
 protected:
  TweenHandle Follow(const std::vector<Vec3>& points, float duration, PathType type) {
    return mgr.PathTween([this] { return pos; }, [this](Vec3 p) { pos = p; }, points, duration, type)
        .SetEase(Ease::Linear);
  }
  TweenManager mgr;
  Vec3 pos{};
};

TEST_F(Path, LinearPassesEachWaypointAtItsShareOfTheLength) {
  pos = {-5, -5, 0};
  TweenHandle h = Follow({{3, 0, 0}, {3, 4, 0}, {0, 4, 0}}, 9.0f, PathType::Linear);
  pos = {1, 0, 0};  // where the object is when the tween starts: legs of 2, 4 and 3
  auto runTo = [&](float t) {
    while (h.Elapsed() < t - 1e-6f && h.IsActive()) mgr.Update(0.25f, 0.25f);
  };
  runTo(1);
  EXPECT_NEAR(pos.x, 2, 1e-4f);
  runTo(2);
  EXPECT_NEAR(pos.x, 3, 1e-4f);
  EXPECT_NEAR(pos.y, 0, 1e-4f);
  runTo(4);
  EXPECT_NEAR(pos.x, 3, 1e-4f);
  EXPECT_NEAR(pos.y, 2, 1e-4f);
  runTo(6);
  EXPECT_NEAR(pos.x, 3, 1e-4f);
  EXPECT_NEAR(pos.y, 4, 1e-4f);
  runTo(10);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(pos, (Vec3{0, 4, 0}));
}

TEST_F(Path, CatmullRomGoesThroughEveryWaypointAtAnEvenSpeed) {
  const std::vector<Vec3> points = {{2, 2, 0}, {4, 0, 0}, {6, 2, 0}, {9, 2, 0}};
  TweenHandle h = Follow(points, 4.0f, PathType::CatmullRom);
  std::vector<float> nearest(points.size(), 1e9f);
  std::vector<float> stepLengths;
  Vec3 last = pos;
  while (h.IsActive()) {
    mgr.Update(1.0f / 256.0f, 1.0f / 256.0f);
    for (std::size_t k = 0; k < points.size(); ++k) nearest[k] = std::min(nearest[k], (pos - points[k]).Length());
    stepLengths.push_back((pos - last).Length());
    last = pos;
  }
  for (std::size_t k = 0; k < points.size(); ++k) EXPECT_LT(nearest[k], 0.02f) << "waypoint " << k;
  EXPECT_EQ(pos, points.back());
  // Curved, not the straight legs: it leaves the polyline between waypoints.
  const auto [lo, hi] = std::minmax_element(stepLengths.begin(), stepLengths.end() - 1);
  EXPECT_GT(*lo, 0.0f);
  EXPECT_LT(*hi / *lo, 1.15f) << "speed along the path stays even";
}

TEST_F(Path, SpeedBasedAndFlatPaths) {
  // Length 10 at 5 units per second: 2 s.
  TweenHandle h = Follow({{6, 8, 0}}, 5.0f, PathType::Linear).SetSpeedBased();
  mgr.Update(1.0f, 1.0f);
  EXPECT_NEAR(pos.x, 3, 1e-4f);
  EXPECT_NEAR(pos.y, 4, 1e-4f);
  mgr.Update(1.0f, 1.0f);
  EXPECT_FALSE(h.IsActive());

  // A 2D position ignores the waypoints' z.
  Vec2 flat{0, 0};
  mgr.PathTween([&] { return flat; }, [&](Vec2 p) { flat = p; }, {{0, 2, 50}, {2, 2, -50}}, 1.0f,
                PathType::CatmullRom)
      .SetEase(Ease::InOutCubic);
  mgr.Update(2.0f, 2.0f);
  EXPECT_EQ(flat, (Vec2{2, 2}));

  // No waypoints: holds still and completes.
  pos = {1, 1, 1};
  int completes = 0;
  Follow({}, 0.5f, PathType::CatmullRom).OnComplete([&] { ++completes; });
  mgr.Update(1.0f, 1.0f);
  EXPECT_EQ(pos, (Vec3{1, 1, 1}));
  EXPECT_EQ(completes, 1);
}

}  // namespace
}  // namespace vt
