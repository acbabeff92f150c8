// The whole frame with every system plugged in, as the game runs it: at time scale 0 the scaled
// world stands still while real-time work goes on.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/StandardSystems.h"
#include "engine/tween/TweenManager.h"

using namespace vt;

namespace {
// Has no behaviour of its own; it only gives the coroutine a component to run on.
struct Host : Component {};
// The flag is written through a pointer when the wait ends, so it must outlive the coroutine.
Routine After(float s, bool* done) {
  co_await WaitSeconds(s);
  *done = true;
}
// Each call builds a new controller with a looping clip of 1 s: "a" for the first half, "b" for
// the second.
std::shared_ptr<AnimatorController> OneClip() {
  auto c = std::make_shared<AnimatorController>("c");
  auto clip = std::make_shared<AnimationClip>("loop", std::vector<AnimationFrame>{{"a", 0.5f}, {"b", 0.5f}}, true);
  c->AddClip(clip);
  c->SetState("loop", clip);
  return c;
}
}  // namespace

TEST(FrameIntegrationTest, TimeScaleZeroFreezesScaledWorkOnly) {
  Time::Reset();
  Scene scene;
  FrameLoop loop(scene);
  TweenManager tweens;
  InstallStandardSystems(loop, &tweens);

  GameObject* body = scene.CreateGameObject("body");
  body->transform().SetPosition({0, 10, 0});
  body->AddComponent<Rigidbody2D>();
  body->AddComponent<BoxCollider2D>();
  auto* host = scene.CreateGameObject("host")->AddComponent<Host>();
  bool routineDone = false;
  host->StartCoroutine(After(0.05f, &routineDone));
  float scaled = 0, real = 0;
  tweens.To(&scaled, 1.0f, 0.5f).SetEase(Ease::Linear);
  // SetUpdate(true) puts this tween on real time; it is otherwise the same as the one above, so a
  // difference between the two values comes from the clock alone.
  tweens.To(&real, 1.0f, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
  auto* scaledAnim = scene.CreateGameObject("a")->AddComponent<Animator>(OneClip());
  auto* realAnim = scene.CreateGameObject("b")->AddComponent<Animator>(OneClip());
  realAnim->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
  scaledAnim->Play("loop");
  realAnim->Play("loop");

  // Set before the first frame, so no scaled time has passed for anything created above.
  Time::SetTimeScale(0);
  // This is past the 0.05 s wait and the 0.5 s tweens, so work on the wrong clock would show. It
  // also lands in the second half of the clip, before it loops back to "a".
  for (int i = 0; i < 45; ++i) loop.RunFrame(1.0f / 60);  // 0.75 s of real time
  EXPECT_FLOAT_EQ(body->transform().position().y, 10);
  EXPECT_FALSE(routineDone);
  EXPECT_EQ(scaled, 0);
  EXPECT_FLOAT_EQ(real, 1);
  EXPECT_EQ(scaledAnim->CurrentSpriteFrame(), "a");
  EXPECT_EQ(realAnim->CurrentSpriteFrame(), "b");
  EXPECT_EQ(Time::fixedStepCount(), 0);

  Time::SetTimeScale(1);
  // Six frames are 0.1 s: about five fixed steps for the body to fall, twice the coroutine's wait,
  // and a fifth of the scaled tween.
  for (int i = 0; i < 6; ++i) loop.RunFrame(1.0f / 60);
  EXPECT_LT(body->transform().position().y, 10);
  EXPECT_TRUE(routineDone);
  EXPECT_GT(scaled, 0);
}
