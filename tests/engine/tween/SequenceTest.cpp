// Sequences: children run in timeline order, holds hold, callbacks fire once per pass, and the
// same things happen in the same order whether time arrives in small steps or one huge one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/Tween.h"

namespace vt {
namespace {

using Log = std::vector<std::string>;

class SequenceFixture : public ::testing::Test {
 protected:
  // A linear 0 -> end tween of *v that logs its start, completion and kill.
  TweenHandle Track(const char* name, float* v, float end, float duration) {
    return mgr.To(v, end, duration)
        .SetEase(Ease::Linear)
        .OnStart([this, name] { log.push_back(std::string(name) + " start"); })
        .OnComplete([this, name] { log.push_back(std::string(name) + " done"); })
        .OnKill([this, name] { log.push_back(std::string(name) + " killed"); });
  }
  auto Note(const char* text) {
    return [this, text] { log.push_back(text); };
  }
  // A [0,1], hold to 1.5, cb1, then B [1.5,2.5] with C [1.5,2.0] joined, cb2.
  Sequence BuildTimeline() {
    Sequence s = mgr.CreateSequence()
                     .Append(Track("A", &a, 1, 1.0f))
                     .AppendInterval(0.5f)
                     .AppendCallback(Note("cb1"))
                     .Append(Track("B", &b, 1, 1.0f))
                     .Join(Track("C", &c, 1, 0.5f))
                     .AppendCallback(Note("cb2"));
    s.OnComplete(Note("seq done")).OnKill(Note("seq killed"));
    return s;
  }
  void Steps(int count, float dt) {
    for (int k = 0; k < count; ++k) mgr.Update(dt, dt);
  }

  TweenManager mgr;
  float a = 0, b = 0, c = 0;
  Log log;
};

// Children die with their sequence: their kills come after the sequence completes, in order.
const Log kTimelineOrder = {"A start", "A done", "cb1",      "B start",  "C start",  "C done",    "B done",
                            "cb2",     "seq done", "A killed", "B killed", "C killed", "seq killed"};

TEST_F(SequenceFixture, AppendHoldCallbackAndJoinRunInOrder) {
  Sequence s = BuildTimeline();
  Steps(10, 0.125f);  // 1.25 s: inside the hold
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(log, (Log{"A start", "A done"}));
  Steps(6, 0.125f);  // 2.0 s: C has just finished, B is half way
  EXPECT_FLOAT_EQ(b, 0.5f);
  EXPECT_EQ(c, 1);
  Steps(4, 0.125f);
  EXPECT_EQ(b, 1);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(log, kTimelineOrder);
}

TEST_F(SequenceFixture, OneGiantStepGivesTheSameOrderAsSmallSteps) {
  BuildTimeline();
  Steps(40, 0.125f);
  const Log small = log;

  log.clear();
  a = b = c = 0;
  BuildTimeline();
  mgr.Update(100.0f, 100.0f);
  EXPECT_EQ(small, kTimelineOrder);
  EXPECT_EQ(log, small);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 1);

