// Clip events: exactly once per pass whatever the frame time, and safe against handlers that
// change the animator under the delivery.
#include <cmath>

#include "AnimTestSupport.h"
#include "engine/core/FrameLoop.h"
#include "engine/platform/StandardSystems.h"

namespace vt::animtest {
namespace {

using ::testing::ElementsAre;

// Plays short clips with timed events on a spawned Animator and compares what a Recorder component
// received with a worked-out list. Play only selects a state; the clock moves and events arrive
// during Tick, so each check has to follow a tick. One group of tests varies the tick size,
// another lets a Recorder's onEvent handler alter the animator while a tick is still delivering,
// and the last runs a whole FrameLoop to bring in the time scale. Recorders keep adding to got
// across ticks, so later counts include earlier deliveries unless a test clears the list.
struct TimingCase {
  const char* label;
  float dt;
  bool loop;
  float seconds;  // total time ticked
  int starts, mids, ends;
  friend void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.label; }
};

class EventTiming : public AnimatorFixture, public ::testing::WithParamInterface<TimingCase> {};

// Length 0.5 with events at 0, 0.2 and the length.
TEST_P(EventTiming, EachEventOncePerPass) {
  const TimingCase& c = GetParam();
  auto clip = MakeClip("swing", 0.5f, c.loop,
                       {{0.0f, "Enter", "s"}, {0.2f, "Mid", "m"}, {0.5f, "Exit", "e"}});
  Recorder* rec = nullptr;
  Animator* anim = Spawn(MakeController({clip}), &rec);
  ASSERT_TRUE(anim->Play("swing"));
  EXPECT_TRUE(rec->got.empty()) << "the start event waits for the first tick";

  // Rounded rather than truncated: a float quotient just under 30 would otherwise drop the last
  // tick, and the case that runs exactly to the end would never reach its end event.
  const int ticks = static_cast<int>(std::lround(c.seconds / c.dt));
  for (int i = 0; i < ticks; ++i) {
    Tick(c.dt);
    // At least one rather than exactly one, because loop_one_tick passes three loop starts in its
    // only tick.
    if (i == 0) {
      EXPECT_GE(rec->Count("Enter"), 1) << "start event on the first tick";
    }
  }
  // For the looping cases, 1.1 s over a 0.5 s clip passes starts at 0, 0.5 and 1.0, mids at 0.2
  // and 0.7, and ends at 0.5 and 1.0, which gives 3, 2 and 2.
  EXPECT_EQ(rec->Count("Enter"), c.starts);
  EXPECT_EQ(rec->Count("Mid"), c.mids);
  EXPECT_EQ(rec->Count("Exit"), c.ends);
  // Deliveries keep time order: within each loop start, mid, end.
  static const char* const kOrder[] = {"Enter", "Mid", "Exit"};
  // The modulo works because a full loop delivers exactly three events. With seven deliveries the
  // last has index 6, so it must be the Enter of the unfinished third loop.
  for (size_t i = 0; i < rec->got.size(); ++i) EXPECT_EQ(rec->got[i].function, kOrder[i % 3]) << "delivery " << i;
}

// The label becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    FrameTimes, EventTiming,
    ::testing::Values(
        // A non-looping clip, ticked well past its end: every event once.
        TimingCase{"once_30", 1 / 30.f, false, 2.0f, 1, 1, 1},
        TimingCase{"once_60", 1 / 60.f, false, 2.0f, 1, 1, 1},
        TimingCase{"once_240", 1 / 240.f, false, 2.0f, 1, 1, 1},
        TimingCase{"once_one_huge_tick", 25.0f, false, 25.0f, 1, 1, 1},
        // Exactly to the end: the end event fires on the tick that reaches the length.
        TimingCase{"once_to_the_end_60", 1 / 60.f, false, 0.5f, 1, 1, 1},
        // Looping, 1.1 s = two full loops and the start of a third.
        TimingCase{"loop_30", 1 / 30.f, true, 1.1f, 3, 2, 2},
        TimingCase{"loop_60", 1 / 60.f, true, 1.1f, 3, 2, 2},
        TimingCase{"loop_240", 1 / 240.f, true, 1.1f, 3, 2, 2},
        TimingCase{"loop_one_tick", 1.1f, true, 1.1f, 3, 2, 2}),
    [](const auto& tc) { return std::string(tc.param.label); });

