// The push that keeps standing bodies apart: who moves, how far in one step, and when nobody does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "game/Character/BodySeparation.h"

namespace {

constexpr float kGap = 0.2f, kStiffness = 8.0f, kPush = 5.0f, kDt = 0.02f;  // at most 0.1 a step

SeparationBody At(float x, bool movable = true, float halfWidth = 0.5f, float bottom = 0, float top = 2, float vx = 0) {
  return {x, bottom, top, halfWidth, vx, movable};
}

struct Case {
  const char* what;
  std::vector<SeparationBody> bodies;
  std::vector<float> dx;
};

TEST(BodySeparation, MovesOnlyTheMovableAndOnlyWhileTheyOverlap) {
  const std::vector<Case> cases = {
      {"two level bodies part, the first to the left", {At(3), At(3)}, {-0.1f, 0.1f}},
      {"a shallow overlap opens by its spring, not the cap", {At(0), At(1.1f)}, {-0.016f, 0.016f}},
      {"a deep overlap is capped at the push speed", {At(0), At(0.2f)}, {-0.1f, 0.1f}},
      {"the knight stays, the enemy steps off it", {At(0, false, 0.55f), At(0.5f)}, {0, 0.1f}},
      {"an enemy on the knight's left steps left", {At(0, false, 0.55f), At(-0.5f)}, {0, -0.1f}},
      {"two fixed bodies: nothing", {At(0, false), At(0.1f, false)}, {0, 0}},
      {"the gap kept: nothing", {At(0), At(1.2f)}, {0, 0}},
      {"far apart: nothing", {At(-4), At(4)}, {0, 0}},
      {"one above the other (a soul over a wolf): nothing", {At(0, true, 0.5f, 0, 1.3f), At(0, true, 0.35f, 1.3f, 2.0f)}, {0, 0}},
      {"heights that overlap a little still part", {At(0, true, 0.5f, 0, 1.3f), At(0, true, 0.5f, 1.2f, 2.0f)}, {-0.1f, 0.1f}},
      {"the middle of a tight row of three is held by both sides", {At(-0.2f), At(0), At(0.2f)}, {-0.1f, 0, 0.1f}},
      {"a walk into the push is taken back", {At(0, false, 0.55f), At(0.5f, true, 0.5f, 0, 2, -5.8f)}, {0, 0.1f + 5.8f * kDt}},
      {"a walk away from the push is kept", {At(0, false, 0.55f), At(0.5f, true, 0.5f, 0, 2, 3.0f)}, {0, 0.1f}},
  };
  for (const Case& c : cases) {
    std::vector<float> dx;
    SeparateBodies(c.bodies, kGap, kStiffness, kPush, kDt, dx);
    ASSERT_EQ(dx.size(), c.dx.size()) << c.what;
    for (size_t i = 0; i < dx.size(); ++i) EXPECT_NEAR(dx[i], c.dx[i], 1e-4f) << c.what << ", body " << i;
  }
}

TEST(BodySeparation, AStackSpreadsIntoARowAtTheGapAndStaysThere) {
  std::vector<SeparationBody> bodies(6, At(0));
  std::vector<float> dx;
  for (int step = 0; step < 600; ++step) {
    SeparateBodies(bodies, kGap, kStiffness, kPush, kDt, dx);
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i].x += dx[i];
  }
  // Once settled nobody moves, and each neighbour is a width and (all but) the gap away.
  SeparateBodies(bodies, kGap, kStiffness, kPush, kDt, dx);
  for (float d : dx) EXPECT_NEAR(d, 0, 1e-3f);
  for (size_t i = 1; i < bodies.size(); ++i) {
    EXPECT_GT(bodies[i].x, bodies[i - 1].x) << "the creation order is kept, left to right";
    EXPECT_NEAR(bodies[i].x - bodies[i - 1].x, 1.2f, 0.02f) << i;
  }
}

// Every pair, in index order: what the sweep must reproduce bit for bit, since the sums of
// pushes depend on their order and a seeded run must not change.
std::vector<float> AllPairs(const std::vector<SeparationBody>& bodies, float dt) {
  std::vector<float> dx(bodies.size(), 0.0f);
  const float maxStep = kPush * dt;
  for (size_t i = 0; i < bodies.size(); ++i)
    for (size_t j = i + 1; j < bodies.size(); ++j) {
      const SeparationBody &a = bodies[i], &b = bodies[j];
      if ((!a.movable && !b.movable) || a.top <= b.bottom || b.top <= a.bottom) continue;
      const float apart = b.x - a.x;
      const float overlap = a.halfWidth + b.halfWidth + kGap - std::fabs(apart);
      if (overlap <= 0) continue;
      const float side = apart >= 0 ? 1.0f : -1.0f;
      const float step = std::min({overlap, overlap * kStiffness * dt, maxStep});
      if (a.movable) dx[i] -= side * step;
      if (b.movable) dx[j] += side * step;
    }
  for (size_t i = 0; i < bodies.size(); ++i) {
    dx[i] = std::clamp(dx[i], -maxStep, maxStep);
    if (dx[i] * bodies[i].vx < 0) dx[i] -= bodies[i].vx * dt;
  }
  return dx;
}

TEST(BodySeparation, TheSweepGivesExactlyTheSumsOfEveryPair) {
  // Crowds packed and loose, of mixed widths and heights, with stacks at one x, pairs exactly at
  // their reach, and fixed bodies; one scratch reused throughout as the game does.
  std::mt19937 rng(7);
  SeparationScratch scratch;
  std::vector<float> dx;
  for (int round = 0; round < 400; ++round) {
    const int n = 1 + round % 60;
    const float spread = round % 3 == 0 ? 2.0f : round % 3 == 1 ? 15.0f : 60.0f;
    std::uniform_real_distribution<float> x(-spread, spread), w(0.2f, 1.5f), y(0, 3), v(-6, 6);
    std::vector<SeparationBody> bodies;
    for (int i = 0; i < n; ++i) {
      float px = x(rng);
      if (i > 0 && round % 5 == 0) px = bodies[static_cast<size_t>(i) / 2].x;  // stacked
      const float hw = w(rng), bottom = y(rng);
      if (i > 0 && round % 7 == 0)  // just inside or outside the reach of the one before
        px = bodies.back().x + bodies.back().halfWidth + hw + kGap + (i % 2 ? 1e-6f : -1e-6f);
      bodies.push_back({px, bottom, bottom + 0.5f + y(rng), hw, v(rng), i % 4 != 0});
    }
    SeparateBodies(bodies, kGap, kStiffness, kPush, kDt, dx, scratch);
    const std::vector<float> want = AllPairs(bodies, kDt);
    ASSERT_EQ(dx.size(), want.size());
    for (size_t i = 0; i < dx.size(); ++i)
      ASSERT_EQ(std::memcmp(&dx[i], &want[i], sizeof(float)), 0) << "round " << round << ", body " << i << ": "
                                                                  << dx[i] << " against " << want[i];
  }
}

TEST(BodySeparation, NoStepWithoutTime) {
  std::vector<float> dx;
  SeparateBodies(std::vector<SeparationBody>{At(0), At(0)}, kGap, kStiffness, kPush, 0, dx);
  EXPECT_EQ(dx, (std::vector<float>{0, 0}));
}

}  // namespace
