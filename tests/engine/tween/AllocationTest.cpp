// The frame budget allows no heap allocation in steady play: once the pool has grown, running
// and even starting the game's usual tweens must not allocate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "engine/tween/Tween.h"

namespace {
// Counts every plain operator new in this test program while armed.
bool g_counting = false;
long g_allocations = 0;

void* Allocate(std::size_t n) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace vt {
namespace {

struct Counting {
  Counting() {
    g_allocations = 0;
    g_counting = true;
  }
  ~Counting() { g_counting = false; }
  long Count() const { return g_allocations; }
};

// One frame's worth of the game's kinds of tween: a bullet-time sequence on real time, a fade, a
// colour flash, an icon shake and a crow's flight.
struct Scene {
  TweenManager mgr;
  float timeScale = 1;
  float alpha = 1;
  Color tint = Color::White();
  Vec2 icon{0, 0};
  Vec3 crow{0, 0, 0};
  std::vector<Vec3> flight{{5, 4, 0}, {10, 0, 0}};
  std::function<void()> panelCallback = [] {};
  int callbacks = 0;

  void Start() {
    mgr.CreateSequence()
        .Append(mgr.To(&timeScale, 0.0f, 0.1f).SetEase(Ease::OutCubic))
        .AppendInterval(0.2f)
        .Append(mgr.To(&timeScale, 1.0f, 0.3f).SetEase(Ease::InQuart))
        .AppendCallback([this] { ++callbacks; })
        .SetUpdate(true)
        .OnUpdate([this] { (void)timeScale; });
    mgr.To(&alpha, 0.0f, 0.65f).SetEase(Ease::Linear).OnComplete([this, cb = panelCallback] { cb(); });
    mgr.To([this] { return tint; }, [this](Color c) { tint = c; }, Color::Hex(0x900021), 0.2f).SetEase(Ease::Flash);
    mgr.ShakePosition([this] { return icon; }, [this](Vec2 p) { icon = p; }, 0.5f, 6.0f, 70, 180.0f).SetTarget(&icon);
    mgr.PathTween([this] { return crow; }, [this](Vec3 p) { crow = p; }, flight, 0.8f, PathType::CatmullRom)
        .SetEase(Ease::InOutCubic)
        .SetUpdate(true);
  }
  void RunOut() {
    for (int k = 0; k < 120 && mgr.ActiveCount() > 0; ++k) mgr.Update(1.0f / 60.0f * timeScale, 1.0f / 60.0f);
  }
};

TEST(TweenAllocation, SteadyStateStartsAndUpdatesWithoutTheHeap) {
  Scene scene;
  scene.Start();
  scene.RunOut();  // warm-up: the pool and its tables grow here
  ASSERT_EQ(scene.mgr.ActiveCount(), 0u);

  for (int round = 0; round < 3; ++round) {
    Counting counting;
    scene.Start();
    scene.RunOut();
    EXPECT_EQ(counting.Count(), 0) << "round " << round;
  }
  EXPECT_EQ(scene.callbacks, 4);
  EXPECT_EQ(scene.timeScale, 1);
  EXPECT_EQ(scene.icon, (Vec2{0, 0}));
  EXPECT_EQ(scene.crow, (Vec3{10, 0, 0}));
}

TEST(TweenAllocation, UpdateAloneNeverAllocatesEvenWhileKilling) {
  TweenManager mgr;
  mgr.Reserve(256);
  std::vector<float> values(200, 0.0f);
  for (float& v : values) mgr.To(&v, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);
  mgr.Update(0.01f, 0.01f);
  Counting counting;
  for (int k = 0; k < 100; ++k) {
    mgr.Update(1.0f / 60.0f, 1.0f / 60.0f);
    if (k % 10 == 0) mgr.KillAll(&values[static_cast<std::size_t>(k)]);
  }
  EXPECT_EQ(counting.Count(), 0);
  EXPECT_EQ(mgr.ActiveCount(), 190u);
}

TEST(TweenAllocation, InlineStorageCoversOrdinaryCaptures) {
  std::function<void()> fn = [] {};
  void* self = nullptr;
  TweenCallback withFunction([fn, self] { fn(); (void)self; });
  EXPECT_TRUE(withFunction.IsInline());
  // Oversized captures still work, from the heap.
  struct Big {
    char bytes[200] = {};
  } big;
  int called = 0;
  TweenCallback large([big, &called] { called += 1 + big.bytes[0]; });
  EXPECT_FALSE(large.IsInline());
  TweenCallback moved = std::move(large);
  moved();
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(static_cast<bool>(large));
  // An empty std::function stays empty instead of throwing later.
  TweenCallback empty{std::function<void()>{}};
  EXPECT_FALSE(static_cast<bool>(empty));
}

}  // namespace
}  // namespace vt
