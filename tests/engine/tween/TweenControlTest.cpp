// Killing, completing and filtering tweens, also from inside their own callbacks: every callback
// fires the right number of times and nothing touches a recycled record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/Tween.h"

namespace vt {
namespace {

// Tallies that the lambdas from Counted write through references. A Counts object therefore has to
// outlive each Update, Kill or Complete that can still fire its tween's callbacks, which is why
// the tests declare it before the tween.
struct Counts {
  int updates = 0;
  int completes = 0;
  int kills = 0;
};

class Control : public ::testing::Test {
 protected:
  // The ease is linear so that mid-flight values can be worked out by hand: from 0 to 4 over 1 s,
  // half a second gives 2. Each callback setter replaces the previous callable, so a test that
  // sets its own OnUpdate or OnComplete on the returned handle must raise the counter itself.
  TweenHandle Counted(float* v, float end, float duration, Counts& n) {
    return mgr.To(v, end, duration)
        .SetEase(Ease::Linear)
        .OnUpdate([&n] { ++n.updates; })
        .OnComplete([&n] { ++n.completes; })
        .OnKill([&n] { ++n.kills; });
  }

  TweenManager mgr;
  float x = 0;
  float y = 0;
};

TEST_F(Control, KillWithCompleteAppliesTheEndThenCompletesThenKills) {
  std::vector<std::string> order;
  TweenHandle h = mgr.To(&x, 8.0f, 1.0f);
  // The text carries x as it is inside the callback, so "complete at 8" proves that the end value
  // is written before OnComplete runs. OnKill asks the handle itself, which must already read as
  // inactive by then.
  h.OnComplete([&] { order.push_back("complete at " + std::to_string(static_cast<int>(x))); })
      .OnKill([&] { order.push_back(h.IsActive() ? "kill while active" : "kill"); });
  mgr.Update(0.25f, 0.25f);
  h.Kill(true);
  EXPECT_EQ(order, (std::vector<std::string>{"complete at 8", "kill"}));
  h.Kill(true);
  h.Complete();
  EXPECT_EQ(order.size(), 2u) << "a dead handle does nothing";

  // Plain kill: no completion, value stays.
  Counts n;
  TweenHandle k = Counted(&y, 4, 1, n);
  mgr.Update(0.5f, 0.5f);
  k.Kill();
  EXPECT_FLOAT_EQ(y, 2);
  EXPECT_EQ(n.completes, 0);
  EXPECT_EQ(n.kills, 1);

  // Complete on a tween still waiting for its delay reads its start then lands on the end.
  y = 1;
  Counts m;
  // No Update runs before Complete, so the 5 s delay is still untouched. The single kill comes
  // from the tween ending itself after completion.
  TweenHandle d = Counted(&y, 3, 1, m).SetDelay(5);
  d.Complete();
  EXPECT_EQ(y, 3);
  EXPECT_EQ(m.completes, 1);
  EXPECT_EQ(m.kills, 1);
  EXPECT_FALSE(d.IsActive());
}

TEST_F(Control, CompleteOnEndlessLoopsEndsTheCurrentLoop) {
  Counts n;
  TweenHandle h = Counted(&x, 1, 1, n).SetLoops(-1, LoopType::Yoyo);
  // With loops of 1 s, 1.5 s is one full loop plus half of the second, which runs from 1 back to
  // 0. Endless loops have no last loop to jump to, so the current one decides the end value.
  mgr.Update(1.5f, 1.5f);  // on the way back
  h.Complete();
  EXPECT_EQ(x, 0) << "end of a backward loop is the start value";
  EXPECT_EQ(n.completes, 1);
  EXPECT_EQ(n.kills, 1);
}

TEST_F(Control, KillInsideItsOwnUpdateStopsItAtOnce) {
  Counts n;
  // Declared before the assignment because the callback captures h by reference and must see the
  // finished handle when it runs.
  TweenHandle h;
  h = Counted(&x, 1, 1, n).OnUpdate([&] {
    ++n.updates;
    if (x >= 0.5f) h.Kill();
  });
  // The values are 0.25, then 0.5, where the callback kills the tween. The other six steps go well
  // past the duration and would expose a late update or completion.
  for (int k = 0; k < 8; ++k) mgr.Update(0.25f, 0.25f);
  EXPECT_EQ(n.updates, 2);
  EXPECT_EQ(n.completes, 0);
  EXPECT_EQ(n.kills, 1);
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(mgr.ActiveCount(), 0u);
}

TEST_F(Control, KillWithCompleteInsideOwnUpdateCompletesOnce) {
  Counts n;
  TweenHandle h;
  h = Counted(&x, 1, 1, n).OnUpdate([&] {
    ++n.updates;
    // The kill happens while the manager is still updating this very tween, so the outer update
    // must notice it and not complete or kill a second time.
    h.Kill(true);
  });
  mgr.Update(0.25f, 0.25f);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(n.completes, 1);
  EXPECT_EQ(n.kills, 1);
  mgr.Update(0.25f, 0.25f);
  EXPECT_EQ(n.completes, 1);
  EXPECT_EQ(n.kills, 1);
}

TEST_F(Control, CallbacksMayKillOthersAndCreateNewTweens) {
  Counts first;
  Counts second;
  TweenHandle other = Counted(&y, 1, 1, second);
  // The inner callbacks run after this lambda has returned. They use only fixture members, reached
  // through this, so nothing they need has gone out of scope.
  Counted(&x, 1, 0.25f, first).OnComplete([&] {
    ++first.completes;
    other.Kill();
    // Chain: each completion starts the next, created mid-update.
    mgr.To(&x, 5.0f, 0.25f).OnComplete([&] { mgr.To(&x, 9.0f, 0.25f).SetEase(Ease::Linear); });
  });
  // `other` was created first, so it moved once before being killed in the same update.
  mgr.Update(0.25f, 0.25f);
  EXPECT_EQ(first.completes, 1);
  EXPECT_EQ(first.kills, 1);
  EXPECT_EQ(second.updates, 1);
  EXPECT_EQ(second.kills, 1);
  EXPECT_EQ(second.completes, 0);
  EXPECT_FALSE(other.IsActive());
  EXPECT_EQ(x, 1) << "a tween created during an update starts on the next one";
  mgr.Update(0.25f, 0.25f);
  EXPECT_EQ(x, 5);
  // Half of the third tween's 0.25 s, linear from 5 to 9, gives 7. The second tween could keep the
  // default ease because only its end value is checked.
  mgr.Update(0.125f, 0.125f);
  EXPECT_FLOAT_EQ(x, 7);
  mgr.Update(1.0f, 1.0f);
  EXPECT_EQ(x, 9);
  EXPECT_EQ(mgr.ActiveCount(), 0u);
}

TEST_F(Control, KillAllFromACallbackAndReplacingOwnCallback) {
  Counts a, b, c;
  // This tween is created first and is the only one that ends at 1 s, the others lasting 2 s and 3
  // s. Its callback therefore empties the manager while the update still has the others ahead of
  // it.
  Counted(&x, 1, 1, a).OnComplete([&] {
    ++a.completes;
    mgr.KillAll();
  });
  Counted(&y, 1, 2, b);
  float z = 0;
  TweenHandle h = Counted(&z, 1, 3, c);
  // A callback that swaps itself out while running.
  h.OnUpdate([&] {
    ++c.updates;
    h.OnUpdate([&] { c.updates += 100; });
  });
  mgr.Update(1.0f, 1.0f);
  EXPECT_EQ(a.completes, 1);
  EXPECT_EQ(a.kills, 1);
  EXPECT_EQ(b.kills, 1);
  EXPECT_EQ(c.kills, 1);
  EXPECT_EQ(c.updates, 0) << "killed before its turn in this update";
  EXPECT_EQ(mgr.ActiveCount(), 0u);

  float w = 0;
  Counts d;
  TweenHandle s = Counted(&w, 1, 3, d);
  s.OnUpdate([&] {
    ++d.updates;
    s.OnUpdate([&] { d.updates += 100; });
  });
  mgr.Update(1.0f, 1.0f);
  mgr.Update(1.0f, 1.0f);
  // The first update adds 1 and swaps the callable, the second adds 100 through the replacement. A
  // lost swap would give 2.
  EXPECT_EQ(d.updates, 101);
}

TEST_F(Control, FiltersByTargetAndId) {
  int ownerA = 0;
  int ownerB = 0;
  float v[6] = {};
  Counts n[6];
  TweenHandle h[6];
  // The owners serve only as addresses. Tweens 0 to 2 belong to ownerA and 3 to 5 to ownerB, while
  // id 7 goes to one of each, so the two filters cut across each other.
  for (int k = 0; k < 6; ++k) h[k] = Counted(&v[k], 1, 1, n[k]).SetTarget(k < 3 ? &ownerA : &ownerB);
  h[1].SetId(7);
  h[4].SetId(7);
  h[5].SetId("hud");
  mgr.Update(0.5f, 0.5f);

  EXPECT_TRUE(mgr.IsTweening(&ownerA));
  EXPECT_EQ(mgr.KillById(7), 2);
  EXPECT_FALSE(h[1].IsActive());
  EXPECT_FALSE(h[4].IsActive());
  EXPECT_EQ(mgr.KillById("hud", true), 1);
  EXPECT_EQ(v[5], 1);
  EXPECT_EQ(n[5].completes, 1);

  EXPECT_EQ(mgr.KillAll(&ownerA), 2);  // h0, h2
  EXPECT_FALSE(mgr.IsTweening(&ownerA));
  EXPECT_EQ(n[0].completes, 0);
  EXPECT_FLOAT_EQ(v[0], 0.5f);
  EXPECT_TRUE(mgr.IsTweening(&ownerB));
  EXPECT_EQ(mgr.CompleteAll(&ownerB), 1);  // h3
  EXPECT_EQ(v[3], 1);
  EXPECT_EQ(n[3].completes, 1);
  EXPECT_FALSE(mgr.IsTweening(&ownerB));
  EXPECT_EQ(mgr.ActiveCount(), 0u);
  // Killed by id, killed by owner or completed, each tween reports its kill exactly once.
  for (const Counts& c : n) EXPECT_EQ(c.kills, 1);

  // The pointer form targets the animated variable.
  mgr.To(&x, 1.0f, 1.0f);
  EXPECT_TRUE(mgr.IsTweening(&x));
  EXPECT_EQ(mgr.KillAll(&x), 1);
}

TEST_F(Control, StaleHandlesNeverReachARecycledRecord) {
  TweenHandle old = mgr.To(&x, 1.0f, 1.0f);
  old.Kill();
  mgr.Update(0.1f, 0.1f);  // the record goes back to the pool
  TweenHandle fresh = mgr.To(&y, 1.0f, 1.0f).SetEase(Ease::Linear);
  EXPECT_FALSE(old.IsActive());
  old.Kill();
  // If these calls reached the new tween through a shared record, Pause would hold y at 0 and the
  // 0.5 below would fail.
  old.SetLoops(5).Pause();
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_TRUE(fresh.IsPlaying());
  mgr.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(y, 0.5f);
  EXPECT_FALSE(old == fresh);
}

TEST_F(Control, PlayingAndActiveCounts) {
  TweenHandle a = mgr.To(&x, 1.0f, 1.0f);
  mgr.To(&y, 1.0f, 2.0f);
  Sequence s = mgr.CreateSequence().Append(mgr.To(&x, 2.0f, 1.0f));
  EXPECT_EQ(mgr.ActiveCount(), 3u) << "the nested tween counts with its sequence";
  a.Pause();
  // Pausing takes the first tween out of the playing count but not out of the active one, so the y
  // tween and the sequence remain.
  EXPECT_EQ(mgr.PlayingCount(), 2u);
  s.Kill();
  EXPECT_EQ(mgr.ActiveCount(), 2u);
  mgr.KillAll();
  EXPECT_EQ(mgr.ActiveCount(), 0u);
}

}  // namespace
}  // namespace vt