TEST_F(AnimatorFixture, NonLoopingClipHoldsItsEndAndStopsPlaying) {
  auto clip = MakeClip("die", 0.5f, false, {{0.5f, "Exit", "e"}});
  Recorder* rec = nullptr;
  Animator* anim = Spawn(MakeController({clip}), &rec);
  anim->Play("die");
  // 29 ticks come to about 0.483 s, just short of the 0.5 s length, so the clip must still be
  // playing and silent.
  for (int i = 0; i < 29; ++i) Tick(1 / 60.f);
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_EQ(rec->Count("Exit"), 0);
  Tick(1 / 60.f);
  // One tick more than the 30 that make up the length: a finished clip must neither fire its end
  // event again nor move its clock past the length.
  Tick(1 / 60.f);
  EXPECT_EQ(rec->Count("Exit"), 1);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_FLOAT_EQ(anim->ClipTime(), 0.5f);
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), 1.0f);

  // Playing the state again is a new pass.
  anim->Play("die");
  // Longer than the whole clip, so this single tick covers the second pass. The count of 2
  // includes the Exit from the first pass.
  Tick(1.0f);
  EXPECT_EQ(rec->Count("Exit"), 2);
}

TEST_F(AnimatorFixture, LoopingClipSpanningSeveralLoopsInOneTickFiresEachLoopInOrder) {
  auto clip = MakeClip("run", 1.0f, true, {{0.0f, "S", ""}, {0.5f, "M", ""}, {1.0f, "E", ""}});
  Recorder* rec = nullptr;
  Animator* anim = Spawn(MakeController({clip}), &rec);
  anim->Play("run");

  // Three full loops give nine deliveries, and the start at 3.0 s is the tenth. ClipTime wraps to
  // 0.25, while NormalizedTime keeps the finished loops and reads 3.25.
  Tick(3.25f);
  std::vector<std::string> order;
  for (const auto& d : rec->got) order.push_back(d.function);
  EXPECT_THAT(order, ElementsAre("S", "M", "E", "S", "M", "E", "S", "M", "E", "S"));
  EXPECT_NEAR(anim->ClipTime(), 0.25f, 1e-5f);
  EXPECT_NEAR(anim->NormalizedTime(), 3.25f, 1e-5f);

  rec->got.clear();
  // Moves the clip from 0.25 to 0.75, which crosses only the event at 0.5. The start event of this
  // loop went out in the previous tick and must not come again.
  Tick(0.5f);
  EXPECT_THAT(rec->got, ElementsAre(Delivered{"M", ""}));

  // An absurd tick is capped: a bounded number of deliveries, the clock still lands right.
  rec->got.clear();
  // The clip stood at 0.75, so adding 1000.5 wraps it to 0.25 again, and NormalizedTime becomes
  // 3.75 + 1000.5 = 1004.25. The cap therefore limits deliveries only, not the time counted. The
  // tolerances are wider because a float near 1000 has fewer digits left for the fraction.
  Tick(1000.5f);
  EXPECT_LE(rec->got.size(), size_t(3 * (Animator::kMaxLoopsPerTick + 1)));
  EXPECT_GE(rec->got.size(), size_t(Animator::kMaxLoopsPerTick));
  EXPECT_NEAR(anim->ClipTime(), 0.25f, 1e-3f);
  EXPECT_NEAR(anim->NormalizedTime(), 1004.25f, 1e-2f);
}

