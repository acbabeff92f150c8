// The clock, the fixed-step accumulator and the random rules.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace vt;

namespace {
// Measures both clocks of a frame: how many fixed steps ran, and how much scaled time the updates
// were given.
struct StepCounter : Component {
  int steps = 0;
  float scaledSum = 0;
  void FixedUpdate() override { ++steps; }
  void Update() override { scaledSum += Time::deltaTime(); }
};
}  // namespace

TEST(FrameOrderTest, TimeScaleZeroStopsStepsAndScaledTime) {
  // Time is shared by the whole program and these tests change its scale and fixed step, so each
  // clock test resets it before relying on the defaults.
  Time::Reset();
  Scene s;
  FrameLoop loop(s);
  auto* c = s.CreateGameObject("c")->AddComponent<StepCounter>();
  int physicsSteps = 0;
  loop.Hooks().physicsStep = [&](float step) {
    EXPECT_GT(step, 0);
    ++physicsSteps;
  };
  Time::SetTimeScale(0);
  // 100 frames are 1.67 s of real time. Only the unscaled clock may show them.
  for (int i = 0; i < 100; ++i) loop.RunFrame(1.0f / 60);
  EXPECT_EQ(c->steps, 0);
  EXPECT_EQ(physicsSteps, 0);
  EXPECT_FLOAT_EQ(c->scaledSum, 0);
  EXPECT_NEAR(Time::unscaledTime(), 100.0f / 60, 1e-4);
  Time::SetTimeScale(1);
  for (int i = 0; i < 60; ++i) loop.RunFrame(1.0f / 60);
  // The exact count also proves that the frozen time was not saved up: 1.67 s owed to the
  // accumulator would add about 83 steps.
  EXPECT_EQ(c->steps, 50);  // 1 s at 0.02 s per step
}

TEST(FrameOrderTest, HalvedFixedStepDoublesStepsPerGameSecond) {
  Time::Reset();
  Scene s;
  FrameLoop loop(s);
  auto* c = s.CreateGameObject("c")->AddComponent<StepCounter>();
  Time::SetTimeScale(0.5f);
  // 120 frames at half speed make 1 s of game time, and a step of 0.01 s fits into it 100 times.
  // The margin of one step allows for rounding in the accumulator.
  Time::SetFixedDeltaTime(Time::kDefaultFixedDeltaTime * 0.5f);
  const float start = Time::time();
  for (int i = 0; i < 120; ++i) loop.RunFrame(1.0f / 60);
  const float gameSeconds = Time::time() - start;
  EXPECT_NEAR(gameSeconds, 1.0f, 1e-3);
  EXPECT_NEAR(c->steps, 100, 1);  // twice the 50 steps of a game second at the normal step
}

TEST(FrameOrderTest, ZeroOrNegativeFixedStepIsRefused) {
  Time::Reset();
  // A refused value leaves the current step in place, here the default. A step of zero would never
  // use up the accumulated time.
  Time::SetFixedDeltaTime(0);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), Time::kDefaultFixedDeltaTime);
  Time::SetFixedDeltaTime(-1);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), Time::kDefaultFixedDeltaTime);
}

TEST(FrameOrderTest, UpdateSeesFixedStepsOfTheSameFrameFirst) {
  Time::Reset();
  Scene s;
  FrameLoop loop(s);
  std::vector<std::string> order;
  struct Rec : Component {
    std::vector<std::string>* o;
    explicit Rec(std::vector<std::string>* x) : o(x) {}
    void FixedUpdate() override { o->push_back("fixed"); }
    void Update() override { o->push_back("update"); }
    void LateUpdate() override { o->push_back("late"); }
  };
  s.CreateGameObject("r")->AddComponent<Rec>(&order);
  loop.Hooks().physicsStep = [&](float) { order.push_back("physics"); };
  loop.Hooks().physicsCallbacks = [&] { order.push_back("callbacks"); };
  loop.Hooks().tweens = [&](float, float) { order.push_back("tweens"); };
  loop.Hooks().animators = [&](float, float) { order.push_back("animators"); };
  loop.Hooks().particles = [&](float, float) { order.push_back("particles"); };
  // The frame is exactly one default fixed step long, so the fixed part appears once in the list.
  // A longer frame could repeat it before "update".
  loop.RunFrame(0.02f);
  EXPECT_EQ(order, (std::vector<std::string>{"fixed", "physics", "callbacks", "update", "tweens",
                                             "animators", "particles", "late"}));
}

// The argument types pick the overload: ints leave out the upper end, floats may return it.
TEST(RandomTest, FloatRangeInclusiveIntRangeExclusiveChanceAtOrBelow) {
  Random::Seed(7);
  std::map<int, int> seen;
  for (int i = 0; i < 20000; ++i) {
    int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    ++seen[v];
    float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  // All three values must turn up, so 2 is reachable although 3 is not.
  EXPECT_EQ(seen.size(), 3u);
  // An empty int range returns its lower end.
  EXPECT_EQ(Random::Range(5, 5), 5);
  int hits = 0;
  // A roll from 0 to 99 succeeds at or below the given number, so 0 to 40 makes 41 hits. By the
  // same rule 99 cannot fail and -1 cannot succeed.
  for (int i = 0; i < 100000; ++i) hits += Random::Chance(40) ? 1 : 0;
  EXPECT_NEAR(hits / 100000.0, 0.41, 0.01);  // 41 chances in 100
  EXPECT_TRUE(Random::Chance(99));
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(Random::Chance(-1));
}

TEST(RandomTest, SameSeedSameSequence) {
  Random::Seed(42);
  int a = Random::Range(0, 1000000);
  float b = Random::Range(0.0f, 1.0f);
  Random::Seed(42);
  // The draws must repeat in the same order, int then float, because each one advances the
  // generator.
  EXPECT_EQ(Random::Range(0, 1000000), a);
  EXPECT_EQ(Random::Range(0.0f, 1.0f), b);
}
