// Routines: each wait resumes when it should, and routines stop with their object.
#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace vt;

namespace {
// Drives a scene by hand, one 1/60 s frame at a time, and checks at which frame a suspended
// routine resumes or that it no longer does. Routines are started on a bare component and belong
// to it, so the stop tests act on its object. They report through pointers into the running test,
// whose targets must outlive the last frame that can resume them. The global clock is reset before
// each test, because it is shared state.
struct Host : Component {};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  Scene scene;
  // Members are built in declaration order, so the scene has to stay above the loop and the host
  // that are made from it.
  FrameLoop loop{scene};
  Host* host = scene.CreateGameObject("host")->AddComponent<Host>();
  int64_t stepAtResume = -1;
};

Routine CountSteps(int n, int64_t* out) {
  co_await WaitFixedSteps(n);
  *out = Time::fixedStepCount();
}
Routine Mark(int* v, float seconds, bool realtime) {
  if (realtime) co_await WaitRealtime(seconds);
  else co_await WaitSeconds(seconds);
  *v = 1;
}
Routine Frames(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame();
  }
}
Routine Inner(std::vector<int>* o) {
  o->push_back(2);
  co_await NextFrame();
  o->push_back(3);
}
Routine Outer(std::vector<int>* o) {
  o->push_back(1);
  co_await Inner(o);
  o->push_back(4);
}
}  // namespace

TEST_F(RoutineTest, FixedStepWaitResumesAfterExactlyNSteps) {
  for (int n : {1, 3, 8}) {
    int64_t start = Time::fixedStepCount();
    host->StartCoroutine(CountSteps(n, &stepAtResume));
    // 40 frames are about 0.67 s of game time, which must hold at least the 8 fixed steps of the
    // longest case.
    for (int i = 0; i < 40; ++i) loop.RunFrame(1.0f / 60);
    EXPECT_EQ(stepAtResume - start, n) << "n=" << n;
  }
}

TEST_F(RoutineTest, ScaledWaitStopsAtTimeScaleZeroRealtimeGoesOn) {
  int scaled = 0, real = 0;
  host->StartCoroutine(Mark(&scaled, 0.1f, false));
  host->StartCoroutine(Mark(&real, 0.1f, true));
  Time::SetTimeScale(0);
  // Twelve frames are 0.2 s of real time, past the 0.1 s wait, while scaled time gains nothing.
  for (int i = 0; i < 12; ++i) loop.RunFrame(1.0f / 60);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(real, 1);
  Time::SetTimeScale(1);
  for (int i = 0; i < 5; ++i) loop.RunFrame(1.0f / 60);
  EXPECT_EQ(scaled, 0);
  loop.RunFrame(1.0f / 60);  // the sixth frame of game time reaches 0.1 s
  EXPECT_EQ(scaled, 1);
}

TEST_F(RoutineTest, RunsAtOnceToFirstWaitThenOncePerFrame) {
  int counter = 0;
  host->StartCoroutine(Frames(&counter));
  EXPECT_EQ(counter, 1);
  loop.RunFrame(1.0f / 60);
  loop.RunFrame(1.0f / 60);
  EXPECT_EQ(counter, 3);
}

TEST_F(RoutineTest, StopsWhenObjectDeactivatedOrDestroyedOrByHandle) {
  int a = 0, b = 0, c = 0;
  host->StartCoroutine(Frames(&a));
  GameObject* other = scene.CreateGameObject("other");
  auto* h2 = other->AddComponent<Host>();
  h2->StartCoroutine(Frames(&b));
  RoutineHandle hc = host->StartCoroutine(Frames(&c));
  host->gameObject().SetActive(false);
  scene.Destroy(other);
  loop.RunFrame(1.0f / 60);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_FALSE(host->IsCoroutineRunning(hc));
  // Active again for the next start; the final count of 0 also shows that reactivation revives
  // neither stopped routine.
  host->gameObject().SetActive(true);
  int d = 0;
  RoutineHandle hd = host->StartCoroutine(Frames(&d));
  host->StopCoroutine(hd);
  loop.RunFrame(1.0f / 60);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(scene.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst) {
  std::vector<int> order;
  host->StartCoroutine(Outer(&order));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  loop.RunFrame(1.0f / 60);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(RoutineTest, WaitUntilAndStopFromInside) {
  bool flag = false;
  int resumed = 0;
  // State comes in as parameters, which a coroutine copies into its frame; captures would stay in
  // the lambda object.
  auto r = [](bool* f, int* n) -> Routine {
    co_await WaitUntil([f] { return *f; });
    ++*n;
  };
  host->StartCoroutine(r(&flag, &resumed));
  loop.RunFrame(1.0f / 60);
  EXPECT_EQ(resumed, 0);
  flag = true;
  loop.RunFrame(1.0f / 60);
  EXPECT_EQ(resumed, 1);

  // A routine that deactivates its own object is stopped without crashing.
  auto self = [](Host* h, int* n) -> Routine {
    co_await NextFrame();
    h->gameObject().SetActive(false);
    ++*n;
    co_await NextFrame();
    ++*n;
  };
  int steps = 0;
  host->StartCoroutine(self(host, &steps));
  for (int i = 0; i < 4; ++i) loop.RunFrame(1.0f / 60);
  EXPECT_EQ(steps, 1);
}
