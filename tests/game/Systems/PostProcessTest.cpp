// Aberration flashes: priority, exactly-once callbacks, real time, reset.
#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/StandardSystems.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/tween/Tweens.h"
#include "game/Systems/PostProcessEffectMgr.h"

namespace {
// Builds an enabled flash that starts at the given strength and falls back to 0 over the duration.
// The order is its priority against a running flash.
ChromaticAberrationEffectArgs Flash(int order, float start, float duration) {
  ChromaticAberrationEffectArgs a;
  a.enabel = true;
  a.order = order;
  a.startValue = start;
  a.duration = duration;
  a.ease = 1;
  return a;
}

// Flashes are tweens, so they move only as the frame loop advances the tween manager. The tests
// watch the result in the volume's settings.
class PostProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vt::Time::Reset();
    // The current tweens are a global pointer to a member of this fixture, so TearDown clears it
    // before the member is destroyed.
    vt::SetCurrentTweens(&tweens);
    PostProcessEffectMgr::ResetInstance();
    vt::GameObject* v = scene.CreateGameObject("Global Volume");
    // The tagged volume is built before the manager's Init, so it already exists when the manager
    // starts.
    v->SetTag("GlobalVolumeSetting");
    volume = v->AddComponent<vt::PostProcessVolume>();
    mgr = scene.CreateGameObject("PostProcessEffectMgr")->AddComponent<PostProcessEffectMgr>();
    mgr->Init();
    vt::InstallStandardSystems(loop, &tweens);
  }
  void TearDown() override { vt::SetCurrentTweens(nullptr); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame(1.0f / 60);
  }
  vt::TweenManager tweens;
  vt::Scene scene;
  vt::FrameLoop loop{scene};
  vt::PostProcessVolume* volume = nullptr;
  PostProcessEffectMgr* mgr = nullptr;
};
}  // namespace

TEST_F(PostProcessTest, HigherOrderKeepsRunningEqualOrderRestarts) {
  int a = 0, b = 0, c = 0;
  auto strong = Flash(5, 1, 0.5f), weak = Flash(1, 0.3f, 0.2f), same = Flash(5, 0.6f, 0.2f);
  mgr->OpenChromaticAberrationEffect(&strong, [&] { ++a; });
  EXPECT_FLOAT_EQ(volume->settings.chromaticAberration, 1);
  Frames(3);
  const float mid = volume->settings.chromaticAberration;
  EXPECT_LT(mid, 1);
  mgr->OpenChromaticAberrationEffect(&weak, [&] { ++b; });
  // A refused request gets its callback at once, and the running flash keeps both its value and
  // its own callback.
  EXPECT_EQ(b, 1);
  EXPECT_EQ(a, 0);
  EXPECT_FLOAT_EQ(volume->settings.chromaticAberration, mid);
  mgr->OpenChromaticAberrationEffect(&same, [&] { ++c; });
  EXPECT_EQ(a, 1);  // cut short
  EXPECT_FLOAT_EQ(volume->settings.chromaticAberration, 0.6f);
  // 20 frames are 0.33 s, past the 0.2 s of the replacement.
  Frames(20);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(volume->settings.chromaticAberration, 0);
  Frames(20);
  // By now 43 frames, or 0.72 s, have passed, beyond the first flash's planned 0.5 s. A second
  // call from its cancelled tween would raise the sum above 3.
  EXPECT_EQ(a + b + c, 3);
}

TEST_F(PostProcessTest, FlashRunsOnRealTimeAndResetClearsEverything) {
  int done = 0;
  auto f = Flash(0, 1, 0.2f);
  vt::Time::SetTimeScale(0);
  mgr->SetDepthOfFieldActive(true);
  mgr->OpenChromaticAberrationEffect(&f, [&] { ++done; });
  Frames(14);
  EXPECT_EQ(done, 1);  // 0.2 s of real time at a standstill
  auto g = Flash(0, 1, 1.0f);
  mgr->OpenChromaticAberrationEffect(&g, [&] { ++done; });
  Frames(2);
  // Only two frames of a 1 s flash have run, so the second callback comes from the reset itself
  // and not from the flash ending.
  mgr->ResetProcessEffect();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(volume->settings.chromaticAberration, 0);
  EXPECT_FALSE(volume->settings.depthOfField);
}
