// Bullet time: priority, the exactly-once callback, pause, and the physics step that follows the
// time scale without ever reaching 0.
#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/StandardSystems.h"
#include "engine/tween/Tweens.h"
#include "game/Systems/TimeMgr.h"

namespace {
// Builds the three stages of a bullet time in seconds: the fall to a standstill, the hold and the
// rise back to normal. The order is its priority against a running one.
BulletTimeArgs Args(int order, float start, float hold, float end) {
  BulletTimeArgs a;
  a.enabel = true;
  a.order = order;
  a.bulletTimeStartDuration = start;
  a.bulletTimeStartEase = 1;
  a.bulletTimeZeroKeepDuration = hold;
  a.bulletTimeEndDuration = end;
  a.bulletTimeEndEase = 1;
  return a;
}

// Runs the manager on the real frame loop and counts physics steps, so a test can tell a
// standstill from slow motion.
class TimeMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vt::Time::Reset();
    vt::SetCurrentTweens(&tweens);
    TimeMgr::ResetInstance();
    mgr = scene.CreateGameObject("TimeMgr")->AddComponent<TimeMgr>();
    mgr->Init();
    vt::InstallStandardSystems(loop, &tweens);
    // The capture copies the installed hook before the assignment replaces it, so this wrapper
    // adds its checks and then runs the original step. It has to come after
    // InstallStandardSystems, or there would be no hook to wrap.
    loop.Hooks().physicsStep = [this, world = loop.Hooks().physicsStep](float step) {
      ASSERT_GT(step, 0);
      ASSERT_GT(vt::Time::timeScale(), 0);  // no step while time stands still
      ++steps;
      world(step);
    };
  }
  void TearDown() override { vt::SetCurrentTweens(nullptr); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame(1.0f / 60);
  }
  vt::TweenManager tweens;
  vt::Scene scene;
  vt::FrameLoop loop{scene};
  TimeMgr* mgr = nullptr;
  int steps = 0;
};
}  // namespace

TEST_F(TimeMgrTest, InstantFreezeHoldsRealTimeThenRampsBack) {
  int done = 0;
  BulletTimeArgs a = Args(1, 0, 0.2f, 0.1f);
  mgr->OpenBulletTime(&a, [&] { ++done; });
  // With a start duration of 0 the freeze takes effect inside the call, before any frame runs.
  EXPECT_EQ(vt::Time::timeScale(), 0);
  Frames(11);  // 0.183 s: still frozen, and no physics step ran
  EXPECT_EQ(vt::Time::timeScale(), 0);
  EXPECT_EQ(steps, 0);
  // 15 frames are 0.25 s: the 0.2 s hold is over and the 0.1 s rise is about half done, so the
  // scale lies between 0 and 1.
  Frames(4);
  EXPECT_GT(vt::Time::timeScale(), 0);
  EXPECT_LT(vt::Time::timeScale(), 1);
  EXPECT_LT(vt::Time::fixedDeltaTime(), mgr->DefaultFixedDeltaTime());
  EXPECT_NEAR(vt::Time::fixedDeltaTime(), mgr->DefaultFixedDeltaTime() * vt::Time::timeScale(), 1e-6);
  // 25 frames are 0.42 s, past the whole 0.3 s, so the scale and the step must be back at exactly
  // their defaults.
  Frames(10);
  EXPECT_EQ(vt::Time::timeScale(), 1);
  EXPECT_EQ(vt::Time::fixedDeltaTime(), mgr->DefaultFixedDeltaTime());
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(mgr->IsBulletTimeRunning());
  Frames(30);
  EXPECT_EQ(done, 1);
}

TEST_F(TimeMgrTest, LowerOrderRefusedAtOnceEqualOrHigherReplaces) {
  int strong = 0, weak = 0, equal = 0;
  // b3 has the same order as a3 but a hold of 0.05 instead of 0.3, which is how the check on the
  // current arguments tells them apart.
  BulletTimeArgs a3 = Args(3, 0.05f, 0.3f, 0.2f), a1 = Args(1, 0, 0.1f, 0.1f), b3 = Args(3, 0, 0.05f, 0.05f);
  mgr->OpenBulletTime(&a3, [&] { ++strong; });
  Frames(2);
  mgr->OpenBulletTime(&a1, [&] { ++weak; });
  EXPECT_EQ(weak, 1);    // refused: called at once
  EXPECT_EQ(strong, 0);  // still running
  mgr->OpenBulletTime(&b3, [&] { ++equal; });
  EXPECT_EQ(strong, 1);  // cut short by the newer request of equal order
  EXPECT_EQ(mgr->CurBulletTimeArgs()->bulletTimeZeroKeepDuration, 0.05f);
  Frames(20);
  EXPECT_EQ(equal, 1);
  EXPECT_EQ(strong, 1);
  EXPECT_EQ(weak, 1);
}

TEST_F(TimeMgrTest, DisabledOrMissingArgsAnswerAtOnce) {
  int n = 0;
  BulletTimeArgs off;
  mgr->OpenBulletTime(&off, [&] { ++n; });
  mgr->OpenBulletTime(nullptr, [&] { ++n; });
  // Callers may chain on the callback without checking their arguments first: it is called even
  // for null ones, and time is left alone.
  EXPECT_EQ(n, 2);
  EXPECT_EQ(vt::Time::timeScale(), 1);
}

TEST_F(TimeMgrTest, PauseCutsShortAndUnpauseRestores) {
  int done = 0;
  BulletTimeArgs a = Args(2, 0.1f, 0.2f, 0.2f);
  mgr->OpenBulletTime(&a, [&] { ++done; });
  // Four frames are 0.067 s, inside the 0.1 s fall, so the pause cuts the effect off halfway.
  Frames(4);
  mgr->Pause();
  // The fall may already have taken physics steps, so counting starts again at the pause.
  steps = 0;
  EXPECT_EQ(done, 1);
  EXPECT_EQ(vt::Time::timeScale(), 0);
  // The scale is 0, but the step goes back to its default instead of following it, since a fixed
  // step must stay above 0.
  EXPECT_EQ(vt::Time::fixedDeltaTime(), mgr->DefaultFixedDeltaTime());
  // One second is longer than the 0.5 s of the whole effect, so a surviving tween would have moved
  // the scale by now.
  Frames(60);
  EXPECT_EQ(vt::Time::timeScale(), 0);
  EXPECT_EQ(steps, 0);
  mgr->UnPause();
  // Time returns to full speed, not to the partial scale at which the pause struck.
  EXPECT_EQ(vt::Time::timeScale(), 1);
  Frames(5);
  EXPECT_EQ(done, 1);
  EXPECT_GT(steps, 0);
}

TEST_F(TimeMgrTest, HalfTimeScaleHalvesTheStepAndDoublesStepsPerGameSecond) {
  BulletTimeArgs a = Args(1, 0, 0, 10.0f);  // a slow linear rise: passes 0.5 at 5 s
  mgr->OpenBulletTime(&a);
  Frames(300);
  const float scale = vt::Time::timeScale();
  // The scale rises by 0.1 per second, so the tolerance of 0.01 allows for 0.1 s, or six frames,
  // of offset.
  EXPECT_NEAR(scale, 0.5f, 0.01f);
  EXPECT_NEAR(vt::Time::fixedDeltaTime(), mgr->DefaultFixedDeltaTime() * scale, 1e-6);
}
