// The vantorel binary: the game in a window, or headless under the automation harness.
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "app/CommandLine.h"
#include "content/GameRuntime.h"
#include "content/InputScript.h"
#include "content/Replay.h"
#include "content/Kinds.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/StartupClock.h"
#include "engine/platform/AppLoop.h"
#include "game/Foundation/EventLog.h"

namespace {

bool WriteJson(const std::string& path, const nlohmann::json& j) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (f) f << j.dump(2) << "\n";
  return static_cast<bool>(f);
}

// The events file is flushed and closed on every way out of the run.
struct EventsClosed {
  ~EventsClosed() { EventLog::Close(); }
};

// The machine's side of a run: frame times (headless) and the most memory the process held.
nlohmann::json Perf(std::vector<float> ms) {
  nlohmann::json p = nlohmann::json::object();
  std::sort(ms.begin(), ms.end());
  auto at = [&ms](double q) { return ms.empty() ? 0.0f : ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
  p["frameMs"] = {{"p50", at(0.50)}, {"p95", at(0.95)}, {"p99", at(0.99)}, {"max", ms.empty() ? 0.0f : ms.back()}};
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  p["peakKb"] = use.ru_maxrss;
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  vt::StartupClock::Begin();
#ifdef __GLIBC__
  // A fixed threshold: big buffers (a page's pixels on their way to the GPU, a clip's samples) are
  // mapped and go back to the system when freed. Left to itself, glibc raises the threshold after
  // the first such free and keeps every later one in the heap for good.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  CommandLine args;
  if (int code = kExitClean; !ParseCommandLine(argc, argv, args, code)) return code;

  vt::Log::Level level;
  vt::Log::ParseLevel(args.logLevel, level);
  vt::Log::SetLevel(level);

  RegisterGameKinds();  // a timeline's spawn lines name kinds
  InputScript script;
  replay::Header recorded;  // a recorded run's seed, settings and checkpoints, if the timeline is one
  if (!args.inputFile.empty()) {
    std::string err;
    if (!script.Load(args.inputFile, err)) {
      std::fprintf(stderr, "--input: %s\n", err.c_str());
      return kExitUsage;
    }
    std::ifstream f(args.inputFile, std::ios::binary);
    std::ostringstream text;
    text << f.rdbuf();
    recorded = replay::ReadHeader(text.str());
    // A replay plays as recorded unless the command line says otherwise.
    if (recorded.seed && !args.seedGiven) args.seed = *recorded.seed;
    if (recorded.dt && !args.dtGiven) args.dt = *recorded.dt;
    if (recorded.scene && !args.sceneGiven) args.scene = *recorded.scene;
    if (recorded.end && args.frames < 0) args.frames = *recorded.end;
    if (recorded.seed && *recorded.seed != args.seed)
      vt::Log::Warningf("--input {}: recorded with seed {}, played with --seed {}: the checkpoints will differ",
                        args.inputFile, *recorded.seed, args.seed);
    if (recorded.bot && args.bot)
      vt::Log::Warningf("--input {}: the bot's presses are in the recording already; --bot adds a second player",
                        args.inputFile);
    if (recorded.version && *recorded.version != replay::BuildVersion())
      vt::Log::Warningf("--input {}: recorded by version {}, this is {}", args.inputFile, *recorded.version,
                        replay::BuildVersion());
  }
  replay::Recorder recorder;
  if (!args.recordFile.empty() && !recorder.Open(args.recordFile)) {
    std::fprintf(stderr, "--record: expected a file to write the run's replay to; '%s' cannot be created (%s)\n",
                 args.recordFile.c_str(), errno ? std::strerror(errno) : "unknown reason");
    return kExitUsage;
  }
  if (!args.eventsFile.empty()) {
    std::string err;
    errno = 0;
    if (!EventLog::Open(args.eventsFile, err)) {
      std::fprintf(stderr, "--events: expected a file to write the events to; '%s' cannot be created (%s)\n",
                   args.eventsFile.c_str(), errno ? std::strerror(errno) : "unknown reason");
      return kExitUsage;
    }
  }
  RuntimeOptions options;
  options.seed = args.seed;
  options.scene = args.scene;
  options.dataDir = args.dataDir;
  options.settingsFile = args.settingsFile;
  options.bot = args.bot;
  options.followWindowFocus = args.inputFile.empty() && !args.bot;
  options.botSkill = args.botSkill;
  if (recorder.IsOpen()) options.recorder = &recorder;
  options.spawns = args.spawns;
  options.audible = !args.headless;
  options.loadArt = !args.headless;
  GameRuntime game(options);
  const EventsClosed closeEvents;  // before the game is taken down: its teardown is no event
  std::string error;
  if (!game.Start(error)) {
    std::fprintf(stderr, "vantorel: %s\n", error.c_str());
    return kExitUsage;
  }

  if (recorder.IsOpen() && !args.headless && !args.dtGiven)
    vt::Log::Warningf("--record: a window without --dt runs on the measured clock; give --dt for a run that replays");
  if (recorder.IsOpen()) {
    char dt[32];
    std::snprintf(dt, sizeof dt, "%.9g", static_cast<double>(args.dt));
    recorder.Meta("version", replay::BuildVersion());
    recorder.Meta("seed", std::to_string(args.seed));
    recorder.Meta("dt", dt);
    recorder.Meta("scene", args.scene);
    nlohmann::json store = nlohmann::json::object();
    for (auto& [k, v] : game.Store().Dump()) store[k] = v;
    recorder.Meta("settings", store.dump());
    if (args.bot) recorder.Meta("bot", args.botSkill < 0 ? std::string("fixed") : std::to_string(args.botSkill));
  }
  if (recorded.settings) {
    // The store decides what a run shows (the tutorial, the controls' layout): a replay over other
    // settings plays another game, and its checkpoints say where.
    nlohmann::json then = nlohmann::json::parse(*recorded.settings, nullptr, false), now = nlohmann::json::object();
    for (auto& [k, v] : game.Store().Dump()) now[k] = v;
    if (then != now)
      vt::Log::Warningf("--input {}: the settings and records differ from the recording's (--data-dir)", args.inputFile);
  }

  // Checkpoints: written when recording, compared when replaying a recording; the first part of
  // the state that differs is named and the run stops there.
  bool diverged = false;
  auto checkpoint = [&](int64_t n) {
    if (n % replay::kCheckEvery != 0 || (!recorder.IsOpen() && recorded.checks.empty())) return true;
    const replay::PartHashes now = replay::HashState(game.DumpState());
    if (recorder.IsOpen()) recorder.Check(n, now);
    auto it = recorded.checks.find(n);
    if (it == recorded.checks.end()) return true;
    const std::string part = replay::FirstDifference(it->second, now);
    if (part.empty()) return true;
    std::fprintf(stderr, "--input %s: the replay left the recording after frame %lld: %s differs\n",
                 args.inputFile.c_str(), static_cast<long long>(n), part.c_str());
    diverged = true;
    return false;
  };

  size_t next = 0;
  auto applyScript = [&](int64_t f) {
    while (next < script.commands.size() && script.commands[next].frame <= f) game.Apply(script.commands[next++]);
  };
  // Windowed and headless alike: the dumps of frame `n` are written once `n` frames have run.
  bool dumpFailed = false;
  auto dumpsAfter = [&](int64_t n) {
    if (!checkpoint(n)) return false;
    for (const FrameFile& d : args.dumps)
      if (d.frame == n && !WriteJson(d.file, game.DumpState())) {
        std::fprintf(stderr, "--dump-at %s: cannot write '%s' (%s); the run stops here\n", d.arg.c_str(),
                     d.file.c_str(), std::strerror(errno));
        dumpFailed = true;
        return false;
      }
    return true;
  };

  int64_t framesRun = 0;
  std::vector<float> frameMs;  // headless: what each frame cost this machine, for the sim's figures
  if (!args.headless) {
    if (!game.OpenWindow(args.windowWidth, args.windowHeight, error)) {
      std::fprintf(stderr, "vantorel: %s\n", error.c_str());
      return kExitUsage;
    }
    std::vector<vt::ScreenshotRequest> shots;
    for (const FrameFile& s : args.screenshots) shots.push_back({s.frame, s.file});
    framesRun = game.RunWindowed(args.frames, args.dtGiven ? args.dt : 0.0f, shots, applyScript, dumpsAfter);
    if (game.ScreenshotFailed()) return kExitRunFailed;  // the log names the file
  } else {
    for (int64_t f = 0; args.frames < 0 || f < args.frames; ++f) {
      applyScript(f);
      const auto began = std::chrono::steady_clock::now();
      game.RunFrame(args.dt);
      frameMs.push_back(std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - began).count());
      framesRun = f + 1;
      if (!dumpsAfter(framesRun)) break;
      if (vt::Application::QuitRequested()) break;
    }
  }
  if (recorder.IsOpen()) recorder.Meta("end", std::to_string(framesRun));
  if (!diverged && !recorded.checks.empty() && recorded.checks.rbegin()->first > framesRun) {
    std::fprintf(stderr, "--input %s: the replay ended after %lld frames, before the recording's checkpoint of frame %lld\n",
                 args.inputFile.c_str(), static_cast<long long>(framesRun),
                 static_cast<long long>(recorded.checks.rbegin()->first));
    diverged = true;
  }
  if (diverged) return kExitReplayDiverged;
  if (dumpFailed) return kExitRunFailed;

  int code = kExitClean;
  nlohmann::json last;
  if (!args.dumpState.empty()) {
    last = game.DumpState();
    last["perf"] = Perf(frameMs);
  }
  if (!args.dumpState.empty() && !WriteJson(args.dumpState, last)) {
    std::fprintf(stderr, "--dump-state: cannot write '%s' (%s)\n", args.dumpState.c_str(), std::strerror(errno));
    code = kExitRunFailed;
  }
  // The game quit before a requested frame (the title's quit button, a closed window).
  for (const FrameFile& d : args.dumps)
    if (d.frame > framesRun) {
      std::fprintf(stderr, "--dump-at %s: not written, the run ended after %lld frames\n", d.arg.c_str(),
                   static_cast<long long>(framesRun));
      code = kExitRunFailed;
    }
  for (const FrameFile& s : args.screenshots)
    if (s.frame > framesRun) {
      std::fprintf(stderr, "--screenshot %s: not written, the run ended after %lld frames\n", s.arg.c_str(),
                   static_cast<long long>(framesRun));
      code = kExitRunFailed;
    }
  return code;
}