  // A callback placed inside a running child fires before that child ends.
  log.clear();
  a = 0;
  mgr.CreateSequence().Append(Track("A", &a, 1, 1.0f)).InsertCallback(0.5f, Note("half"));
  mgr.Update(5.0f, 5.0f);
  EXPECT_EQ(log, (Log{"A start", "half", "A done", "A killed"}));
}

TEST_F(SequenceFixture, BulletTimeShapeOnRealTimeWhileTheScaledClockIsStopped) {
  float timeScale = 1;
  float scaledValue = 0;
  int callbacks = 0;
  int updates = 0;
  mgr.To(&scaledValue, 1.0f, 0.5f);
  Sequence s = mgr.CreateSequence()
                   .Append(mgr.To(&timeScale, 0.0f, 0.25f).SetEase(Ease::OutCubic))
                   .AppendInterval(0.25f)
                   .Append(mgr.To(&timeScale, 1.0f, 0.5f).SetEase(Ease::Linear))
                   .AppendCallback([&] { ++callbacks; });
  s.SetUpdate(true).OnUpdate([&] { ++updates; });
  // Frame steps: scaled time follows the time scale the sequence writes (0 during the hold).
  auto frame = [&] { mgr.Update(0.0625f * timeScale, 0.0625f); };
  for (int k = 0; k < 4; ++k) frame();
  EXPECT_EQ(timeScale, 0) << "fall complete";
  const float frozen = scaledValue;
  for (int k = 0; k < 2; ++k) frame();
  EXPECT_EQ(timeScale, 0) << "holding";
  EXPECT_EQ(scaledValue, frozen) << "scaled tweens stand still at time scale 0";
  EXPECT_GT(frozen, 0.0f);
  timeScale = 0.5f;  // someone else writes during the hold: the rise starts from here
  for (int k = 0; k < 2; ++k) frame();
  for (int k = 0; k < 4; ++k) frame();
  EXPECT_FLOAT_EQ(timeScale, 0.75f);
  EXPECT_EQ(callbacks, 0);
  for (int k = 0; k < 4; ++k) frame();
  EXPECT_EQ(timeScale, 1);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(updates, 16);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceFixture, LoopsReplayChildrenAndCallbacks) {
  Sequence s = mgr.CreateSequence().Append(Track("A", &a, 1, 1.0f)).AppendCallback(Note("cb"));
  s.SetLoops(3, LoopType::Restart);
  Steps(12, 0.125f);  // 1.5 s: second pass, half way
  EXPECT_FLOAT_EQ(a, 0.5f);
  Steps(12, 0.125f);
  EXPECT_EQ(log, (Log{"A start", "A done", "cb", "A done", "cb", "A done", "cb", "A killed"}));
  EXPECT_EQ(a, 1);

  // Yoyo: the way back plays the child backwards and fires nothing; the next forward pass does.
  log.clear();
  a = 0;
  Sequence y = mgr.CreateSequence().Append(Track("A", &a, 1, 1.0f)).AppendCallback(Note("cb"));
  y.SetLoops(3, LoopType::Yoyo);
  Steps(12, 0.125f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  Steps(4, 0.125f);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(log, (Log{"A start", "A done", "cb"}));
  mgr.Update(5.0f, 5.0f);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(log, (Log{"A start", "A done", "cb", "A done", "cb", "A killed"}));

  // Forever, until killed.
  log.clear();
  Sequence f = mgr.CreateSequence().AppendInterval(0.5f).AppendCallback(Note("tick"));
  f.SetLoops(-1);
  Steps(16, 0.125f);
  EXPECT_EQ(log.size(), 4u);
  EXPECT_TRUE(f.IsActive());
  f.Kill();
  EXPECT_FALSE(f.IsActive());

  // A restart puts every child back at its start, also those the new pass has not reached yet.
  a = b = 0;
  Sequence r = mgr.CreateSequence().Append(mgr.To(&a, 1.0f, 1.0f)).Append(mgr.To(&b, 1.0f, 1.0f));
  r.SetLoops(2);
  Steps(20, 0.125f);  // 2.5 s: second pass, half way through the first child
  EXPECT_EQ(b, 0);
  EXPECT_FLOAT_EQ(a, 0.75f);
  r.Kill();

  // An endless timeline of only a callback plays once per update.
  int calls = 0;
  mgr.CreateSequence().AppendCallback([&] { ++calls; }).SetLoops(-1);
  for (int k = 0; k < 3; ++k) mgr.Update(0.125f, 0.125f);
  EXPECT_EQ(calls, 3);
}

TEST_F(SequenceFixture, KillingASequenceKillsItsChildren) {
  TweenHandle ta = Track("A", &a, 1, 1.0f);
  TweenHandle tb = Track("B", &b, 1, 1.0f);
  Sequence s = mgr.CreateSequence().Append(ta).Append(tb).AppendCallback(Note("never"));
  s.OnKill(Note("seq killed")).OnComplete(Note("seq done"));
  EXPECT_TRUE(ta.IsNested());
  Steps(4, 0.125f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  s.Kill();
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(tb.IsActive());
  EXPECT_EQ(log, (Log{"A start", "A killed", "B killed", "seq killed"}));
  Steps(20, 0.125f);
  EXPECT_FLOAT_EQ(a, 0.5f) << "frozen where it was killed";
  EXPECT_EQ(b, 0);
  EXPECT_EQ(mgr.ActiveCount(), 0u);
}

TEST_F(SequenceFixture, KillWithCompleteRunsTheRestOfTheTimelineFirst) {
  Sequence s = BuildTimeline();
  Steps(4, 0.125f);
  s.Kill(true);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(log, kTimelineOrder);
}

TEST_F(SequenceFixture, NestedSequencesAndDelaysKeepTimelineOrder) {
  float x = 0;
  float y = 0;
  Sequence inner = mgr.CreateSequence().Append(Track("X", &x, 1, 1.0f)).AppendCallback(Note("inner"));
  Sequence outer = mgr.CreateSequence()
                       .Append(Track("Y", &y, 1, 1.0f).SetDelay(0.5f))  // the delay becomes an offset
                       .Append(inner)
                       .AppendCallback(Note("outer"));
  outer.SetLoops(2);
  Steps(4, 0.125f);
  EXPECT_EQ(y, 0) << "Y waits for its delay";
  Steps(8, 0.125f);  // 1.5 s
  EXPECT_EQ(y, 1);
  EXPECT_EQ(x, 0);
  mgr.Update(50.0f, 50.0f);
  EXPECT_EQ(log, (Log{"Y start", "Y done", "X start", "X done", "inner", "outer", "Y done", "X done", "inner",
                      "outer", "Y killed", "X killed"}));
}

TEST_F(SequenceFixture, InsertOverlapsAndMisuseIsRejected) {
  float d = 0;
  Sequence s = mgr.CreateSequence().Append(Track("A", &a, 1, 1.0f)).Insert(0.25f, Track("D", &d, 1, 0.5f));
  Steps(4, 0.125f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(d, 0.5f);

  // A started sequence cannot grow; the tween offered stays a tween of its own.
  TweenHandle late = Track("late", &b, 1, 0.25f);
  s.Append(late);
  EXPECT_FALSE(late.IsNested());
  Steps(2, 0.125f);
  EXPECT_EQ(b, 1);

  // A tween that has already run cannot be nested.
  TweenHandle running = Track("running", &c, 1, 1.0f);
  mgr.Update(0.125f, 0.125f);
  Sequence other = mgr.CreateSequence().Append(running);
  EXPECT_FALSE(running.IsNested());
  other.Kill();

  // Nested tweens follow their sequence and ignore direct control.
  float e = 0;
  TweenHandle child = mgr.To(&e, 1.0f, 1.0f);
  Sequence host = mgr.CreateSequence().Append(child);
  child.Kill();
  EXPECT_TRUE(child.IsActive());
  host.Pause();
  EXPECT_FALSE(child.IsPlaying());
  host.Play();
  EXPECT_TRUE(child.IsPlaying());
}

}  // namespace
}  // namespace vt