TEST_F(AnimatorFixture, EndOfOneLoopAndStartOfNextLandingOnOneTickBothFire) {
  auto clip = MakeClip("spin", 0.5f, true, {{0.0f, "S", ""}, {0.5f, "E", ""}});
  Recorder* rec = nullptr;
  Animator* anim = Spawn(MakeController({clip}), &rec);
  anim->Play("spin");
  Tick(0.25f);
  // 0.25 and 0.5 are exact in binary, so the sum is the length itself, with no rounding to either
  // side. The end event and the next loop's start share this moment and must go out in that order.
  Tick(0.25f);  // lands exactly on the loop boundary
  EXPECT_THAT(rec->got, ElementsAre(Delivered{"S", ""}, Delivered{"E", ""}, Delivered{"S", ""}));
  Tick(0.1f);
  EXPECT_EQ(rec->got.size(), 3u) << "the boundary was not delivered twice";
}

TEST_F(AnimatorFixture, ZeroAndNegativeTicksDeliverNothing) {
  auto clip = MakeClip("idle", 0.5f, false, {{0.0f, "Enter", ""}});
  Recorder* rec = nullptr;
  Animator* anim = Spawn(MakeController({clip}), &rec);
  anim->Play("idle");
  Tick(0);
  Tick(-1);
  // A speed of zero turns the following 0.1 s tick into no advance at all, the third way of
  // standing still after a zero and a negative tick.
  anim->SetSpeed(0);
  Tick(0.1f);
  EXPECT_TRUE(rec->got.empty());
  anim->SetSpeed(2);
  // At double speed 0.1 s moves the clip by 0.2 s. The start event was still waiting, since none
  // of the idle ticks used it up, and a ClipTime of 0.2 shows that the negative tick did not wind
  // the clock back.
  Tick(0.1f);
  EXPECT_EQ(rec->Count("Enter"), 1);
  EXPECT_NEAR(anim->ClipTime(), 0.2f, 1e-6f);
}

// Handlers that change the animator while it delivers.
class DeliveryInterrupt : public AnimatorFixture {
 protected:
  void SetUp() override {
    AnimatorFixture::SetUp();
    // Both events fall inside the 0.5 s tick the tests use, so a handler that acts on "first"
    // always interrupts while "second" is still due in the same tick.
    attack = MakeClip("attack", 1.0f, false,
                      {{0.1f, "AnimationTrigger", "first"}, {0.2f, "AnimationTrigger", "second"}});
    idle = MakeClip("idle", 1.0f, true, {{0.0f, "AnimationEnterTrigger", "idle"}});
    anim = Spawn(MakeController({attack, idle}), &rec);
    anim->Play("attack");
  }
  // Held here as well as by the controller, so that a test can add events to a clip in use or give
  // up its own share of the ownership.
  std::shared_ptr<AnimationClip> attack, idle;
  Animator* anim = nullptr;
  Recorder* rec = nullptr;
};

TEST_F(DeliveryInterrupt, PlayingAnotherStateStopsTheOldClipsEvents) {
  rec->onEvent = [&](std::string_view, const std::string& arg) {
    if (arg == "first") anim->Play("idle");
  };
  // The tick would have reached "second" at 0.2. Switching state drops that event and also the
  // rest of the tick's time, so idle stands at exactly 0 and its start event waits for the next
  // tick.
  Tick(0.5f);
  EXPECT_THAT(rec->got, ElementsAre(Delivered{"AnimationTrigger", "first"}));
  EXPECT_EQ(anim->CurrentStateName(), "idle");
  EXPECT_EQ(anim->ClipTime(), 0.0f) << "the new state starts from its beginning";
  Tick(0.1f);
  EXPECT_THAT(rec->got, ElementsAre(Delivered{"AnimationTrigger", "first"},
                                    Delivered{"AnimationEnterTrigger", "idle"}));
}

