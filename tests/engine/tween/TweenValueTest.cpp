// Value tweens: where they start, how time reaches them (scaled, real, delay, loops, speed) and
// where they end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/tween/Tween.h"

namespace vt {
namespace {

// Holds the animated value next to its manager. The accessors made by FloatTo capture this, so
// they stay valid after the helper returns and for as long as the fixture lives.
class ValueTween : public ::testing::Test {
 protected:
  TweenHandle FloatTo(float end, float duration) {
    return mgr.To([this] { return value; }, [this](float v) { value = v; }, end, duration).SetEase(Ease::Linear);
  }
  // Steps of a quarter second keep the arithmetic exact.
  void Run(float seconds, bool realTime = false) {
    // Adding a half before the cast rounds to the nearest whole step: 0.75 s gives 3.5, cut to 3.
    // Less than 0.125 s would run no step at all.
    const int steps = static_cast<int>(seconds / 0.25f + 0.5f);
    for (int k = 0; k < steps; ++k) realTime ? mgr.Update(0.0f, 0.25f) : mgr.Update(0.25f, 0.25f);
  }

  TweenManager mgr;
  float value = 0;
};

TEST_F(ValueTween, RunsFromTheCurrentValueToTheEndAndThenIsGone) {
  value = 2;
  int completes = 0;
  int kills = 0;
  TweenHandle h = FloatTo(6, 1).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  EXPECT_TRUE(h.IsActive());
  EXPECT_TRUE(h.IsPlaying());
  mgr.Update(0, 0);
  EXPECT_EQ(value, 2) << "no time, no start";
  Run(0.5f);
  EXPECT_FLOAT_EQ(value, 4);
  EXPECT_FLOAT_EQ(h.Elapsed(), 0.5f);
  Run(0.5f);
  EXPECT_EQ(value, 6) << "lands exactly on the end value";
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(h.IsPlaying());
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
  // A further second after the end shows that neither callback fires again.
  Run(1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(mgr.ActiveCount(), 0u);
}

TEST_F(ValueTween, ScaledTweensStandStillAtTimeScaleZeroWhileRealTimeOnesRun) {
  float real = 0;
  TweenHandle scaled = FloatTo(1, 1);
  // SetUpdate(true) makes this tween follow the second argument of Update, the real step, instead
  // of the scaled first one.
  TweenHandle unscaled =
      mgr.To([&] { return real; }, [&](float v) { real = v; }, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  for (int k = 0; k < 2; ++k) mgr.Update(0.0f, 0.25f);
  EXPECT_EQ(value, 0);
  EXPECT_FLOAT_EQ(real, 0.5f);
  // A clock that stands still is not a pause, so the tween still counts as playing.
  EXPECT_TRUE(scaled.IsPlaying());
  // Half speed: the scaled clock gets half of the real step.
  mgr.Update(0.125f, 0.25f);
  EXPECT_FLOAT_EQ(value, 0.125f);
  EXPECT_FLOAT_EQ(real, 0.75f);
  mgr.Update(0.0f, 0.25f);
  EXPECT_FALSE(unscaled.IsActive());
  EXPECT_TRUE(scaled.IsActive());
}

TEST_F(ValueTween, DelayWaitsThenStartsFromTheValueAtThatMoment) {
  TweenHandle h = FloatTo(10, 1).SetDelay(0.5f);
  Run(0.25f);
  value = 4;  // changed by someone else during the delay
  mgr.Update(0.25f, 0.25f);
  EXPECT_EQ(value, 4) << "the delay ends exactly here; no time has been played yet";
  // The start is read when the delay ends, not when the tween is created: from 4 to 10, half way
  // is 7, while a start of 0 would give 5. Elapsed below leaves the delay out, reading 0.5
  // although 1 s has gone by.
  mgr.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(value, 7) << "starts from 4, half way to 10";
  EXPECT_FLOAT_EQ(h.Elapsed(), 0.5f);

  // Time left over from the delay is not lost.
  h.Kill();
  value = 0;
  FloatTo(1, 1).SetDelay(0.25f);
  // The delay uses 0.25 of the 0.75 s step and the remaining 0.5 s is played in the same update.
  mgr.Update(0.75f, 0.75f);
  EXPECT_FLOAT_EQ(value, 0.5f);
}

struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  // A negative number means that its absolute value is played in one single Update. Positive times
  // are fed in quarter-second steps.
  float at;        // seconds played
  float expected;  // value at that time
  bool active;     // still alive then
};

TEST_F(ValueTween, LoopsRestartOrYoyo) {
  // Under Yoyo, the first, third and further odd loops run forward and the even ones backward. At
  // 11.25 s eleven loops are done and the twelfth is a quarter of the way back, hence 0.75.
  const LoopCase cases[] = {
      {"restart, second loop", 2, LoopType::Restart, 1.25f, 0.25f, true},
      {"restart, done", 2, LoopType::Restart, 2.0f, 1.0f, false},
      {"yoyo, on the way back", 2, LoopType::Yoyo, 1.25f, 0.75f, true},
      {"yoyo, even count ends at start", 2, LoopType::Yoyo, 2.5f, 0.0f, false},
      {"yoyo, odd count ends at end", 3, LoopType::Yoyo, 3.0f, 1.0f, false},
      {"yoyo, third loop goes forward", 3, LoopType::Yoyo, 2.25f, 0.25f, true},
      {"forever restart", -1, LoopType::Restart, 10.25f, 0.25f, true},
      {"forever yoyo", -1, LoopType::Yoyo, 11.25f, 0.75f, true},
      {"one big step over several loops", 5, LoopType::Restart, -3.5f, 0.5f, true},
  };
  for (const LoopCase& c : cases) {
    TweenManager m;
    float v = 0;
    int steps = 0;
    int completes = 0;
    TweenHandle h = m.To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
                        .SetEase(Ease::Linear)
                        .SetLoops(c.loops, c.type)
                        .OnStepComplete([&] { ++steps; })
                        .OnComplete([&] { ++completes; });
    if (c.at < 0) {
      m.Update(-c.at, 0);
    } else {
      for (int k = 0; k < static_cast<int>(c.at / 0.25f + 0.5f); ++k) m.Update(0.25f, 0);
    }
    const float played = c.at < 0 ? -c.at : c.at;
    EXPECT_NEAR(v, c.expected, 1e-5f) << c.name;
    EXPECT_EQ(h.IsActive(), c.active) << c.name;
    EXPECT_EQ(completes, c.active ? 0 : 1) << c.name;
    const int loopsDone = static_cast<int>(played);
    // The end of the last loop reports OnComplete and no step, so a finite tween has at most loops
    // - 1 steps. Two loops played for 2.5 s give min(2, 1) = 1, five loops played for 3.5 s give
    // min(3, 4) = 3.
    const int expectedSteps = c.loops > 0 ? std::min(loopsDone, c.loops - 1) : loopsDone;
    EXPECT_EQ(steps, expectedSteps) << c.name;
  }
}

TEST_F(ValueTween, VectorAndColourTweensMoveEveryComponent) {
  Vec2 p2{0, 0};
  Vec3 p3{1, 2, 3};
  Color c = Color::White();
  mgr.To([&] { return p2; }, [&](Vec2 v) { p2 = v; }, Vec2{4, -8}, 1.0f).SetEase(Ease::Linear);
  mgr.To([&] { return p3; }, [&](Vec3 v) { p3 = v; }, Vec3{3, 2, 1}, 1.0f).SetEase(Ease::Linear);
  mgr.To([&] { return c; }, [&](Color v) { c = v; }, Color::Clear(), 1.0f).SetEase(Ease::Linear);
  Run(0.5f);
  // Starts and ends are chosen so that the midpoints are exact in floating point, which allows
  // comparing with plain equality.
  EXPECT_EQ(p2, (Vec2{2, -4}));
  EXPECT_EQ(p3, (Vec3{2, 2, 2}));
  EXPECT_EQ(c, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  Run(0.5f);
  EXPECT_EQ(p2, (Vec2{4, -8}));
  EXPECT_EQ(p3, (Vec3{3, 2, 1}));
  EXPECT_EQ(c, Color::Clear());
}

TEST_F(ValueTween, TakesStdFunctionGetterAndSetter) {
  // Named std::function objects are passed here instead of lambdas written in place, so To must
  // deduce the value type from them as well.
  std::function<float()> get = [this] { return value; };
  std::function<void(float)> set = [this](float v) { value = v; };
  mgr.To(get, set, 3.0f, 1.0f).SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_FLOAT_EQ(value, 1.5f);
}

TEST_F(ValueTween, DefaultEaseIsOutQuad) {
  mgr.To(&value, 1.0f, 1.0f);
  Run(0.5f);
  // The quadratic ease-out at half time is 1 - (1 - 0.5)^2 = 0.75, whereas a linear tween would
  // give 0.5.
  EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(ValueTween, SpeedBasedMoveTakesDistanceOverSpeed) {
  Vec2 pos{1, 1};
  // Distance 10 at 4 units per second: 2.5 s.
  TweenHandle h = mgr.To([&] { return pos; }, [&](Vec2 v) { pos = v; }, Vec2{7, 9}, 4.0f)
                      .SetEase(Ease::Linear)
                      .SetSpeedBased();
  // With SetSpeedBased the last argument of To is a speed. The offset (6, 8) has length 10, so
  // 1.25 s is half of the 2.5 s and reaches (4, 5).
  Run(1.25f);
  EXPECT_NEAR(pos.x, 4, 1e-5f);
  EXPECT_NEAR(pos.y, 5, 1e-5f);
  EXPECT_FLOAT_EQ(h.Duration(), 2.5f);
  Run(1.0f);
  EXPECT_TRUE(h.IsActive());
  Run(0.25f);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(pos, (Vec2{7, 9}));
}

TEST_F(ValueTween, PauseHoldsAndRestartReplaysFromTheStart) {
  value = 1;
  // Without auto-kill off, the tween would be gone once it reaches its end and Restart would have
  // nothing to replay.
  TweenHandle h = FloatTo(3, 1).SetAutoKill(false);
  Run(0.5f);
  EXPECT_FLOAT_EQ(value, 2);
  h.Pause();
  EXPECT_FALSE(h.IsPlaying());
  Run(1);
  EXPECT_FLOAT_EQ(value, 2);
  h.Play();
  // The paused second did not count, so this half second is the rest of the duration.
  Run(0.5f);
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(h.IsActive()) << "auto-kill is off";
  EXPECT_TRUE(h.IsComplete());
  // The value goes back to the stored start of 1 without an Update. Reading the start afresh would
  // have taken the current 3.
  h.Restart();
  EXPECT_EQ(value, 1) << "back to the start value at once";
  Run(0.25f);
  EXPECT_FLOAT_EQ(value, 1.5f);
  h.Kill();
  EXPECT_FALSE(h.IsActive());
}

TEST_F(ValueTween, ZeroDurationAndEdgeInputs) {
  value = 5;
  int completes = 0;
  // A duration of 0 still waits for an update with some time in it, then lands on the end and
  // completes once.
  FloatTo(1, 0).OnComplete([&] { ++completes; });
  mgr.Update(0.01f, 0.01f);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(completes, 1);

  // Negative or NaN steps are no time at all.
  TweenHandle h = FloatTo(2, 1);
  mgr.Update(-1.0f, -1.0f);
  // Once added to the elapsed time, a NaN would stay there and spoil each later value, so Elapsed
  // must still be exactly 0.
  mgr.Update(std::nanf(""), std::nanf(""));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(h.Elapsed(), 0.0f);

  // A default handle is inert.
  TweenHandle none;
  EXPECT_FALSE(none.IsActive());
  none.Kill(true);
  // Setters on an empty handle still return a handle, so a whole chain can run without a check in
  // between.
  none.SetEase(Ease::Linear).SetLoops(3).Complete();
  EXPECT_EQ(none.Elapsed(), 0.0f);
}

}  // namespace
}  // namespace vt
