// The camera manager on the running training ground: the battle zoom in to 6 over 0.35 s of real
// time and back, a second zoom that restarts from where the first one got to and drops its
// callback, ResetCamera snapping back while a waiting timer still runs out, and shake records
// (a disabled one changes nothing, a custom one keeps the shape in use).
#include "../Player/KnightFixture.h"

#include <cmath>
#include <vector>

#include "engine/camera/ImpulseListener.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/ImpulseSystem.h"
#include "game/Systems/CameraMgr.h"
#include "game/Systems/TimeMgr.h"

class CameraMgrTest : public KnightFixture {
 protected:
  static constexpr float kNormal = CameraMgr::c_orthoSize;
  static constexpr float kClose = CameraMgr::c_battleOrthographicSize;
  // How far the zoom moves in one frame: the timer may turn it round a frame before it arrives.
  static constexpr float kFrameStep = (kNormal - kClose) / 21 + 1e-3f;
  CameraMgr* Cam() const { return CameraMgr::Instance(); }
  float Size() const { return Cam()->OrthographicSize(); }
  vt::ImpulseListener* Listener() const { return Cam()->Listener(); }
  int64_t Emitted() { return game->GetScene().GetSystem<vt::ImpulseSystem>().emittedCount(); }
  // Sizes seen over `n` frames.
  std::vector<float> Sizes(int n) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) {
      Frames(1);
      v.push_back(Size());
    }
    return v;
  }
  static CameraShakeData Shake(int shape, float amplitude) {
    CameraShakeData d;
    d.enabe = true;
    d.sourceImpactDuration = 0.3f;
    d.sourceImpactForce = 2;
    d.sourceDefalutVelocity = {0.5f, -1};
    d.impulseShape = shape;
    d.listenerAmplitude = amplitude;
    d.listenerFrequently = 1.5f;
    d.listenerDuration = 1;
    return d;
  }
};

TEST_F(CameraMgrTest, BattleZoomGoesInLinearlyWaitsAndComesBack) {
  ASSERT_NE(Cam()->ActiveVirtualCamera(), nullptr);
  ASSERT_FLOAT_EQ(Size(), kNormal);
  int calls = 0;
  Cam()->PlayForwardOrReverseBattleTween(true, [&] { ++calls; });
  const std::vector<float> in = Sizes(20);
  EXPECT_NEAR(in[9], kNormal - (kNormal - kClose) * 10 / 21.0f, 0.1f);  // linear
  EXPECT_NEAR(in.back(), kClose, kFrameStep);
  EXPECT_GE(in.back(), kClose);
  EXPECT_EQ(calls, 0);
  Frames(1);  // 0.35 s: the wait is over
  EXPECT_EQ(calls, 1);
  const std::vector<float> out = Sizes(21);
  EXPECT_GT(out[10], kClose + 0.5f);
  EXPECT_LT(out[10], kNormal - 0.5f);
  EXPECT_NEAR(out.back(), kNormal, 1e-3);
  EXPECT_EQ(calls, 1);
  // Zooming out by itself never calls anything.
  Cam()->PlayForwardOrReverseBattleTween(false, [&] { ++calls; });
  Frames(40);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(Size(), kNormal);
}