TEST_F(DeliveryInterrupt, ReplayingTheSameStateRestartsIt) {
  int restarts = 0;
  rec->onEvent = [&](std::string_view, const std::string& arg) {
    // The counter lets only the first pass replay. Without it "first" would restart the clip on
    // each pass and "second" would never be reached.
    if (arg == "first" && restarts++ == 0) anim->Play("attack");
  };
  Tick(0.5f);
  EXPECT_EQ(rec->got.size(), 1u);
  EXPECT_EQ(anim->ClipTime(), 0.0f);
  Tick(0.5f);
  EXPECT_EQ(rec->Count("AnimationTrigger", "first"), 2);
  EXPECT_EQ(rec->Count("AnimationTrigger", "second"), 1);
}

TEST_F(DeliveryInterrupt, DisablingTheAnimatorStopsDeliveryAndLeavesTheSystem) {
  // Added after rec on the same object, so it is next in line for the very event whose handler
  // disables the animator. It must not get even that one.
  Recorder* other = anim->gameObject().AddComponent<Recorder>();
  rec->onEvent = [&](std::string_view, const std::string&) { anim->SetEnabled(false); };
  ASSERT_EQ(scene.GetSystem<AnimatorSystem>().Count(), 1u);
  Tick(0.5f);
  EXPECT_EQ(rec->got.size(), 1u);
  EXPECT_TRUE(other->got.empty()) << "a disabled animator delivers nothing more";
  EXPECT_EQ(scene.GetSystem<AnimatorSystem>().Count(), 0u);
  Tick(0.5f);
  EXPECT_EQ(rec->got.size(), 1u);
  // Back on, it carries on from where it was.
  rec->onEvent = nullptr;
  anim->SetEnabled(true);
  Tick(0.5f);
  EXPECT_EQ(scene.GetSystem<AnimatorSystem>().Count(), 1u);
  // A restart from zero would give 0.5 at most after this tick, so a larger value proves that the
  // earlier progress was kept. The handler had to be cleared first, or it could have disabled the
  // animator again.
  EXPECT_GT(anim->ClipTime(), 0.5f);
}

TEST_F(DeliveryInterrupt, DestroyingTheObjectMidDeliveryIsSafe) {
  // A second receiver on the object must not hear of events once the object is gone.
  Recorder* other = anim->gameObject().AddComponent<Recorder>();
  // Destroy only marks the object, so rec and other can still be read after the tick. Once
  // FlushDestroyed has run, those pointers and anim must not be used.
  rec->onEvent = [&](std::string_view, const std::string&) { scene.Destroy(&anim->gameObject()); };
  Tick(0.5f);
  EXPECT_EQ(rec->got.size(), 1u);
  EXPECT_TRUE(other->got.empty());
  scene.FlushDestroyed();
  EXPECT_EQ(scene.GetSystem<AnimatorSystem>().Count(), 0u);
  Tick(0.5f);  // nothing left to touch
}

TEST_F(DeliveryInterrupt, EventsAddedDuringDeliveryKeepTheWalkInPlace) {
  // Adding moves the clip's storage; the handler's arg must stay readable and the walk must
  // neither repeat nor skip events.
  std::string argAfterAdd;
  bool added = false;
  rec->onEvent = [&](std::string_view, const std::string& arg) {
    if (arg != "first" || added) return;
    added = true;
    // These sort in ahead of the event being delivered and push it 64 places along. A walk that
    // trusted its old index would deliver "first" or the early events again.
    for (int i = 0; i < 64; ++i) attack->AddEvent({0.05f, "Early", "e"});  // already passed
    // A tie goes behind the events already at that time, so this lands just after "first" and is
    // still due in this tick, ahead of "Later" at 0.15 and "second" at 0.2.
    attack->AddEvent({0.1f, "SameTime", "t"});
    attack->AddEvent({0.15f, "Later", "l"});
    // Read only after all the additions, because arg would dangle here if it referred to the
    // clip's old storage.
    argAfterAdd = arg;
  };
  Tick(0.5f);
  EXPECT_EQ(argAfterAdd, "first");
  EXPECT_THAT(rec->got, ElementsAre(Delivered{"AnimationTrigger", "first"}, Delivered{"SameTime", "t"},
                                    Delivered{"Later", "l"}, Delivered{"AnimationTrigger", "second"}));
}

