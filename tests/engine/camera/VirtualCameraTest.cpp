// The follow camera: it must settle on its target at a rate that does not depend on the frame
// rate, never leave its bounds, hold still inside the dead zone, lead a moving target, and drive
// only the camera it is live for.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraTestSupport.h"

namespace vt {
namespace {

using test::CameraRig;

// Each case pairs one damping law with one frame time. The expected positions are the same for all
// four, so neither the law nor the rate may change how long the camera takes.
struct DampCase {
  CameraDamping mode;
  float dt;
};

class FollowDamping : public ::testing::TestWithParam<DampCase> {};

TEST_P(FollowDamping, ClosesNinetyNinePercentInTheDampingTimeAtAnyFrameRateWithoutOvershoot) {
  // Guards against a per-frame lerp: its speed would change with the frame rate.
  const DampCase c = GetParam();
  CameraRig rig;
  rig.vcam->dampingMode = c.mode;
  rig.vcam->damping = {0.5f, 0.2f};
  rig.target->transform().SetPosition({10, -4, 0});

  float lastX = 0, lastY = 0;
  // Adding 0.5 rounds to the nearest whole frame, so a quotient just under 15 is not truncated to
  // 14: 0.5 s is 15 frames at 1/30 s and 60 frames at 1/120 s.
  const int frames = static_cast<int>(0.5f / c.dt + 0.5f);
  for (int i = 1; i <= frames; ++i) {
    rig.Frame(c.dt);
    const Vec2 p = rig.vcam->followPosition();
    // x may only rise towards 10 and y only fall towards -4, with small margins for float
    // rounding. Checking each frame catches an overshoot that would have died out by the end.
    ASSERT_GE(p.x, lastX - 1e-5f) << "frame " << i;
    ASSERT_LE(p.x, 10 + 1e-4f) << "overshoot at frame " << i;
    ASSERT_LE(p.y, lastY + 1e-5f) << "frame " << i;
    ASSERT_GE(p.y, -4 - 1e-4f) << "overshoot at frame " << i;
    lastX = p.x;
    lastY = p.y;
    // y has the shorter damping time, so it is measured on the way, after 6 or 24 frames, when it
    // should be near -3.96. Different times for x and y show that each axis follows its own
    // damping value.
    if (i == static_cast<int>(0.2f / c.dt + 0.5f)) {
      EXPECT_NEAR(p.y, -4 * 0.99f, 0.005f) << "y after its damping time";
    }
  }
  EXPECT_NEAR(rig.vcam->followPosition().x, 10 * 0.99f, 0.01f) << "x after its damping time";
  rig.Run(3, c.dt);
  EXPECT_NEAR(rig.vcam->followPosition().x, 10, 1e-3f);
  EXPECT_NEAR(rig.vcam->followPosition().y, -4, 1e-3f);
  EXPECT_NEAR(rig.cameraXY().x, 10, 1e-3f);
  EXPECT_FLOAT_EQ(rig.camera->transform().position().z, -10) << "the camera keeps its depth";
}

INSTANTIATE_TEST_SUITE_P(Modes, FollowDamping,
                         ::testing::Values(DampCase{CameraDamping::Exponential, 1 / 30.0f},
                                           DampCase{CameraDamping::Exponential, 1 / 120.0f},
                                           DampCase{CameraDamping::CriticallyDamped, 1 / 30.0f},
                                           DampCase{CameraDamping::CriticallyDamped, 1 / 120.0f}));

TEST(VirtualCamera, ZeroDampingLocksOnAndFollowOffsetApplies) {
  CameraRig rig;
  rig.vcam->damping = {0, 0};
  rig.vcam->followOffset = {0, 1.5f};
  rig.target->transform().SetPosition({3, 2, 0});
  // Without damping a single frame must be enough: target (3, 2) plus offset (0, 1.5) gives
  // exactly (3, 3.5).
  rig.Frame(1 / 60.0f);
  EXPECT_EQ(rig.cameraXY(), Vec2(3, 3.5f));
}

TEST(VirtualCamera, CentreNeverLeavesItsBounds) {
  CameraRig rig;
  rig.vcam->damping = {0.2f, 0.2f};
  rig.vcam->SetBounds({-5, 0}, {5, 2});
  // Far outside on both sides and corners: clamped exactly; inside: followed.
  const Vec2 targets[] = {{40, 30}, {-40, -30}, {3, 1}, {-40, 1}};
  // The limit works per axis: target (-40, 1) is held at x = -5 but keeps its y of 1.
  const Vec2 expected[] = {{5, 2}, {-5, 0}, {3, 1}, {-5, 1}};
  // The cases share one rig, so each starts where the last one ended; the second crosses the whole
  // area from (5, 2) to (-5, 0). Two seconds per case is ten damping times, enough to settle.
  for (int i = 0; i < 4; ++i) {
    rig.target->transform().SetPosition({targets[i], 0});
    for (int f = 0; f < 120; ++f) {
      rig.Frame(1 / 60.0f);
      const Vec2 p = rig.cameraXY();
      ASSERT_TRUE(p.x >= -5 && p.x <= 5 && p.y >= 0 && p.y <= 2) << p.x << "," << p.y;
    }
    EXPECT_NEAR(rig.cameraXY().x, expected[i].x, 1e-3f) << "case " << i;
    EXPECT_NEAR(rig.cameraXY().y, expected[i].y, 1e-3f) << "case " << i;
  }
}

TEST(VirtualCamera, SpringDoesNotStickToABoundAfterPushingIntoIt) {
  // The spring's velocity must stop at the bound, or the camera lingers there after the target
  // turns back.
  CameraRig rig;
  rig.vcam->dampingMode = CameraDamping::CriticallyDamped;
  rig.vcam->damping = {0.3f, 0.3f};
  rig.vcam->SetBounds({-2, -1}, {2, 1});
  rig.target->transform().SetPosition({50, 0, 0});
  // One second is more than three damping times, so the camera is already held at x = 2 while the
  // target at 50 keeps pulling on the spring.
  rig.Run(1, 1 / 60.0f);
  rig.target->transform().SetPosition({0, 0, 0});
  // One damping time should leave about 1% of the 2 units to cover, 0.02, which fits the 0.03
  // margin. Speed kept from the push would delay the return and miss it.
  rig.Run(0.3f, 1 / 60.0f);
  EXPECT_NEAR(rig.cameraXY().x, 0, 0.03f);
}

TEST(VirtualCamera, HoldsStillInsideTheDeadZoneAndStopsAtItsEdge) {
  CameraRig rig;
  rig.vcam->damping = {0.1f, 0.1f};
  rig.vcam->deadZone = {1, 0.5f};
  rig.Frame(1 / 60.0f);
  // The zone reaches 1 unit to each side and 0.5 up and down. The last target, (0, -0.5), lies
  // exactly on the edge and still counts as inside.
  for (Vec2 t : {Vec2{0.9f, 0}, Vec2{-0.9f, 0.4f}, Vec2{0, -0.5f}}) {
    rig.target->transform().SetPosition({t, 0});
    rig.Run(0.5f, 1 / 60.0f);
    EXPECT_EQ(rig.cameraXY(), Vec2(0, 0)) << t.x << "," << t.y;
  }
  // Outside the zone the camera moves only until the target is back on the edge: 4 - 1 = 3 and -3
  // + 0.5 = -2.5.
  rig.target->transform().SetPosition({4, -3, 0});
  rig.Run(2, 1 / 60.0f);
  EXPECT_NEAR(rig.cameraXY().x, 3, 1e-3f);
  EXPECT_NEAR(rig.cameraXY().y, -2.5f, 1e-3f);
}

TEST(VirtualCamera, LooksAheadOfAMovingTargetAndSettlesBackWhenItStops) {
  CameraRig rig;
  // With no damping, the gap between camera and target is the lead alone. Two seconds of steady
  // motion, ten smoothing times, let it build up to 4 * 0.5 = 2 units.
  rig.vcam->damping = {0, 0};
  rig.vcam->lookAheadTime = 0.5f;
  rig.vcam->lookAheadSmoothing = 0.2f;
  const float dt = 1 / 60.0f, speed = 4;
  float x = 0;
  for (int i = 0; i < 120; ++i) {
    x += speed * dt;
    rig.target->transform().SetPosition({x, 0, 0});
    rig.Frame(dt);
  }
  EXPECT_NEAR(rig.cameraXY().x - x, speed * 0.5f, 0.02f) << "leads by velocity x look-ahead time";
  EXPECT_FLOAT_EQ(rig.cameraXY().y, 0) << "the lead stays horizontal";
  rig.Run(1, dt);
  EXPECT_NEAR(rig.cameraXY().x, x, 1e-3f);
}

TEST(VirtualCamera, FollowFreezesWithTheTimeScaleUnlessToldToIgnoreIt) {
  for (bool ignore : {false, true}) {
    CameraRig rig;
    rig.vcam->ignoreTimeScale = ignore;
    rig.vcam->damping = {0.2f, 0.2f};
    rig.Frame(1 / 60.0f);
    Time::SetTimeScale(0);
    // The target moves only after time has stopped, so whatever distance the camera covers must
    // come from real time. One second is five damping times, enough to arrive when the scale is
    // ignored.
    rig.target->transform().SetPosition({5, 0, 0});
    rig.Run(1, 1 / 60.0f);
    EXPECT_NEAR(rig.cameraXY().x, ignore ? 5.0f : 0.0f, 1e-3f) << "ignoreTimeScale " << ignore;
  }
}

TEST(VirtualCamera, WritesItsOrthographicSizeToTheCamera) {
  CameraRig rig;
  rig.vcam->SetOrthographicSize(8.4375f);
  rig.vcam->SetOrthographicSize(0);  // refused
  rig.vcam->SetOrthographicSize(-3);
  rig.Frame(1 / 60.0f);
  EXPECT_FLOAT_EQ(rig.camera->orthographicSize(), 8.4375f);
  // A valid size must still get through after the refused ones.
  rig.vcam->SetOrthographicSize(6);
  rig.Frame(1 / 60.0f);
  EXPECT_FLOAT_EQ(rig.camera->orthographicSize(), 6);
}

TEST(VirtualCamera, OnlyTheHighestPriorityEnabledCameraDrivesTheOutput) {
  CameraRig rig;
  rig.vcam->damping = {0, 0};
  GameObject* other = rig.scene->CreateGameObject("other");
  other->transform().SetPosition({-7, 0, 0});
  auto* second = rig.scene->CreateGameObject("vcam2")->AddComponent<VirtualCamera>();
  second->SetFollow(other);
  second->damping = {0, 0};
  // This outranks the rig's own virtual camera, which keeps its default priority. Both are
  // undamped and their targets sit at -7 and 7, so one frame shows which of them drives the
  // output.
  second->priority = 20;
  rig.target->transform().SetPosition({7, 0, 0});

  rig.Frame(1 / 60.0f);
  EXPECT_EQ(VirtualCamera::Active(*rig.scene), second);
  EXPECT_FLOAT_EQ(rig.cameraXY().x, -7);
  second->SetEnabled(false);
  rig.Frame(1 / 60.0f);
  EXPECT_FLOAT_EQ(rig.cameraXY().x, 7);
  second->SetEnabled(true);
  rig.Frame(1 / 60.0f);
  EXPECT_FLOAT_EQ(rig.cameraXY().x, -7);
  rig.scene->Destroy(&second->gameObject());
  rig.Frame(1 / 60.0f);
  EXPECT_FLOAT_EQ(rig.cameraXY().x, 7) << "a camera marked for destruction hands over at once";
  EXPECT_EQ(VirtualCamera::Active(*rig.scene), rig.vcam);
}

TEST(VirtualCamera, LosingTheTargetHoldsTheCameraWhereItIs) {
  CameraRig rig;
  rig.vcam->damping = {0, 0};
  rig.target->transform().SetPosition({2, 1, 0});
  rig.Frame(1 / 60.0f);
  // The rig's own target pointer is not cleared by this, so the test reads the virtual camera's
  // follow() instead and leaves rig.target alone from here on.
  rig.scene->Destroy(rig.target);
  rig.Run(0.2f, 1 / 60.0f);
  EXPECT_EQ(rig.vcam->follow(), nullptr);
  EXPECT_EQ(rig.cameraXY(), Vec2(2, 1));
}

TEST(VirtualCamera, SnapToTargetSkipsTheDamping) {
  CameraRig rig;
  // With a damping time of 1 s, one ordinary frame would cover only a small part of the way to (9,
  // 9).
  rig.vcam->damping = {1, 1};
  rig.target->transform().SetPosition({9, 9, 0});
  rig.vcam->SnapToTarget();
  rig.Frame(1 / 60.0f);
  EXPECT_EQ(rig.cameraXY(), Vec2(9, 9));
}

}  // namespace
}  // namespace vt
