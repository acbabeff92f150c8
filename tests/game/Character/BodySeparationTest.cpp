// The push that keeps standing bodies apart: who moves, how far in one step, and when nobody does.
#include <gtest/gtest.h>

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

TEST(BodySeparation, NoStepWithoutTime) {
  std::vector<float> dx;
  SeparateBodies(std::vector<SeparationBody>{At(0), At(0)}, kGap, kStiffness, kPush, 0, dx);
  EXPECT_EQ(dx, (std::vector<float>{0, 0}));
}

}  // namespace