TEST_F(CameraMgrTest, SecondZoomRestartsFromWhereTheFirstGotAndDropsItsCallback) {
  int first = 0, second = 0;
  Cam()->PlayForwardOrReverseBattleTween(true, [&] { ++first; });
  Frames(12);  // 0.2 s
  const float part = Size();
  ASSERT_GT(part, kClose + 0.2f);
  ASSERT_LT(part, kNormal - 0.2f);
  Cam()->PlayForwardOrReverseBattleTween(true, [&] { ++second; });
  const std::vector<float> in = Sizes(20);
  EXPECT_LT(in[0], part);
  EXPECT_GT(in[0], part - (kNormal - kClose) / 10);  // on from there, not from the normal size
  EXPECT_NEAR(in.back(), kClose, kFrameStep);
  EXPECT_EQ(second, 0);
  Frames(1);
  EXPECT_EQ(second, 1);
  EXPECT_NEAR(Sizes(22).back(), kNormal, 1e-3);  // back 0.35 s after the second zoom arrived
  Frames(60);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(CameraMgrTest, ZoomRunsOnRealTimeWhileTheGameIsFrozen) {
  int calls = 0;
  TimeMgr::Instance()->Pause();
  Cam()->PlayForwardOrReverseBattleTween(true, [&] { ++calls; });
  EXPECT_NEAR(Sizes(20).back(), kClose, kFrameStep);
  Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(Sizes(22).back(), kNormal, 1e-3);
  TimeMgr::Instance()->UnPause();
}

TEST_F(CameraMgrTest, ResetSnapsBackSilencesTheListenerAndLetsAWaitingTimerRunOut) {
  const CameraShakeData d = Shake(2, 1.2f);
  Cam()->CameraShakeFromProfile(knight->ImpulseSource(), &d);
  int calls = 0;
  Cam()->PlayForwardOrReverseBattleTween(true, [&] { ++calls; });
  Frames(8);
  ASSERT_LT(Size(), kNormal - 0.2f);
  Cam()->ResetCamera();
  EXPECT_FLOAT_EQ(Size(), kNormal);
  EXPECT_EQ(Listener()->amplitudeGain(), 0);
  EXPECT_EQ(Listener()->frequencyGain(), 0);
  EXPECT_EQ(Listener()->durationScale(), 0);
  // The shake emitted before the reset is still travelling, but nothing of it shows.
  EXPECT_EQ(Listener()->Offset().x, 0);
  EXPECT_EQ(Listener()->Offset().y, 0);
  // The timer still waiting calls back at its time and zooms towards the size already there.
  const std::vector<float> after = Sizes(40);
  EXPECT_EQ(calls, 1);
  for (float s : after) EXPECT_FLOAT_EQ(s, kNormal);
}

TEST_F(CameraMgrTest, ShakeRecordsSetTheListenerAndTheSourceUnlessDisabled) {
  vt::ImpulseSource* source = knight->ImpulseSource();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(Listener(), nullptr);
  const int64_t before = Emitted();
  CameraShakeData on = Shake(3, 0.8f);  // explosion
  Cam()->CameraShakeFromProfile(source, &on);
  EXPECT_EQ(Emitted(), before + 1);
  EXPECT_FLOAT_EQ(Listener()->amplitudeGain(), 0.8f);
  EXPECT_FLOAT_EQ(Listener()->frequencyGain(), 1.5f);
  EXPECT_FLOAT_EQ(Listener()->durationScale(), 1);
  EXPECT_FLOAT_EQ(source->impulseDefinition().impulseDuration, 0.3f);
  EXPECT_FLOAT_EQ(source->impulseDefinition().defaultVelocity.x, 0.5f);
  EXPECT_EQ(source->impulseDefinition().impulseShape, vt::ImpulseShape::Explosion);

  // Disabled, missing, or without a source: nothing changes and nothing is emitted.
  CameraShakeData off = Shake(1, 5);
  off.enabe = false;
  off.sourceImpactDuration = 9;
  Cam()->CameraShakeFromProfile(source, &off);
  Cam()->CameraShakeFromProfile(source, nullptr);
  Cam()->CameraShakeFromProfile(nullptr, &on);
  EXPECT_EQ(Emitted(), before + 1);
  EXPECT_FLOAT_EQ(Listener()->amplitudeGain(), 0.8f);
  EXPECT_FLOAT_EQ(source->impulseDefinition().impulseDuration, 0.3f);
  EXPECT_EQ(source->impulseDefinition().impulseShape, vt::ImpulseShape::Explosion);

  // A custom record only replaces the stored curve: the explosion stays the shape in use.
  CameraShakeData custom = Shake(0, 0.6f);
  custom.sourceImpluseAnimCurve = {{0, 0}, {0.1f, 1}, {0.4f, 0}};
  Cam()->CameraShakeFromProfile(source, &custom);
  EXPECT_EQ(Emitted(), before + 2);
  EXPECT_EQ(source->impulseDefinition().impulseShape, vt::ImpulseShape::Explosion);
  ASSERT_EQ(source->impulseDefinition().customImpulseShape.keys().size(), 3u);
  EXPECT_FLOAT_EQ(source->impulseDefinition().customImpulseShape.keys()[1].value, 1);
  EXPECT_FLOAT_EQ(Listener()->amplitudeGain(), 0.6f);
}
