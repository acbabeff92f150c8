// A run of the real game, headless: the arena with its waves and the bot fighting them. Reports
// the simulation frame (logic, physics, tweens, animators; no drawing) and heap allocations per
// frame after a warm-up, how many times faster than real time a whole bot run plays, and the
// memory of a two-hour session.
//   build/release/bench/bench_run --benchmark_min_time=1
#define VANTOREL_DEFINE_ALLOC_COUNTER
#include "AllocCounter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

#include "content/GameRuntime.h"
#include "content/InputScript.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "game/GameFlow/EnemyCreateMgr.h"
#include "game/GameFlow/GameManager.h"
#include "game/Systems/GameStateMgr.h"

namespace {

constexpr float kDt = 1.0f / 60;

std::unique_ptr<GameRuntime> StartArena(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("vantorel-bench-" + name);
  std::filesystem::remove_all(dir);
  RuntimeOptions o;
  o.scene = "arena";
  o.seed = 11;
  o.bot = true;
  o.dataDir = dir.string();
  auto game = std::make_unique<GameRuntime>(o);
  std::string error;
  if (!game->Start(error)) return nullptr;
  return game;
}

// Frames of a live fight: the bot keeps the waves busy; each benchmark iteration is one frame.
void BM_ArenaFrame(benchmark::State& state) {
  vt::Log::SetLevel(vt::Log::Level::Warning);
  auto game = StartArena("frame");
  if (!game) {
    state.SkipWithError("the arena did not start");
    return;
  }
  for (int i = 0; i < 900; ++i) game->RunFrame(kDt);  // the waves arrive, pools fill
  long long frames = 0, allocs = 0;
  for (auto _ : state) {
    if (GameStateMgr::Instance()->CurPlayerState() == E_PlayerState::Dead) {
      // Only fighting frames count: a fallen bot starts the next run off the clock.
      state.PauseTiming();
      GameManager::Instance()->ResetGame();
      for (int i = 0; i < 900; ++i) game->RunFrame(kDt);
      state.ResumeTiming();
    }
    const long long before = bench::AllocCount();
    game->RunFrame(kDt);
    allocs += bench::AllocCount() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}

// A crowd of N enemies of the common kinds spread over the training ground, fighting a knight who
// is healed every frame so the crowd stays busy; no bot, so the figure is the game's own cost.
void CrowdFrame(GameRuntime& game);

std::unique_ptr<GameRuntime> StartCrowd(int n, std::string& error) {
  const auto dir = std::filesystem::temp_directory_path() / "vantorel-bench-crowd";
  std::filesystem::remove_all(dir);
  RuntimeOptions o;
  o.scene = "training";
  o.seed = 11;
  o.dataDir = dir.string();
  const char* kinds[] = {"Skeleton", "Wolf", "Soul", "Hat", "Magican", "LightningMage"};
  for (int i = 0; i < n; ++i) o.spawns.emplace_back(kinds[i % 6], -30.0f + 60.0f * static_cast<float>(i) / static_cast<float>(n));
  auto game = std::make_unique<GameRuntime>(o);
  if (!game->Start(error)) return nullptr;
  for (int i = 0; i < 600; ++i) CrowdFrame(*game);  // the crowd closes in on the knight
  return game;
}

void CrowdFrame(GameRuntime& game) {
  static const InputCommand heal = [] {
    InputCommand c;
    c.verb = "heal";
    return c;
  }();
  game.Apply(heal);
  game.RunFrame(kDt);
}

void BM_CrowdFrame(benchmark::State& state) {
  vt::Log::SetLevel(vt::Log::Level::Error);
  const int n = static_cast<int>(state.range(0));
  std::string error;
  auto game = StartCrowd(n, error);
  if (!game) {
    state.SkipWithError(error.c_str());
    return;
  }
  long long frames = 0, allocs = 0;
  for (auto _ : state) {
    const long long before = bench::AllocCount();
    CrowdFrame(*game);
    allocs += bench::AllocCount() - before;
    ++frames;
  }
  state.counters["enemies"] = n;
  state.counters["contacts"] = game->GetScene().GetSystem<vt::PhysicsWorld2D>().ContactCount();
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}

// Whether the frame grows linearly: the crowds of 10 and 40 in one run, each timed over the same
// frames after the same warm-up, and the ratio of the two (the goal is at most 2). The fixed and
// per-enemy costs are the line through the two points.
void BM_CrowdRatio(benchmark::State& state) {
  vt::Log::SetLevel(vt::Log::Level::Error);
  constexpr int kFrames = 6000;
  double us[2] = {0, 0};
  const int sizes[2] = {10, 40};
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      std::string error;
      auto game = StartCrowd(sizes[k], error);
      if (!game) {
        state.SkipWithError(error.c_str());
        return;
      }
      const auto t0 = std::chrono::steady_clock::now();
      for (int f = 0; f < kFrames; ++f) CrowdFrame(*game);
      us[k] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / kFrames;
    }
  }
  const double perEnemy = (us[1] - us[0]) / (sizes[1] - sizes[0]);
  state.counters["us_10"] = us[0];
  state.counters["us_40"] = us[1];
  state.counters["ratio_40_to_10"] = us[0] > 0 ? us[1] / us[0] : 0;
  state.counters["us_per_enemy"] = perEnemy;
  state.counters["us_fixed"] = us[0] - sizes[0] * perEnemy;
}

