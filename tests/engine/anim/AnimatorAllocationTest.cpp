// The per-frame path allocates nothing once warm: counted through the global allocator.
#include <cstdlib>
#include <new>

#include "AnimTestSupport.h"

namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vt::animtest {
namespace {

// A receiver that handles without allocating (the recorder would grow its list).
class Counter : public Component, public AnimationEventReceiver {
 public:
  bool OnAnimationEvent(std::string_view functionName, const std::string& arg) override {
    calls += functionName.size() > 0 && !arg.empty();
    return true;
  }
  int calls = 0;
};

TEST_F(AnimatorFixture, TicksDeliveringEventsDoNotAllocate) {
  // Arguments longer than the small-string buffer, as the game's keywords are.
  auto run = MakeClip("run", 0.3f, true,
                      {{0.0f, "AnimationEnterTrigger", "AttackMoveStartTrigger"},
                       {0.1f, "AnimationTrigger", "ShieldParryAttackOver"},
                       {0.3f, "AnimationExitTrigger", "AttackMoveStopTriggerWithALongerName"}});
  auto controller = MakeController({run});
  std::vector<Counter*> counters;
  for (int i = 0; i < 8; ++i) {
    GameObject* go = scene.CreateGameObject("runner");
    counters.push_back(go->AddComponent<Counter>());
    go->AddComponent<Animator>(controller)->Play("run");
  }
  for (int i = 0; i < 30; ++i) Tick(1 / 60.f);  // warm: every event delivered at least once

  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < 600; ++i) Tick(1 / 60.f);
  Tick(5.0f);
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_GT(counters[0]->calls, 100);
}

}  // namespace
}  // namespace vt::animtest
