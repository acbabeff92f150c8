// The vantorel binary: the game in a window, or headless under the automation harness.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "content/GameRuntime.h"
#include "content/InputScript.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/AppLoop.h"
#include "game/Foundation/EventLog.h"

namespace {

struct FrameFile {
  int frame;
  std::string path;
};

bool ParseFrameFile(const std::string& text, FrameFile& out, std::string& error) {
  auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
    error = "expected FRAME:FILE, got '" + text + "'";
    return false;
  }
  try {
    size_t used = 0;
    out.frame = std::stoi(text.substr(0, colon), &used);
    if (used != colon || out.frame < 0) throw std::invalid_argument("frame");
  } catch (const std::exception&) {
    error = "the frame in '" + text + "' must be a whole number >= 0";
    return false;
  }
  out.path = text.substr(colon + 1);
  return true;
}

bool WriteJson(const std::string& path, const nlohmann::json& j) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) {
    vt::Log::Errorf("cannot write {}", path);
    return false;
  }
  f << j.dump(2) << "\n";
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Vantorel: a sword-and-shield knight against endless waves."};
  bool headless = false;
  uint32_t seed = 1;
  float dt = 1.0f / 60.0f;
  int64_t frames = -1;
  std::string scene = "start", inputFile, dataDir, dumpState, logLevel = "info";
  std::vector<std::string> spawns, dumpAt, screenshots;

  app.add_flag("--headless", headless, "Run without a window (deterministic clock)");
  bool bot = false;
  app.add_flag("--bot", bot, "A simple player holds the controls: walks to enemies, swings, guards most wind-ups");
  app.add_option("--seed", seed, "Seed of every random draw");
  app.add_option("--dt", dt, "Seconds per frame of the headless clock")->check(CLI::Range(0.0001, 1.0));
  app.add_option("--frames", frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
  app.add_option("--scene", scene, "Scene to start in")->check(CLI::IsMember({"start", "training", "arena", "gallery"}));
  app.add_option("--spawn", spawns, "Place a character: KIND:X (repeatable)");
  app.add_option("--input", inputFile, "Scripted input timeline (FRAME COMMAND ARGS per line)")->check(CLI::ExistingFile);
  app.add_option("--data-dir", dataDir, "Where settings and records are kept (default: the XDG data directory)");
  std::string eventsFile, settingsFile;
  app.add_option("--settings", settingsFile, "Platform settings: service ids and keys, the desktop stand-in's answers")
      ->check(CLI::ExistingFile);
  app.add_option("--events", eventsFile, "Write what happens (hits, states, sounds...) as JSON lines to FILE");
  app.add_option("--dump-state", dumpState, "Write the game state as JSON to FILE at exit");
  app.add_option("--dump-at", dumpAt, "Write the game state at a frame: FRAME:FILE (repeatable)");
  app.add_option("--screenshot", screenshots, "Save the picture after frame FRAME: FRAME:FILE (repeatable)");
  app.add_option("--log-level", logLevel, "trace|debug|info|warn|error|off")
      ->check(CLI::IsMember({"trace", "debug", "info", "message", "warn", "warning", "error", "exception", "off"}));
  CLI11_PARSE(app, argc, argv);

  vt::Log::Level level;
  vt::Log::ParseLevel(logLevel, level);
  vt::Log::SetLevel(level);

  RuntimeOptions options;
  options.seed = seed;
  options.scene = scene;
  options.dataDir = dataDir;
  options.settingsFile = settingsFile;
  options.bot = bot;
  for (const auto& s : spawns) {
    auto colon = s.find(':');
    float x = 0;
    try {
      if (colon == std::string::npos || colon == 0) throw std::invalid_argument("spawn");
      size_t used = 0;
      x = std::stof(s.substr(colon + 1), &used);
      if (used != s.size() - colon - 1) throw std::invalid_argument("spawn");
    } catch (const std::exception&) {
      std::fprintf(stderr, "--spawn: expected KIND:X with a number X, got '%s'\n", s.c_str());
      return 2;
    }
    options.spawns.emplace_back(s.substr(0, colon), x);
  }
  std::vector<FrameFile> dumps;
  for (const auto& d : dumpAt) {
    FrameFile ff;
    std::string err;
    if (!ParseFrameFile(d, ff, err)) {
      std::fprintf(stderr, "--dump-at: %s\n", err.c_str());
      return 2;
    }
    dumps.push_back(ff);
  }
  InputScript script;
  if (!inputFile.empty()) {
    std::string err;
    if (!script.Load(inputFile, err)) {
      std::fprintf(stderr, "--input: %s\n", err.c_str());
      return 2;
    }
  }

  if (!eventsFile.empty()) {
    std::string err;
    if (!EventLog::Open(eventsFile, err)) {
      std::fprintf(stderr, "--events: %s\n", err.c_str());
      return 2;
    }
  }
  std::vector<vt::ScreenshotRequest> shots;
  for (const auto& s : screenshots) {
    vt::ScreenshotRequest r;
    std::string err;
    if (!vt::ParseScreenshotArg(s, r, err)) {
      std::fprintf(stderr, "--screenshot: %s\n", err.c_str());
      return 2;
    }
    shots.push_back(r);
  }
  if (headless && !shots.empty()) {
    std::fprintf(stderr, "--screenshot needs a window: drop --headless (use xvfb-run without a display)\n");
    return 2;
  }
  options.audible = !headless;
  options.loadArt = !headless;
  GameRuntime game(options);
  std::string error;
  if (!game.Start(error)) {
    std::fprintf(stderr, "vantorel: %s\n", error.c_str());
    return 2;
  }
  size_t next = 0;
  auto applyScript = [&](int64_t f) {
    while (next < script.commands.size() && script.commands[next].frame <= f) game.Apply(script.commands[next++]);
  };
  auto dumpsAt = [&](int64_t f) {
    for (const auto& d : dumps)
      if (d.frame == f && !WriteJson(d.path, game.DumpState())) return false;
    return true;
  };
  if (!headless) {
    if (!game.OpenWindow(error)) {
      std::fprintf(stderr, "vantorel: %s\n", error.c_str());
      return 2;
    }
    const bool fixed = app.count("--dt") > 0;
    game.RunWindowed(frames, fixed ? dt : 0.0f, shots, [&](int64_t f) {
      dumpsAt(f);
      applyScript(f);
    });
    if (!dumpState.empty() && !WriteJson(dumpState, game.DumpState())) return 1;
    EventLog::Close();
    return 0;
  }

  for (int64_t f = 0; frames < 0 || f < frames; ++f) {
    applyScript(f);
    game.RunFrame(dt);
    if (!dumpsAt(f + 1)) return 1;
    if (vt::Application::QuitRequested()) break;
  }
  if (!dumpState.empty() && !WriteJson(dumpState, game.DumpState())) return 1;
  EventLog::Close();
  return 0;
}