TEST_F(DeliveryInterrupt, SwappingTheControllerMidDeliveryIsSafe) {
  rec->onEvent = [&](std::string_view, const std::string&) {
    anim->SetController(MakeController({MakeClip("other", 1.0f, false)}));
    attack.reset();  // the animator's hold is the last owner of the old clip
  };
  Tick(0.5f);
  EXPECT_EQ(rec->got.size(), 1u);
  // A new controller starts with no state playing, even though it has a clip. The event due at 0.2
  // on the old clip is dropped.
  EXPECT_EQ(anim->CurrentClip(), nullptr);
}

TEST_F(DeliveryInterrupt, DeliverySwitchOffDeliversNothingEvenLater) {
  anim->SetFireEvents(false);
  Tick(0.5f);
  EXPECT_TRUE(rec->got.empty());
  EXPECT_NEAR(anim->ClipTime(), 0.5f, 1e-6f) << "time still passes";
  anim->SetFireEvents(true);
  // Takes the clock from 0.5 past the end of the clip. Both events lie behind it, so switching
  // delivery back on has nothing left to send.
  Tick(0.6f);
  EXPECT_TRUE(rec->got.empty()) << "passed events are not replayed";

  // Switched off from inside a handler: the rest of the tick is silent too.
  anim->Play("attack");
  // Delivery is on again and the replay starts from zero, so "first" arrives and its handler
  // silences "second". The list was empty before, hence a count of 1.
  rec->onEvent = [&](std::string_view, const std::string&) { anim->SetFireEvents(false); };
  Tick(0.5f);
  EXPECT_EQ(rec->got.size(), 1u);
}

TEST_F(AnimatorFixture, EventsGoToEveryReceiverInComponentOrder) {
  auto clip = MakeClip("hit", 1.0f, false, {{0.1f, "AnimationTrigger", "x"}});
  Recorder* first = nullptr;
  Animator* anim = Spawn(MakeController({clip}), &first);
  Recorder* second = anim->gameObject().AddComponent<Recorder>();
  std::vector<int> order;
  first->onEvent = [&](std::string_view, const std::string&) { order.push_back(1); };
  second->onEvent = [&](std::string_view, const std::string&) { order.push_back(2); };
  // onEvent runs even for an event the recorder declines, so its 1 still shows in the order.
  first->handles = {"Nothing"};  // declining does not stop the others hearing it
  anim->Play("hit");
  Tick(0.2f);
  EXPECT_THAT(order, ElementsAre(1, 2));
}

TEST_F(AnimatorFixture, UnhandledEventIsLoggedOncePerClipAndFunction) {
  auto a = MakeClip("a", 0.2f, true, {{0.1f, "Orphan", ""}, {0.15f, "Handled", ""}});
  auto b = MakeClip("b", 0.2f, true, {{0.1f, "Orphan", ""}});
  Recorder* rec = nullptr;
  Animator* anim = Spawn(MakeController({a, b}), &rec);
  rec->handles = {"Handled"};
  LogCapture log;
  anim->Play("a");
  // 60 ticks make 1 s, five loops of 0.2 s. With the same run on clip b, "Orphan" is offered ten
  // times but logged once for each clip.
  for (int i = 0; i < 60; ++i) Tick(1 / 60.f);
  anim->Play("b");
  for (int i = 0; i < 60; ++i) Tick(1 / 60.f);
  EXPECT_EQ(log.Count("'Orphan' on clip 'a' of 'hero' has no receiver"), 1);
  EXPECT_EQ(log.Count("'Orphan' on clip 'b' of 'hero' has no receiver"), 1);
  EXPECT_EQ(log.Count("'Handled'"), 0);
  EXPECT_GE(rec->Count("Orphan"), 10) << "unhandled events are still offered";
}

