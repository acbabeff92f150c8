// Multicast events: order, removal, changes during a raise.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Event.h"

using vt::Event;

TEST(EventTest, CallsInOrderAndRemovesById) {
  Event<int> e;
  std::vector<int> got;
  auto a = e.Add([&](int v) { got.push_back(v); });
  e.Add([&](int v) { got.push_back(v * 10); });
  e(1);
  // Only the handler with this id goes, so the second raise adds 20 and no 2.
  e.Remove(a);
  e(2);
  EXPECT_EQ(got, (std::vector<int>{1, 10, 20}));
}

TEST(EventTest, AddDuringRaiseWaitsForNextRaiseAndRemovedIsNotCalled) {
  Event<> e;
  int later = 0, victim = 0;
  uint64_t victimId = 0;
  // The id is captured by reference because the victim is registered after this handler; by the
  // time of the raise it is set.
  e.Add([&] {
    e.Add([&] { ++later; });
    e.Remove(victimId);
  });
  victimId = e.Add([&] { ++victim; });
  e();
  EXPECT_EQ(later, 0);
  EXPECT_EQ(victim, 0);
  // This raise runs the handler added by the first one and adds another, which waits in turn, so
  // later is 1.
  e();
  EXPECT_EQ(later, 1);
}

TEST(EventTest, SubscriptionRemovesOnScopeExitAndSurvivesEventDeath) {
  vt::Subscription outer;
  {
    Event<> e;
    int n = 0;
    {
      auto sub = e.Subscribe([&] { ++n; });
      e();
    }
    e();
    EXPECT_EQ(n, 1);
    outer = e.Subscribe([] {});
  }
  outer.Reset();  // the event is gone: must not crash
  SUCCEED();
}

TEST(EventTest, RemoveOwnerDropsAllHandlersOfThatOwner) {
  Event<> e;
  int n = 0, owner = 0;
  e.Add([&] { ++n; }, &owner);
  e.Add([&] { ++n; }, &owner);
  e.Add([&] { n += 100; });
  // The owner's address is the key; the handler added without one stays and gives 100.
  e.RemoveOwner(&owner);
  e();
  EXPECT_EQ(n, 100);
}
