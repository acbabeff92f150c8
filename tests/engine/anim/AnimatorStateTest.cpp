// Playing states by name, parameters, and what the animator reports to the renderer.
#include "AnimTestSupport.h"

namespace vt::animtest {
namespace {

// Builds small clips, then reads back frames, events, states and parameter values, either from the
// clip itself or through an Animator after a tick. The clips made here show k/0 for 0.1 s, k/1 for
// 0.2 s and k/2 for 0.1 s, so the picture changes at 0.1 and 0.3, and the clip lasts 0.4 s unless
// a length is passed. A controller holds the states and parameter declarations and may serve
// several animators, while each animator has its own clock and its own parameter values.
std::shared_ptr<AnimationClip> ThreeFrames(const char* name, bool loop, std::optional<float> length = {}) {
  return std::make_shared<AnimationClip>(
      name, std::vector<AnimationFrame>{{"k/0", 0.1f}, {"k/1", 0.2f}, {"k/2", 0.1f}}, loop, length);
}

TEST(AnimationClipFrames, FrameAtTimes) {
  auto once = ThreeFrames("once", false);
  auto longer = ThreeFrames("longer", false, 1.0f);
  ASSERT_FLOAT_EQ(once->length(), 0.4f) << "length defaults to the frames' total";
  struct Case { const AnimationClip* clip; float t; int frame; };
  // A frame owns its start time but not its end, so exactly 0.1 already gives frame 1. Times
  // before zero give the first frame, and times past the end give the last.
  const Case cases[] = {
      {once.get(), -1.0f, 0}, {once.get(), 0.0f, 0},  {once.get(), 0.05f, 0}, {once.get(), 0.1f, 1},
      {once.get(), 0.25f, 1}, {once.get(), 0.35f, 2}, {once.get(), 0.4f, 2},  {once.get(), 9.0f, 2},
      {longer.get(), 0.9f, 2},  // a clip longer than its frames holds the last one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.clip->FrameAt(c.t), c.frame) << c.clip->name() << " at " << c.t;
    EXPECT_EQ(c.clip->SpriteAt(c.t), "k/" + std::to_string(c.frame)) << c.clip->name() << " at " << c.t;
  }
  // With no frames there is no valid index, so the answer is -1 and an empty sprite name.
  AnimationClip empty("empty", {}, false);
  EXPECT_EQ(empty.FrameAt(0), -1);
  EXPECT_EQ(empty.SpriteAt(0), "");
}

TEST(AnimationClipEvents, KeptInTimeOrderWithTiesInInsertionOrderAndOutOfRangeRefused) {
  AnimationClip clip("c", {{"a", 0.5f}}, false);
  EXPECT_TRUE(clip.AddEvent({0.3f, "B", "1"}));
  EXPECT_TRUE(clip.AddEvent({0.1f, "A", ""}));
  EXPECT_TRUE(clip.AddEvent({0.3f, "B", "2"}));
  EXPECT_TRUE(clip.AddEvent({0.5f, "End", ""}));
  // The length itself is a valid time, as the event at 0.5 shows, but anything past it is refused.
  // So are a negative time and an empty function name, and a refused event leaves the list
  // unchanged.
  EXPECT_FALSE(clip.AddEvent({0.6f, "Late", ""}));
  EXPECT_FALSE(clip.AddEvent({-0.01f, "Early", ""}));
  EXPECT_FALSE(clip.AddEvent({0.2f, "", ""}));
  std::vector<std::string> got;
  // The parameter is joined on so that the two B events at 0.3 can be told apart and their
  // insertion order checked.
  for (const auto& e : clip.events()) got.push_back(e.functionName + e.stringParameter);
  EXPECT_THAT(got, ::testing::ElementsAre("A", "B1", "B2", "End"));
}

TEST_F(AnimatorFixture, CurrentSpriteFrameFollowsClipTime) {
  auto once = ThreeFrames("once", false);
  auto loop = ThreeFrames("loop", true);
  Animator* anim = Spawn(MakeController({once, loop}));
  EXPECT_EQ(anim->CurrentSpriteFrame(), "") << "nothing plays yet";

  struct Step { const char* state; float advance; const char* sprite; };
  // Each advance adds to the ones before it while the state stays the same: "once" goes through 0,
  // 0.05, 0.15 and 0.35 and then stops at 0.4. "loop" goes from 0.35 to 0.45, which wraps to 0.05,
  // and then to 0.15.
  const Step steps[] = {
      {"once", 0.0f, "k/0"},  {"once", 0.05f, "k/0"}, {"once", 0.1f, "k/1"},
      {"once", 0.2f, "k/2"},  {"once", 5.0f, "k/2"},  // holds the last frame
      {"loop", 0.0f, "k/0"},  {"loop", 0.35f, "k/2"}, {"loop", 0.1f, "k/0"},  // wrapped to 0.05
      {"loop", 0.1f, "k/1"},
  };
  const char* playing = "";
  for (const Step& s : steps) {
    // Compares the text, not the pointers. Play runs only when the name changes, because playing
    // again would restart the clip and lose the time built up so far.
    if (std::string_view(s.state) != playing) {
      anim->Play(s.state);
      playing = s.state;
    }
    Tick(s.advance);
    EXPECT_EQ(anim->CurrentSpriteFrame(), s.sprite) << s.state << " at " << anim->ClipTime();
  }
}

TEST_F(AnimatorFixture, PlayRestartsAndUnknownStatesChangeNothing) {
  auto idle = ThreeFrames("idle", true);
  auto controller = MakeController({idle});
  controller->SetState("stand", idle);  // two states may share a clip
  Animator* anim = Spawn(controller);

  LogCapture log;
  EXPECT_FALSE(anim->Play("idle_typo"));
  EXPECT_EQ(anim->CurrentStateName(), "");
  EXPECT_FALSE(anim->IsPlaying());

  EXPECT_TRUE(anim->Play("stand"));
  Tick(0.3f);
  EXPECT_FALSE(anim->Play("nope"));
  EXPECT_EQ(anim->CurrentStateName(), "stand");
  EXPECT_NEAR(anim->ClipTime(), 0.3f, 1e-6f) << "an unknown state leaves the current one running";
  EXPECT_EQ(log.Count("no state 'idle_typo'"), 1);
  EXPECT_EQ(log.Count("no state 'nope'"), 1);

  // "stand" and "idle" use the same clip, yet changing between them still restarts the clock.
  EXPECT_TRUE(anim->Play("idle"));
  EXPECT_EQ(anim->CurrentClip(), idle);
  EXPECT_EQ(anim->ClipTime(), 0.0f);
  EXPECT_EQ(anim->NormalizedTime(), 0.0f);
  EXPECT_TRUE(anim->IsPlaying());
}

TEST_F(AnimatorFixture, ParametersStartAtDefaultsAndKeepTheirTypes) {
  auto controller = MakeController({ThreeFrames("idle", true)});
  controller->AddParameter({"yVelocity", AnimatorParameterType::Float, 1.5f, 0, false});
  controller->AddParameter({"combo", AnimatorParameterType::Int, 0, 2, false});
  controller->AddParameter({"grounded", AnimatorParameterType::Bool, 0, 0, true});
  controller->AddParameter({"attack", AnimatorParameterType::Trigger});
  // A name can be declared once, even if the second declaration has another type. "combo" stays an
  // Int with its default of 2.
  EXPECT_FALSE(controller->AddParameter({"combo", AnimatorParameterType::Float}));
  Animator* a = Spawn(controller, nullptr, "a");
  Animator* b = Spawn(controller, nullptr, "b");

  EXPECT_FLOAT_EQ(a->GetFloat("yVelocity"), 1.5f);
  EXPECT_EQ(a->GetInt("combo"), 2);
  EXPECT_TRUE(a->GetBool("grounded"));
  // A trigger is read through GetBool and starts out unset.
  EXPECT_FALSE(a->GetBool("attack"));

  a->SetFloat("yVelocity", -3);
  a->SetInt("combo", 5);
  a->SetBool("grounded", false);
  a->SetTrigger("attack");
  EXPECT_FLOAT_EQ(a->GetFloat("yVelocity"), -3);
  EXPECT_EQ(a->GetInt("combo"), 5);
  EXPECT_FALSE(a->GetBool("grounded"));
  EXPECT_TRUE(a->GetBool("attack"));
  EXPECT_FLOAT_EQ(b->GetFloat("yVelocity"), 1.5f) << "values belong to each animator";
  a->ResetTrigger("attack");
  EXPECT_FALSE(a->GetBool("attack"));

  // Wrong type or unknown name: ignored.
  a->SetInt("yVelocity", 9);
  a->SetFloat("missing", 1);
  EXPECT_FLOAT_EQ(a->GetFloat("yVelocity"), -3);
  // Reading with the wrong type gives 0 rather than the stored -3 converted.
  EXPECT_EQ(a->GetInt("yVelocity"), 0);
  EXPECT_TRUE(a->HasParameter("combo"));
  EXPECT_FALSE(a->HasParameter("missing"));

  // Declared on the shared controller later: every animator sees it with its default.
  controller->AddParameter({"late", AnimatorParameterType::Float, 4, 0, false});
  EXPECT_FLOAT_EQ(b->GetFloat("late"), 4);
  b->SetFloat("late", 7);
  EXPECT_FLOAT_EQ(b->GetFloat("late"), 7);
  // Setting a parameter declared after the animator was spawned must not disturb the values it
  // already had.
  EXPECT_FLOAT_EQ(b->GetFloat("yVelocity"), 1.5f);
}

TEST_F(AnimatorFixture, SystemTicksOnlyEnabledAnimatorsOnActiveObjects) {
  auto controller = MakeController({ThreeFrames("idle", true)});
  Animator* on = Spawn(controller, nullptr, "on");
  Animator* off = Spawn(controller, nullptr, "off");
  Animator* hidden = Spawn(controller, nullptr, "hidden");
  for (Animator* a : {on, off, hidden}) a->Play("idle");
  off->SetEnabled(false);
  hidden->gameObject().SetActive(false);
  auto& system = scene.GetSystem<AnimatorSystem>();
  // Disabled animators and those on inactive objects leave the system altogether, which is why
  // only "on" is counted.
  EXPECT_EQ(system.Count(), 1u);
  Tick(0.2f);
  EXPECT_NEAR(on->ClipTime(), 0.2f, 1e-6f);
  EXPECT_EQ(off->ClipTime(), 0.0f);
  EXPECT_EQ(hidden->ClipTime(), 0.0f);

  hidden->gameObject().SetActive(true);
  EXPECT_EQ(system.Count(), 2u);
  scene.Destroy(&on->gameObject());
  Tick(0.1f);  // marked but not yet freed: skipped
  // The object is only marked at this point, so the pointer may still be read. After
  // FlushDestroyed it may not.
  EXPECT_NEAR(on->ClipTime(), 0.2f, 1e-6f);
  EXPECT_NEAR(hidden->ClipTime(), 0.1f, 1e-6f);
  scene.FlushDestroyed();
  // "on" is gone and "off" is still disabled, which leaves only "hidden".
  EXPECT_EQ(system.Count(), 1u);
}

}  // namespace
}  // namespace vt::animtest
