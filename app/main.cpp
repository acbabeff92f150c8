// The vantorel binary: the game in a window, or headless under the automation harness.
#include <cerrno>
#include <malloc.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "content/GameRuntime.h"
#include "content/InputScript.h"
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
  if (!args.inputFile.empty()) {
    std::string err;
    if (!script.Load(args.inputFile, err)) {
      std::fprintf(stderr, "--input: %s\n", err.c_str());
      return kExitUsage;
    }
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

  size_t next = 0;
  auto applyScript = [&](int64_t f) {
    while (next < script.commands.size() && script.commands[next].frame <= f) game.Apply(script.commands[next++]);
  };
  // Windowed and headless alike: the dumps of frame `n` are written once `n` frames have run.
  bool dumpFailed = false;
  auto dumpsAfter = [&](int64_t n) {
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
      game.RunFrame(args.dt);
      framesRun = f + 1;
      if (!dumpsAfter(framesRun)) break;
      if (vt::Application::QuitRequested()) break;
    }
  }
  if (dumpFailed) return kExitRunFailed;

  int code = kExitClean;
  if (!args.dumpState.empty() && !WriteJson(args.dumpState, game.DumpState())) {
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
