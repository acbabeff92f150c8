// Easing curves: the stored codes must map to the right curve, every curve must start at 0 and
// end at 1 (the Flash family returns to 0), and the curve between must be the named one.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

namespace vt {
namespace {

bool IsFlashCode(int code) { return code >= 32 && code <= 35; }

Ease FromCode(int code) {
  Ease e = Ease::Linear;
  EXPECT_TRUE(EaseFromCode(code, e)) << code;
  return e;
}

TEST(EaseCodes, AcceptsExactlyTheStoredRangeInOrder) {
  for (int code = 0; code < 36; ++code) {
    Ease e = Ease::Linear;
    ASSERT_TRUE(EaseFromCode(code, e)) << code;
    EXPECT_EQ(EaseCode(e), code);
  }
  // The codes tuning records actually use.
  EXPECT_EQ(FromCode(1), Ease::Linear);
  EXPECT_EQ(FromCode(8), Ease::InCubic);
  EXPECT_EQ(FromCode(9), Ease::OutCubic);
  EXPECT_EQ(FromCode(10), Ease::InOutCubic);
  EXPECT_EQ(FromCode(11), Ease::InQuart);
  EXPECT_EQ(FromCode(12), Ease::OutQuart);
  EXPECT_EQ(FromCode(17), Ease::InExpo);
  EXPECT_EQ(FromCode(32), Ease::Flash);
  EXPECT_EQ(FromCode(35), Ease::InOutFlash);

  for (int bad : {-1, 36, 100, -1000}) {
    Ease e = Ease::OutBounce;
    EXPECT_FALSE(EaseFromCode(bad, e)) << bad;
    EXPECT_EQ(e, Ease::OutBounce) << "left untouched on failure";
  }
  EXPECT_STREQ(EaseName(Ease::InOutCubic), "InOutCubic");
  EXPECT_STREQ(EaseName(static_cast<Ease>(36)), "?");
}

TEST(EaseCurves, EveryCodeStartsAtZeroAndEndsAtOneOrZeroForFlash) {
  for (int code = 0; code < 36; ++code) {
    const Ease e = FromCode(code);
    const float end = IsFlashCode(code) ? 0.0f : 1.0f;
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 1.0f), end) << EaseName(e);
    // Out-of-range input is clamped.
    EXPECT_EQ(Evaluate(e, -3.0f), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 7.0f), end) << EaseName(e);
    // The formula itself must meet the ends, not only the pinned end points.
    EXPECT_NEAR(Evaluate(e, 1e-6f), 0.0f, 0.01f) << EaseName(e);
    EXPECT_NEAR(Evaluate(e, 1.0f - 1e-6f), end, 0.01f) << EaseName(e);
  }
}

struct Midpoint {
  int code;
  float t;
  float expected;
};

