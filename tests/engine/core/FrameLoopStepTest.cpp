// The fixed steps across changes of the time scale, the step following the scale the way a bullet
// time sets it: a rest left over from before a standstill never drains in a burst of tiny steps,
// and the steps keep pace with the scaled time whatever the scale did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace vt;

namespace {
constexpr float kDt = 1.0f / 60;
// The scale and its step together, as the bullet time sets them (the step floored like the game's).
void SetScale(float s) {
  Time::SetTimeScale(s);
  if (s > 0) Time::SetFixedDeltaTime(std::max(Time::kDefaultFixedDeltaTime * s, Time::kMinFixedDeltaTime));
}
}  // namespace

TEST(FrameLoopStepTest, LeavingAStandstillRunsAHandfulOfStepsPerFrame) {
  struct Case {
    const char* name;
    float restFrames;  // frames at scale 1 before the standstill, leaving a rest in the accumulator
    float firstScale;  // the scale of the first frames out of the standstill
  } cases[] = {
      {"tiny scale at the step's floor", 1, 1e-4f},
      {"scale just above the floor", 1, 6e-4f},
      {"larger rest, small scale", 5, 2e-3f},
      {"half speed", 7, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Time::Reset();
    Scene scene;
    FrameLoop loop(scene);
    SetScale(1);
    for (int i = 0; i < c.restFrames; ++i) loop.RunFrame(kDt);
    SetScale(0);
    for (int i = 0; i < 3; ++i) loop.RunFrame(kDt);
    EXPECT_EQ(loop.StepsLastFrame(), 0);
    // Out of the standstill the way the bullet time's end tween goes: a few frames per scale.
    for (float s = c.firstScale; s < 1; s = std::min(1.0f, s * 4)) {
      SetScale(s);
      for (int i = 0; i < 3; ++i) loop.RunFrame(kDt);
    }
    SetScale(1);
    for (int i = 0; i < 10; ++i) loop.RunFrame(kDt);
    EXPECT_LE(loop.MostStepsInAFrame(), 2);
  }
  Time::Reset();
}

TEST(FrameLoopStepTest, StepsKeepPaceWithTheScaledTimeAcrossScaleChanges) {
  Time::Reset();
  Scene scene;
  FrameLoop loop(scene);
  int64_t steps = 0;
  double shares = 0;  // the frames' time in steps of the scale it ran at
  const float scales[] = {1, 0.5f, 0, 0.01f, 1, 0.25f, 0, 1, 0.003f, 0.7f, 1};
  for (float s : scales) {
    SetScale(s);
    for (int i = 0; i < 17; ++i) {
      loop.RunFrame(kDt);
      steps += loop.StepsLastFrame();
      if (s > 0) shares += static_cast<double>(kDt) * s / Time::fixedDeltaTime();
    }
    EXPECT_NEAR(static_cast<double>(steps), std::floor(shares), 1.0) << "after scale " << s;
  }
  EXPECT_LE(loop.MostStepsInAFrame(), 2);
  Time::Reset();
}
