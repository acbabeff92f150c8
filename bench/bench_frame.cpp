// The frame loop under load: many objects with components that update every frame and step,
// a routine each that keeps waiting, a looping tween each, and physics bodies falling and
// resting on the ground. Reports ns per frame and heap allocations per frame after warm-up.
//   build/release/bench/bench_frame --benchmark_min_time=1
#define VANTOREL_DEFINE_ALLOC_COUNTER
#include "AllocCounter.h"

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/StandardSystems.h"
#include "engine/tween/TweenManager.h"

namespace {

struct Worker : vt::Component {
  vt::TweenManager* tweens = nullptr;
  float value = 0, phase = 0;
  int steps = 0;
  void Start() override {
    StartCoroutine(Pulse(this));
    tweens->To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 0.5f)
        .SetLoops(-1, vt::LoopType::Yoyo)
        .SetTarget(this);
  }
  void FixedUpdate() override { ++steps; }
  void Update() override { phase += vt::Time::deltaTime() * value; }
  static vt::Routine Pulse(Worker* w) {
    for (;;) {
      co_await vt::WaitSeconds(0.1f);
      w->phase = 0;
      co_await vt::NextFrame();
      co_await vt::WaitFixedSteps(2);
    }
  }
};

struct World {
  vt::Scene scene;
  vt::FrameLoop loop{scene};
  vt::TweenManager tweens;

  explicit World(int objects) {
    vt::Time::Reset();
    vt::InstallStandardSystems(loop, &tweens);
    vt::GameObject* ground = scene.CreateGameObject("ground");
    ground->transform().SetPosition({0, -1, 0});
    ground->AddComponent<vt::BoxCollider2D>()->SetSize({400, 1});
    for (int i = 0; i < objects; ++i) {
      vt::GameObject* go = scene.CreateGameObject("w");
      go->transform().SetPosition({static_cast<float>(i % 200) * 2.0f - 200, 1.0f + static_cast<float>(i / 200), 0});
      go->AddComponent<Worker>()->tweens = &tweens;
      if (i % 4 == 0) {  // a quarter of them carry a body, like characters
        go->AddComponent<vt::Rigidbody2D>();
        go->AddComponent<vt::BoxCollider2D>()->SetSize({0.8f, 1.6f});
      }
    }
  }
};

void BM_Frame(benchmark::State& state) {
  vt::Log::SetLevel(vt::Log::Level::Warning);
  World w(static_cast<int>(state.range(0)));
  for (int i = 0; i < 600; ++i) w.loop.RunFrame(1.0f / 60);  // warm up: bodies settle, pools fill
  const long long before = bench::AllocCount();
  long long frames = 0;
  for (auto _ : state) {
    w.loop.RunFrame(1.0f / 60);
    ++frames;
  }
  const long long allocs = bench::AllocCount() - before;
  state.counters["objects"] = static_cast<double>(state.range(0));
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_Frame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
