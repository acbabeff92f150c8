// The standard systems as every host installs them: each real system lands in its phase of the
// frame (contacts after the step, tweens, clip events, then particles, before LateUpdate), the
// scaled ones stand still at time scale 0, and the host's own input phase is left alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/StandardSystems.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenManager.h"

namespace vt {
namespace {

using Log = std::vector<std::string>;

// Writes a word to the shared log from each callback, so one frame's log shows where the other
// systems ran between them. The test must set log before the first frame, as the callbacks use it
// unchecked.
struct Phases : Component {
  Log* log = nullptr;
  void FixedUpdate() override { log->push_back("fixed"); }
  void Update() override { log->push_back("update"); }
  void LateUpdate() override { log->push_back("late"); }
};

struct Contacts : Component {
  Log* log = nullptr;
  void OnTriggerEnter2D(Collider2D*) override { log->push_back("contact"); }
};

// A clip event emits a spark, the way hit effects do; LateUpdate reads how far it has flown.
struct Sparks : Component, AnimationEventReceiver {
  Log* log = nullptr;
  ParticleSystem* particles = nullptr;
  // Stays -1 if no particle exists by LateUpdate, which can't be mistaken for a real age.
  float ageAtLate = -1;
  bool OnAnimationEvent(std::string_view, const std::string&) override {
    log->push_back("clip");
    particles->Emit(1);
    return true;
  }
  void LateUpdate() override {
    if (!particles->particles().empty()) ageAtLate = particles->particles().front().age;
  }
};

// The event sits at time 0, so the first frame that plays the clip already fires it.
std::shared_ptr<AnimatorController> ClipWithEventAtStart() {
  auto clip = std::make_shared<AnimationClip>("strike", std::vector<AnimationFrame>{{"strike/0", 1.0f}}, false);
  EXPECT_TRUE(clip->AddEvent({0.0f, "Spark", ""}));
  auto c = std::make_shared<AnimatorController>("c");
  c->SetState("strike", clip);
  return c;
}

// Emits nothing by itself, so the particles in a test are the ones it asked for with Emit. The
// lifetime of 10 outlasts the second at most that a test runs, which keeps front() valid.
ParticleSettings Still() {
  ParticleSettings s;
  s.playOnAwake = false;
  s.emissionRate = 0;
  s.lifetime = 10;
  return s;
}

class StandardSystemsTest : public ::testing::Test {
 protected:
  // Time is global, so the clock and time scale are reset on both sides of a test; otherwise a
  // scale of 0 could reach the next one.
  void SetUp() override { Time::Reset(); }
  void TearDown() override { Time::Reset(); }

  // Order matters here: members are destroyed in reverse, so the log outlives the components
  // pointing to it, and the scene outlives the loop that refers to it.
  Log log;
  Scene scene;
  FrameLoop loop{scene};
  TweenManager tweens;
};

TEST_F(StandardSystemsTest, EachSystemRunsInItsPhaseOfTheFrame) {
  InstallStandardSystems(loop, &tweens);
  scene.CreateGameObject("phases")->AddComponent<Phases>()->log = &log;
  // A body resting inside a trigger: the first step makes them touch.
  GameObject* zone = scene.CreateGameObject("zone");
  zone->AddComponent<BoxCollider2D>(Vec2{4, 4})->SetIsTrigger(true);
  zone->AddComponent<Contacts>()->log = &log;
  GameObject* body = scene.CreateGameObject("body");
  body->AddComponent<Rigidbody2D>();
  body->AddComponent<BoxCollider2D>(Vec2{1, 1});
  float value = 0;
  // The setter logs each write, so a single "tween" in the expected log also shows that the value
  // was written once in the frame.
  tweens.To([&] { return value; }, [&](float v) {
    value = v;
    log.push_back("tween");
  }, 1.0f, 10.0f);
  GameObject* striker = scene.CreateGameObject("striker");
  auto* sparks = striker->AddComponent<Sparks>();
  sparks->log = &log;
  sparks->particles = striker->AddComponent<ParticleSystem>(Still());
  striker->AddComponent<Animator>(ClipWithEventAtStart())->Play("strike");

  // A frame exactly one fixed step long gives one physics step, hence one "fixed" and one
  // "contact" in the log.
  loop.RunFrame(Time::kDefaultFixedDeltaTime);
  EXPECT_EQ(log, (Log{"fixed", "contact", "update", "tween", "clip", "late"}));
  // The spark the clip event emitted has flown this frame already: particles follow the clip events.
  EXPECT_FLOAT_EQ(sparks->ageAtLate, Time::kDefaultFixedDeltaTime);
}

TEST_F(StandardSystemsTest, ScaledSystemsStandStillAtTimeScaleZeroRealTimeOnesGoOn) {
  InstallStandardSystems(loop, &tweens);
  GameObject* body = scene.CreateGameObject("body");
  // Starts high with nothing beneath it, so any physics step that runs shows up as a drop in y.
  body->transform().SetPosition({0, 10, 0});
  body->AddComponent<Rigidbody2D>();
  body->AddComponent<BoxCollider2D>();
  ParticleSettings scaledSettings = Still(), realSettings = Still();
  realSettings.useUnscaledTime = true;
  auto* scaled = scene.CreateGameObject("scaled")->AddComponent<ParticleSystem>(scaledSettings);
  auto* real = scene.CreateGameObject("real")->AddComponent<ParticleSystem>(realSettings);
  scaled->Emit(1);
  real->Emit(1);
  float scaledTween = 0, realTween = 0;
  // With linear easing over one second the value equals the elapsed time, so 0.5 means half a
  // second was counted. SetUpdate(true) puts the second tween on unscaled time.
  tweens.To(&scaledTween, 1.0f, 1.0f).SetEase(Ease::Linear);
  tweens.To(&realTween, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);

  Time::SetTimeScale(0);
  // 30 frames of 1/60 are half a second of real time: the unscaled particle and tween reach 0.5,
  // the scaled ones stay at 0.
  for (int i = 0; i < 30; ++i) loop.RunFrame(1.0f / 60);
  EXPECT_FLOAT_EQ(body->transform().position().y, 10);
  EXPECT_FLOAT_EQ(scaled->particles().front().age, 0);
  EXPECT_NEAR(real->particles().front().age, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(scaledTween, 0);
  EXPECT_NEAR(realTween, 0.5f, 1e-4f);

  Time::SetTimeScale(1);
  // Another half second at normal speed brings the scaled ones to 0.5, not 1.0, so the time spent
  // paused is not made up afterwards.
  for (int i = 0; i < 30; ++i) loop.RunFrame(1.0f / 60);
  EXPECT_LT(body->transform().position().y, 10);
  EXPECT_NEAR(scaled->particles().front().age, 0.5f, 1e-4f);
  EXPECT_NEAR(scaledTween, 0.5f, 1e-4f);
}

TEST_F(StandardSystemsTest, TheHostsInputPhaseStaysAndNoManagerMeansNoTweenPhase) {
  int inputs = 0;
  loop.Hooks().events = [&] { ++inputs; };
  // A hook left from earlier: installing without a manager has to clear it, or the log would not
  // stay empty.
  loop.Hooks().tweens = [&](float, float) { log.push_back("stale tweens"); };
  InstallStandardSystems(loop, nullptr);
  loop.RunFrame(1.0f / 60);
  EXPECT_EQ(inputs, 1);
  EXPECT_TRUE(log.empty()) << "a tween hook from before the install still ran";
  EXPECT_FALSE(static_cast<bool>(loop.Hooks().render)) << "drawing is the host's";
}

}  // namespace
}  // namespace vt
