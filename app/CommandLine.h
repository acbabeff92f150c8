#pragma once
// The harness's command line, read and checked before anything starts, so that every usage
// error names its flag and the values it takes in words, and every one exits with kExitUsage.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Exit codes of the binary (the README lists them).
constexpr int kExitClean = 0;
// The run played but a file it was asked to write (a dump, a screenshot) was not written.
constexpr int kExitRunFailed = 1;
// The run did not start: a usage error (a flag, its value, a file it names) or unusable game data.
constexpr int kExitUsage = 2;
// A replay (--input of a recorded run) whose state left the recording's at a checkpoint.
constexpr int kExitReplayDiverged = 3;

// "FRAME:FILE" of --dump-at and --screenshot. `frame` counts the frames run: 1 is after the
// first frame; 0 is read as 1, since before the first frame the scene has not started.
struct FrameFile {
  std::int64_t frame = 1;
  std::string file;
  std::string arg;  // as given, for messages
};

struct CommandLine {
  bool headless = false;
  bool bot = false;
  float botSkill = -1;  // < 0: the fixed player of `--bot` alone
  std::uint32_t seed = 1;
  bool seedGiven = false, sceneGiven = false;
  float dt = 1.0f / 60.0f;
  bool dtGiven = false;
  std::int64_t frames = -1;  // < 0: until the game quits
  std::string scene = "start";
  std::vector<std::pair<std::string, float>> spawns;  // KIND, x
  std::string inputFile, recordFile, dataDir, settingsFile, eventsFile, dumpState;
  std::string logLevel = "info";
  int windowWidth = 1280, windowHeight = 720;
  std::vector<FrameFile> dumps, screenshots;
};

// Reads and checks argv. False when the process should end now with `exitCode`: after --help
// (0), or after a usage error, printed to stderr (kExitUsage).
bool ParseCommandLine(int argc, char** argv, CommandLine& out, int& exitCode);