// The last phase of the waves, the bot fighting and healed every frame so the crowd of the phase's
// whole table stays alive around it (bolts, eyes, lightning, sparks): the frame's cost and the
// heap allocations over 10,000 frames after a warm-up; `frames_allocating` counts the frames that
// allocated at all.
void BM_HeaviestPhase(benchmark::State& state) {
  vt::Log::SetLevel(vt::Log::Level::Error);
  auto game = StartArena("heaviest");
  if (!game) {
    state.SkipWithError("the arena did not start");
    return;
  }
  InputCommand heal, kills;
  heal.verb = "heal";
  kills.verb = "kills";
  kills.x = static_cast<float>(EnemyCreateMgr::Instance()->phases->back().kills);
  game->Apply(kills);
  // Five minutes of the phase first: the pools grow to the crowd the phase keeps.
  for (int i = 0; i < 5 * 60 * 60; ++i) {
    game->Apply(heal);
    game->RunFrame(kDt);
  }
  // VANTOREL_TRACE_ALLOCS=N prints the call stacks of the first N allocations of the timed frames.
  if (const char* trace = std::getenv("VANTOREL_TRACE_ALLOCS")) bench::TraceNextAllocations(std::atoi(trace));
  long long frames = 0, allocs = 0, allocating = 0;
  for (auto _ : state) {
    game->Apply(heal);
    const long long before = bench::AllocCount();
    game->RunFrame(kDt);
    const long long a = bench::AllocCount() - before;
    allocs += a;
    allocating += a > 0;
    ++frames;
  }
  bench::TraceNextAllocations(0);
  state.counters["phase"] = EnemyCreateMgr::Instance()->CurPhase();
  state.counters["enemies"] = static_cast<double>(EnemyCreateMgr::Instance()->ActiveEnemys.size());
  state.counters["allocs"] = static_cast<double>(allocs);
  state.counters["frames_allocating"] = static_cast<double>(allocating);
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}

// One whole bot run, from the start to the first death: played time over wall time.
void BM_BotRunRealTimeFactor(benchmark::State& state) {
  vt::Log::SetLevel(vt::Log::Level::Warning);
  double factor = 0;
  for (auto _ : state) {
    auto game = StartArena("run");
    if (!game) {
      state.SkipWithError("the arena did not start");
      return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    int frames = 0;
    while (GameStateMgr::Instance()->CurPlayerState() != E_PlayerState::Dead && frames < 60 * 60 * 10) {
      game->RunFrame(kDt);
      ++frames;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    factor = wall > 0 ? frames * kDt / wall : 0;
    state.counters["played_seconds"] = frames * kDt;
  }
  state.counters["x_real_time"] = factor;
}

// Resident memory in kilobytes (Linux).
long ResidentKb() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, resident = 0;
  f >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Two hours of play, the bot restarting after each fall: resident memory after the first
// run against the end (it should stay flat).
void BM_TwoHourSoak(benchmark::State& state) {
  vt::Log::SetLevel(vt::Log::Level::Error);
  for (auto _ : state) {
    auto game = StartArena("soak");
    if (!game) {
      state.SkipWithError("the arena did not start");
      return;
    }
    constexpr int kFrames = 2 * 60 * 60 * 60;
    long early = 0;
    int runs = 1;
    for (int f = 0; f < kFrames; ++f) {
      if (GameStateMgr::Instance()->CurPlayerState() == E_PlayerState::Dead) {
        GameManager::Instance()->ResetGame();
        if (++runs == 2) early = ResidentKb();
      }
      game->RunFrame(kDt);
    }
    const long late = ResidentKb();
    state.counters["runs"] = runs;
    state.counters["rss_after_first_run_kb"] = static_cast<double>(early);
    state.counters["rss_end_kb"] = static_cast<double>(late);
    state.counters["growth_pct"] = early > 0 ? 100.0 * static_cast<double>(late - early) / static_cast<double>(early) : 0;
  }
}

}  // namespace

BENCHMARK(BM_TwoHourSoak)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ArenaFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeaviestPhase)->Unit(benchmark::kMicrosecond)->Iterations(10000);
BENCHMARK(BM_CrowdFrame)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdRatio)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BotRunRealTimeFactor)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
