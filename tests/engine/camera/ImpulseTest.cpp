// Camera impulses: every shape must die out exactly at the end of its (scaled) duration, grow in
// proportion to the force, replay identically from a seed, keep going in real time through a
// frozen time scale, and listen to the listener's gains as they are now.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CameraTestSupport.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/ImpulseSystem.h"

namespace vt {
namespace {

using test::CameraRig;

ImpulseDefinition Def(ImpulseShape shape, float duration) {
  ImpulseDefinition d;
  d.impulseShape = shape;
  d.impulseDuration = duration;
  d.customImpulseShape = ImpulseCurve({{0, 0}, {0.25f, 1}, {1, 0}});
  return d;
}

// Offsets at `samples` even times over [0, length), seen by a listener with the given gains.
std::vector<Vec2> Trace(const ImpulseDefinition& def, Vec2 velocity, float length, int samples, float amp = 1,
                        float freq = 1, float scale = 1, std::uint32_t seed = 7) {
  Scene scene;
  ImpulseSystem sys(scene);
  sys.SetSeed(seed);
  sys.Emit(def, velocity, 0);
  std::vector<Vec2> out;
  for (int i = 0; i < samples; ++i) out.push_back(sys.Evaluate(length * i / samples, amp, freq, scale));
  return out;
}

float Peak(const std::vector<Vec2>& v) {
  float m = 0;
  for (Vec2 p : v) m = std::max(m, p.Length());
  return m;
}

class EveryShape : public ::testing::TestWithParam<ImpulseShape> {};

TEST_P(EveryShape, FadesToNothingByItsDurationAndScalesWithForce) {
  const ImpulseDefinition def = Def(GetParam(), 0.4f);
  const std::vector<Vec2> one = Trace(def, {0, -0.3f}, 0.4f, 200);
  const std::vector<Vec2> two = Trace(def, {0, -0.6f}, 0.4f, 200);
  const float peak = Peak(one);
  EXPECT_GT(peak, 0.05f) << "the shake must show";
  EXPECT_LT(peak, 0.3f * 1.5f) << "and stay near the size of its velocity";
  for (size_t i = 0; i < one.size(); ++i) {
    EXPECT_NEAR(two[i].x, 2 * one[i].x, 1e-5f) << "sample " << i;
    EXPECT_NEAR(two[i].y, 2 * one[i].y, 1e-5f) << "sample " << i;
  }
  // The last 2% of the impulse is already close to rest, so the end is not a jump...
  EXPECT_LT(one.back().Length(), 0.1f * peak);
  // ...and from the end on nothing is left.
  Scene scene;
  ImpulseSystem sys(scene);
  sys.Emit(def, {0, -0.3f}, 1.0f);
  for (float t : {1.4f, 1.41f, 2.0f, 10.0f}) EXPECT_EQ(sys.Evaluate(t, 1, 1, 1), Vec2(0, 0)) << "t " << t;
  EXPECT_EQ(sys.Evaluate(0.99f, 1, 1, 1), Vec2(0, 0)) << "nothing before it starts";
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryShape,
                         ::testing::Values(ImpulseShape::Custom, ImpulseShape::Recoil, ImpulseShape::Bump,
                                           ImpulseShape::Explosion, ImpulseShape::Rumble));

TEST(Impulse, CustomCurveIsStretchedOverTheDuration) {
  ImpulseDefinition def = Def(ImpulseShape::Custom, 2.0f);
  Scene scene;
  ImpulseSystem sys(scene);
  sys.Emit(def, {1, 0}, 0);
  EXPECT_NEAR(sys.Evaluate(0.5f, 1, 1, 1).x, 1.0f, 1e-5f) << "the peak key at a quarter of the curve";
  EXPECT_NEAR(sys.Evaluate(1.25f, 1, 1, 1).x, 0.5f, 1e-5f);
  // A curve given in seconds (last key at 0.5) is stretched the same way.
  def.customImpulseShape = ImpulseCurve({{0.5f, 0}, {0, 0}, {0.125f, 1}});
  sys.Clear();
  sys.Emit(def, {1, 0}, 0);
  EXPECT_NEAR(sys.Evaluate(0.5f, 1, 1, 1).x, 1.0f, 1e-5f);
}

TEST(Impulse, NoisyShapesReplayPerSeedAndDifferAcrossSeeds) {
  for (ImpulseShape shape : {ImpulseShape::Explosion, ImpulseShape::Rumble}) {
    const ImpulseDefinition def = Def(shape, 0.5f);
    const auto a = Trace(def, {0.4f, 0}, 0.5f, 50, 1, 1, 1, 3);
    const auto b = Trace(def, {0.4f, 0}, 0.5f, 50, 1, 1, 1, 3);
    const auto c = Trace(def, {0.4f, 0}, 0.5f, 50, 1, 1, 1, 4);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // A shudder changes direction along its axis and moves across it too.
    int flips = 0;
    bool across = false;
    for (size_t i = 1; i < a.size(); ++i) {
      flips += (a[i].x > 0) != (a[i - 1].x > 0);
      across |= std::fabs(a[i].y) > 1e-3f;
    }
    EXPECT_GE(flips, 3);
    EXPECT_TRUE(across);
  }
}

TEST(Impulse, ListenerGainsApplyToImpulsesInFlight) {
  const ImpulseDefinition def = Def(ImpulseShape::Bump, 1.0f);
  Scene scene;
  ImpulseSystem sys(scene);
  sys.Emit(def, {0, 1}, 0);
  const Vec2 base = sys.Evaluate(0.3f, 1, 1, 1);
  ASSERT_GT(base.y, 0.5f);
  EXPECT_EQ(sys.Evaluate(0.3f, 0, 1, 1), Vec2(0, 0)) << "amplitude 0 silences";
  EXPECT_FLOAT_EQ(sys.Evaluate(0.3f, 2.5f, 1, 1).y, 2.5f * base.y);
  EXPECT_EQ(sys.Evaluate(0.3f, 1, 1, 0), Vec2(0, 0)) << "duration scale 0 drops it";
  // Twice as long: what was at 0.3 s is now at 0.6 s, and it still runs at 1.5 s.
  EXPECT_FLOAT_EQ(sys.Evaluate(0.6f, 1, 1, 2).y, base.y);
  EXPECT_GT(sys.Evaluate(1.5f, 1, 1, 2).y, 0);
  EXPECT_EQ(sys.Evaluate(2.0f, 1, 1, 2), Vec2(0, 0));
}

TEST(Impulse, FrequencyGainSpeedsUpTheShudder) {
  const ImpulseDefinition def = Def(ImpulseShape::Rumble, 1.0f);
  auto flips = [&](float freq) {
    const auto t = Trace(def, {1, 0}, 1.0f, 400, 1, freq);
    int n = 0;
    for (size_t i = 1; i < t.size(); ++i) n += (t[i].x > 0) != (t[i - 1].x > 0);
    return n;
  };
  EXPECT_GT(flips(3), 2 * flips(1));
}

TEST(Impulse, ImpulsesAddUp) {
  const ImpulseDefinition def = Def(ImpulseShape::Bump, 1.0f);
  Scene scene;
  ImpulseSystem sys(scene);
  sys.Emit(def, {1, 0}, 0);
  const float single = sys.Evaluate(0.3f, 1, 1, 1).x;
  sys.Emit(def, {0, 2}, 0);
  const Vec2 both = sys.Evaluate(0.3f, 1, 1, 1);
  EXPECT_FLOAT_EQ(both.x, single);
  EXPECT_FLOAT_EQ(both.y, 2 * single);
  EXPECT_EQ(sys.emittedCount(), 2);
}

TEST(Impulse, ShakesTheCameraInRealTimeThroughFrozenTimeAndLeavesTheFollowAlone) {
  // Bullet time must not stretch a shake, and the shake must never feed back into the follow.
  CameraRig rig;
  rig.vcam->damping = {0.5f, 0.5f};
  auto* listener = rig.vcamObject->AddComponent<ImpulseListener>();
  auto* source = rig.target->AddComponent<ImpulseSource>();
  source->impulseDefinition() = Def(ImpulseShape::Explosion, 0.3f);
  source->impulseDefinition().defaultVelocity = {0.5f, 0.5f};
  rig.Frame(1 / 60.0f);

  Time::SetTimeScale(0);
  source->GenerateImpulseWithForce(2);
  float biggest = 0;
  for (int i = 0; i < 17; ++i) {  // 0.283 s of real time
    rig.Frame(1 / 60.0f);
    biggest = std::max(biggest, (rig.cameraXY() - rig.vcam->followPosition()).Length());
    EXPECT_EQ(rig.vcam->followPosition(), Vec2(0, 0)) << "frozen follow";
  }
  EXPECT_GT(biggest, 0.05f);
  rig.Frame(1 / 60.0f);  // 0.3 s: over
  rig.Frame(1 / 60.0f);
  EXPECT_EQ(rig.cameraXY(), Vec2(0, 0));

  listener->SetAmplitudeGain(0);
  source->GenerateImpulse();
  rig.Run(0.2f, 1 / 60.0f);
  EXPECT_EQ(rig.cameraXY(), Vec2(0, 0)) << "a silenced listener shows nothing";
}

TEST(Impulse, AVirtualCameraOnTheCameraObjectDoesNotFollowItsOwnShake) {
  // Here the camera's transform carries the shake; reading it back as the follow state would bend
  // the follow path while shaking and leave it off the unshaken one.
  std::vector<Vec2> follow[2];
  for (int shaken = 0; shaken < 2; ++shaken) {
    CameraRig rig;
    auto* vcam = rig.cameraObject->AddComponent<VirtualCamera>();
    vcam->SetFollow(rig.target);
    vcam->priority = 100;
    vcam->damping = {0.4f, 0.4f};
    rig.cameraObject->AddComponent<ImpulseListener>();
    auto* source = rig.target->AddComponent<ImpulseSource>();
    source->impulseDefinition() = Def(ImpulseShape::Recoil, 0.25f);
    source->impulseDefinition().defaultVelocity = {1, 1};
    rig.target->transform().SetPosition({2, 0, 0});
    rig.Frame(1 / 60.0f);
    if (shaken) source->GenerateImpulse();
    float biggest = 0;
    for (int i = 0; i < 30; ++i) {
      rig.Frame(1 / 60.0f);
      follow[shaken].push_back(vcam->followPosition());
      biggest = std::max(biggest, (rig.cameraXY() - vcam->followPosition()).Length());
    }
    EXPECT_EQ(biggest > 0.1f, shaken == 1);
    EXPECT_EQ(rig.cameraXY(), vcam->followPosition()) << "the shake is over";
    EXPECT_FLOAT_EQ(rig.camera->transform().position().z, -10);
  }
  EXPECT_EQ(follow[0], follow[1]);
}

TEST(Impulse, ASourceEmitsWithItsDefinitionsVelocityAndForce) {
  CameraRig rig;
  auto* source = rig.target->AddComponent<ImpulseSource>();
  ImpulseSystem& sys = rig.scene->GetSystem<ImpulseSystem>();
  std::vector<Vec2> seen;
  Subscription sub = sys.OnImpulse.Subscribe([&](const ImpulseEvent& e) { seen.push_back(e.velocity); });
  source->impulseDefinition().defaultVelocity = {1, -2};
  source->impulseDefinition().force = 0.5f;
  source->GenerateImpulse();
  source->GenerateImpulseWithForce(3);
  source->GenerateImpulseWithVelocity({4, 4});
  EXPECT_EQ(seen, (std::vector<Vec2>{{0.5f, -1}, {3, -6}, {4, 4}}));
}

TEST(ImpulseShapeCodes, StoredCodesMapOneToOne) {
  ImpulseShape s;
  EXPECT_TRUE(ImpulseShapeFromCode(0, s));
  EXPECT_EQ(s, ImpulseShape::Custom);
  EXPECT_TRUE(ImpulseShapeFromCode(4, s));
  EXPECT_EQ(s, ImpulseShape::Rumble);
  EXPECT_FALSE(ImpulseShapeFromCode(5, s));
  EXPECT_FALSE(ImpulseShapeFromCode(-1, s));
}

}  // namespace
}  // namespace vt