TEST(EaseCurves, MatchTheirNamedShapes) {
  const Midpoint table[] = {
      {0, 0.5f, 0.75f},  // Unset behaves like OutQuad
      {1, 0.5f, 0.5f},          {1, 0.25f, 0.25f},
      {2, 0.5f, 0.2928932f},    {3, 0.5f, 0.7071068f},   {4, 0.5f, 0.5f},      {4, 0.25f, 0.1464466f},
      {5, 0.5f, 0.25f},         {6, 0.5f, 0.75f},        {7, 0.5f, 0.5f},      {7, 0.25f, 0.125f},
      {8, 0.5f, 0.125f},        {9, 0.5f, 0.875f},       {10, 0.5f, 0.5f},     {10, 0.25f, 0.0625f},
      {11, 0.5f, 0.0625f},      {12, 0.5f, 0.9375f},     {13, 0.5f, 0.5f},     {13, 0.25f, 0.03125f},
      {14, 0.5f, 0.03125f},     {15, 0.5f, 0.96875f},    {16, 0.5f, 0.5f},     {16, 0.25f, 0.015625f},
      {17, 0.5f, 0.03125f},     {18, 0.5f, 0.96875f},    {19, 0.5f, 0.5f},     {19, 0.25f, 0.015625f},
      {20, 0.5f, 0.1339746f},   {21, 0.5f, 0.8660254f},  {22, 0.5f, 0.5f},     {22, 0.25f, 0.0669873f},
      {23, 0.5f, -0.015625f},   {24, 0.5f, 1.015625f},   {25, 0.5f, 0.5f},
      {26, 0.5f, -0.0876975f},  {27, 0.5f, 1.0876975f},  {28, 0.5f, 0.5f},
      {29, 0.5f, 0.234375f},    {30, 0.5f, 0.765625f},   {31, 0.5f, 0.5f},     {30, 0.25f, 0.47265625f},
      // Flash family, default two flashes: up to the end value by the middle, back by the end.
      {32, 0.5f, 1.0f},         {32, 0.25f, 0.5f},       {32, 0.75f, 0.5f},
      {33, 0.25f, 0.25f},       {34, 0.25f, 0.75f},      {35, 0.25f, 0.5f},    {35, 0.125f, 0.125f},
      {33, 0.75f, 0.75f},       {34, 0.75f, 0.25f},
  };
  for (const Midpoint& m : table) {
    const Ease e = FromCode(m.code);
    EXPECT_NEAR(Evaluate(e, m.t), m.expected, 1e-5f) << EaseName(e) << " at " << m.t;
  }
}

TEST(EaseCurves, InOutVariantsAreSymmetric) {
  // In-out curves are point-symmetric around (0.5, 0.5); a swapped half would break this.
  for (int code = 4; code <= 31; code += 3) {
    const Ease e = FromCode(code);
    for (float t : {0.1f, 0.2f, 0.3f, 0.4f}) {
      EXPECT_NEAR(Evaluate(e, t) + Evaluate(e, 1.0f - t), 1.0f, 1e-4f) << EaseName(e) << " at " << t;
    }
  }
}

TEST(EaseCurves, ParametersShapeBackElasticAndFlash) {
  // Back without overshoot is a plain cubic.
  EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 0.0f, 0.0f), 0.125f, 1e-6f);
  // More overshoot dips further.
  EXPECT_LT(Evaluate(Ease::InBack, 0.3f, 3.0f, 0.0f), Evaluate(Ease::InBack, 0.3f));
  // Elastic swings past the end.
  float highest = 0;
  for (int k = 1; k < 100; ++k) highest = std::max(highest, Evaluate(Ease::OutElastic, k / 100.0f));
  EXPECT_GT(highest, 1.05f);

  // Three flashes end at the end value and peak at 1/3.
  EXPECT_EQ(Evaluate(Ease::Flash, 1.0f, 3.0f, 0.0f), 1.0f);
  EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f / 3.0f, 3.0f, 0.0f), 1.0f, 1e-5f);
  EXPECT_NEAR(Evaluate(Ease::Flash, 2.0f / 3.0f, 3.0f, 0.0f), 0.0f, 1e-5f);
  // Weight 1 fades the later flashes; weight -1 builds up to the last.
  const float firstPeak = Evaluate(Ease::Flash, 0.25f, 4.0f, 1.0f);
  const float secondPeak = Evaluate(Ease::Flash, 0.75f, 4.0f, 1.0f);
  EXPECT_NEAR(firstPeak, 1.0f, 1e-5f);
  EXPECT_LT(secondPeak, firstPeak);
  EXPECT_LT(Evaluate(Ease::Flash, 0.25f, 4.0f, -1.0f), Evaluate(Ease::Flash, 0.75f, 4.0f, -1.0f));
  // Four flashes end back at the start.
  EXPECT_EQ(Evaluate(Ease::Flash, 1.0f, 4.0f, 0.0f), 0.0f);
}

}  // namespace
}  // namespace vt