// The run-time start/end events a character adds to its shared clips.
TEST_F(AnimatorFixture, EventAddedAtRunTimeReachesEveryAnimatorOfTheController) {
  auto clip = MakeClip("walk", 0.4f, false);
  auto controller = MakeController({clip});
  Recorder* recA = nullptr;
  Recorder* recB = nullptr;
  Animator* a = Spawn(controller, &recA, "knight1");
  Animator* b = Spawn(controller, &recB, "knight2");

  for (const auto& c : a->controller()->Clips()) {
    // The clips belong to the shared controller, so a second character running this loop must find
    // the events and add none. Otherwise each animator would get them twice.
    if (!c->HasEvent("AnimationEnterTrigger")) c->AddEvent({0, "AnimationEnterTrigger", "true"});
    if (!c->HasEvent("AnimationExitTrigger")) c->AddEvent({c->length(), "AnimationExitTrigger", "true"});
  }
  // The second animator of the kind finds them already there.
  ASSERT_EQ(b->controller()->Clips().size(), 1u);
  EXPECT_TRUE(b->controller()->Clips()[0]->HasEvent("AnimationEnterTrigger"));
  EXPECT_EQ(b->controller()->Clips()[0]->events().size(), 2u);

  a->Play("walk");
  b->Play("walk");
  for (int i = 0; i < 60; ++i) Tick(1 / 60.f);
  for (Recorder* r : {recA, recB})
    EXPECT_THAT(r->got, ElementsAre(Delivered{"AnimationEnterTrigger", "true"},
                                    Delivered{"AnimationExitTrigger", "true"}));
}

TEST(AnimatorFrameLoop, UnscaledAnimatorsRunAtTimeScaleZeroScaledOnesDoNot) {
  // The time scale is global, so it is reset here and again at the end to keep one test's setting
  // out of the next.
  Time::Reset();
  Scene scene;
  FrameLoop loop(scene);
  InstallStandardSystems(loop, nullptr);

  auto clip = MakeClip("menu", 1.0f, false, {{0.0f, "Enter", ""}, {0.25f, "Mid", ""}});
  auto controller = MakeController({clip});
  auto spawn = [&](const char* name, AnimatorUpdateMode mode, Recorder*& rec) {
    GameObject* go = scene.CreateGameObject(name);
    rec = go->AddComponent<Recorder>();
    Animator* a = go->AddComponent<Animator>(controller);
    a->SetUpdateMode(mode);
    a->Play("menu");
    return a;
  };
  Recorder *scaledRec = nullptr, *realRec = nullptr;
  Animator* scaled = spawn("scaled", AnimatorUpdateMode::Scaled, scaledRec);
  Animator* real = spawn("real", AnimatorUpdateMode::UnscaledTime, realRec);

  Time::SetTimeScale(0);
  // 30 frames of 1/60 s are 0.5 s of real time, enough to carry the unscaled animator past its
  // event at 0.25.
  for (int i = 0; i < 30; ++i) loop.RunFrame(1 / 60.f);
  EXPECT_EQ(scaled->ClipTime(), 0.0f);
  EXPECT_TRUE(scaledRec->got.empty());
  EXPECT_NEAR(real->ClipTime(), 0.5f, 1e-4f);
  EXPECT_EQ(realRec->Count("Enter"), 1);
  EXPECT_EQ(realRec->Count("Mid"), 1);

  Time::SetTimeScale(0.5f);
  // 40 frames at half speed give 40 / 60 * 0.5 = 1/3 s of scaled time, again just past the event
  // at 0.25.
  for (int i = 0; i < 40; ++i) loop.RunFrame(1 / 60.f);
  EXPECT_NEAR(scaled->ClipTime(), 1 / 3.f, 1e-4f);
  EXPECT_EQ(scaledRec->Count("Enter"), 1);
  EXPECT_EQ(scaledRec->Count("Mid"), 1);
  Time::Reset();
}

}  // namespace
}  // namespace vt::animtest
