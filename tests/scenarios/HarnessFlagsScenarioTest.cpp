// The harness's own contract, through the real binary: every usage error names its flag and what
// the flag takes, with one exit code; --dump-at counts frames the same way headless and windowed
// (0 is the first frame, as for --screenshot); a dump or a screenshot that cannot be written
// stops the run with exit code 1, in a window as headless.
#include <cstdlib>
#include <optional>
#include <regex>
#include <utility>
#include <vector>

#include "Harness.h"

using namespace scenario;
using HarnessFlagsScenario = ScenarioTest;
using nlohmann::json;

namespace {

// Differs from kRunFailed, from RunGame's -1 when the command cannot be started and from its 128 +
// signal for a crash, so a refused command line is not mistaken for a run that broke off.
constexpr int kUsage = 2;
constexpr int kRunFailed = 1;

// Windowed runs use SDL's offscreen video driver and the dummy audio driver: no display needed.
class WindowedEnv {
 public:
  // The game is a child process and inherits these variables, so an object of this class must be
  // alive when RunGame starts it.
  WindowedEnv() {
    Set("SDL_VIDEODRIVER", "offscreen");
    Set("SDL_AUDIODRIVER", "dummy");
  }
  // A variable that was unset goes back to unset, not to an empty string. Values are restored in
  // the order they were saved, so each name may be Set only once per object: a second Set would
  // save the override, and that would be put back last.
  ~WindowedEnv() {
    for (auto& [name, old] : m_saved) {
      if (old) setenv(name.c_str(), old->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not outlive the change. nullopt records that the variable was not set.
    m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value, 1);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Gives either kind of run the same arguments. The window's variables last just for this call:
// RunGame waits for the game to exit before env is destroyed. The windowed run gets a fixed step
// of about 1/60 s, so args must not carry a --dt of its own.
Result RunAs(bool windowed, const std::string& args) {
  if (!windowed) return RunGame("--headless " + args);
  WindowedEnv env;
  return RunGame("--dt 0.016667 " + args);
}

// The state of a dump without what only a window has (draw statistics), what the clock of a
// window rounds differently, or the figures of the machine (memory held, the start-up's times).
json Comparable(json j) {
  // Erasing a key that is absent does nothing, so headless dumps without "render" take the same
  // path. The value must be a JSON object: erase by key throws on null, which is what ReadJson
  // gives for a missing file.
  j.erase("render");
  j.erase("memory");
  j.erase("startup");
  j.erase("time");
  j.erase("unscaledTime");
  j.erase("perf");  // the machine's frame times, in the state at exit only
  return j;
}

}  // namespace

TEST_F(HarnessFlagsScenario, UsageErrorsNameTheFlagAndWhatItTakesWithOneExitCode) {
  auto dir = TempDir("usage");
  // A regular file standing where a folder is needed: the --events case puts its path beneath it,
  // so the parent folder cannot be created.
  WriteText(dir / "file", "a file, not a folder");
  const std::string file = (dir / "file").string();
  const std::string data = " --data-dir " + (dir / "data").string();
  // Each entry is one run of the game. The fragments in says may appear in any order; they pin the
  // flag, the accepted values and the rejected text without fixing the whole sentence.
  struct Case {
    std::string args;
    std::vector<std::string> says;  // all of these, in the one message
  } cases[] = {
      {"--frames abc", {"--frames", "whole number of frames, 0 or more", "'abc'"}},
      {"--frames -5", {"--frames", "whole number of frames, 0 or more", "'-5'"}},
      {"--frames 2.5", {"--frames", "whole number", "'2.5'"}},
      {"--frames 99999999999999999999", {"--frames", "'99999999999999999999'"}},
      {"--frames 3 --frames 4", {"--frames", "given 2 times"}},
      {"--seed abc", {"--seed", "whole number from 0 to 4294967295", "'abc'"}},
      {"--seed -1", {"--seed", "'-1'"}},
      {"--seed 4294967296", {"--seed", "'4294967296'"}},
      {"--seed --bot", {"--seed", "'--bot' where its value goes"}},
      {"--bot 2", {"--bot", "a skill from 0 (random presses) to 1", "'2'"}},
      {"--bot -0.5", {"--bot", "'-0.5'"}},
      {"--bot nan", {"--bot", "'nan'"}},
      {"--bot good", {"--bot", "'good'"}},
      {"--bot 1 --bot 0", {"--bot", "given 2 times"}},
      {"--record", {"--record", "got nothing"}},
      {"--record a --record b", {"--record", "given 2 times"}},
      {"--dt abc", {"--dt", "number from 0.0001 to 1", "'abc'"}},
      {"--dt 0", {"--dt", "'0'"}},
      {"--dt nan", {"--dt", "'nan'"}},
      {"--dt 2", {"--dt", "'2'"}},
      {"--scene moon", {"--scene", "start, training, arena, gallery", "'moon'"}},
      {"--spawn Skeleton", {"--spawn", "KIND:X", "'Skeleton'"}},
      {"--spawn Skeleton:x --scene training", {"--spawn", "'Skeleton:x'"}},
      {"--spawn Skeleton:nan --scene training", {"--spawn", "'Skeleton:nan'"}},
      {"--spawn Skeleton:3", {"--spawn", "--scene training"}},
      {"--spawn Nobody:3 --scene training", {"--spawn", "Nobody"}},
      {"--dump-at x:f", {"--dump-at", "FRAME:FILE", "'x:f'"}},
      {"--dump-at 5", {"--dump-at", "FRAME:FILE", "'5'"}},
      {"--dump-at -1:f", {"--dump-at", "'-1:f'"}},
      {"--dump-at 5:", {"--dump-at", "'5:'"}},
      {"--frames 10 --dump-at 11:f", {"--dump-at 11:f", "after 10 frames", "from 0 to 10"}},
      {"--frames 0 --dump-at 0:f", {"--dump-at 0:f", "no frame runs"}},
      {"--screenshot x:f", {"--screenshot", "FRAME:FILE", "'x:f'"}},
      {"--screenshot 1:f", {"--screenshot", "needs a window"}},
      {"--log-level loud", {"--log-level", "trace, debug, info, warn, error, off", "'loud'"}},
      {"--log-level", {"--log-level", "got nothing"}},
      {"--window big", {"--window", "WIDTHxHEIGHT", "'big'"}},
      {"--window 2400x", {"--window", "'2400x'"}},
      {"--window 100x100", {"--window", "from 320x180", "'100x100'"}},
      {"--window 1280x720", {"--window", "drop --headless"}},
      {"--input " + (dir / "missing.txt").string(), {"--input", "timeline file", "does not exist"}},
      {"--input " + dir.string(), {"--input", "is a folder"}},
      {"--settings " + (dir / "missing.json").string(), {"--settings", "settings file", "does not exist"}},
      {"--settings " + dir.string(), {"--settings", "is a folder"}},
      {"--data-dir ''", {"--data-dir", "folder", "empty name"}},
      {"--events " + file + "/e.jsonl", {"--events", "cannot be created"}},
      {"--dump-state ''", {"--dump-state", "empty name"}},
      {"--bogus", {"unknown flag '--bogus'", "--help"}},
      {"--seed 3 4", {"unexpected '4'", "--help"}},
  };
  // The longest number passed in has 20 digits, so a message quoting it does not match. A limit
  // written out in full would, such as the largest double with its 309 digits.
  const std::regex hugeNumber("[0-9]{25,}");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // A case of its own about --data-dir or --frames gets no second one; a case wrongly taken
    // still ends after two frames.
    const bool ownDataDir = c.args.rfind("--data-dir", 0) == 0, ownFrames = c.args.find("--frames") != std::string::npos;
    // The case goes last, so that a flag without a value, such as "--record", really ends the
    // line; placed earlier it would be followed by --data-dir. "--seed abc" becomes "--headless
    // --data-dir D --frames 2 --seed abc". A shell splits the line, so '' reaches the game as an
    // empty argument.
    Result r = RunGame("--headless" + std::string(ownDataDir ? "" : data) + (ownFrames ? "" : " --frames 2") + " " + c.args);
    EXPECT_EQ(r.exitCode, kUsage) << r.output;
    for (const std::string& s : c.says) EXPECT_NE(r.output.find(s), std::string::npos) << "missing: " << s << "\n" << r.output;
    EXPECT_FALSE(std::regex_search(r.output, hugeNumber)) << r.output;
    EXPECT_EQ(r.output.find("Run with --help"), std::string::npos) << "the parser's own wording leaked:\n" << r.output;
  }
}

TEST_F(HarnessFlagsScenario, DumpAtZeroIsTheFirstFrameAndTheLastFrameIsWrittenWindowedAndHeadless) {
  // Indexed by windowed: 0 is the headless run, 1 the windowed one. A failed ASSERT in the loop
  // leaves the test, so the comparisons after it run only when both are filled.
  json first[2];
  for (bool windowed : {false, true}) {
    SCOPED_TRACE(windowed ? "windowed" : "headless");
    auto dir = TempDir(windowed ? "windowed" : "headless");
    auto at = [&](int n) { return dir / ("at" + std::to_string(n) + ".json"); };
    // Frame 6 equals --frames, the highest frame --dump-at accepts, so its dump and the
    // --dump-state file should describe the same moment.
    Result r = RunAs(windowed, "--frames 6 --seed 4 --log-level warn --data-dir " + (dir / "data").string() +
                                 " --dump-at 0:" + at(0).string() + " --dump-at 1:" + at(1).string() + " --dump-at 6:" +
                                 at(6).string() + " --dump-state " + (dir / "end.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    json zero = ReadJson(at(0)), one = ReadJson(at(1)), last = ReadJson(at(6)), end = ReadJson(dir / "end.json");
    ASSERT_TRUE(zero.is_object()) << "--dump-at 0 was not written";
    ASSERT_TRUE(last.is_object()) << "the dump of the last frame was not written";
    // The dump's own counter starts at 1, so asking for frame 0 and for frame 1 both give "frame":
    // 1.
    EXPECT_EQ(zero["frame"], 1);
    EXPECT_EQ(Comparable(zero), Comparable(one)) << "0 counts as the first frame";
    EXPECT_EQ(last["frame"], 6);
    EXPECT_EQ(Comparable(last), Comparable(end));
    first[windowed] = Comparable(zero);
  }
  // Frame 1 of either is the same moment of the boot.
  EXPECT_EQ(first[0]["gameState"], first[1]["gameState"]);
  EXPECT_EQ(first[0]["panels"], first[1]["panels"]);
  EXPECT_EQ(first[0]["boot"], first[1]["boot"]);
}

TEST_F(HarnessFlagsScenario, AFileThatCannotBeWrittenStopsTheRunWithExitCodeOne) {
  for (bool windowed : {false, true}) {
    SCOPED_TRACE(windowed ? "windowed" : "headless");
    auto dir = TempDir(windowed ? "windowed" : "headless");
    WriteText(dir / "file", "a file, not a folder");
    // The parent is a regular file, so opening this fails whatever the permissions are, even for
    // root; a read-only folder would not stop root.
    const std::string blocked = (dir / "file" / "state.json").string();  // under a file: never writable
    // Thirty frames reach well past the failing dump at 5, so a missing six.json means that the
    // run stopped early, not that it ran out of frames.
    const std::string common = "--frames 30 --log-level warn --data-dir " + (dir / "data").string() + " --events " +
                               (dir / "events.jsonl").string() + " --dump-state " + (dir / "end.json").string();
    Result r = RunAs(windowed, common + " --dump-at 4:" + (dir / "four.json").string() + " --dump-at 5:" + blocked +
                                 " --dump-at 6:" + (dir / "six.json").string());
    EXPECT_EQ(r.exitCode, kRunFailed) << r.output;
    EXPECT_NE(r.output.find("--dump-at 5:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(blocked), std::string::npos) << r.output;
    // A missing four.json reads as null, and indexing that gives null again, so the check fails
    // with a message instead of throwing.
    EXPECT_EQ(ReadJson(dir / "four.json")["frame"], 4) << "the dumps before it are written";
    EXPECT_FALSE(std::filesystem::exists(dir / "six.json")) << "the run stops at the failed dump";
    EXPECT_FALSE(std::filesystem::exists(dir / "end.json"));
    EXPECT_TRUE(std::filesystem::exists(dir / "events.jsonl"));

    // Here nothing fails while frames run: the only blocked file is the state written at the end,
    // and that alone must turn the exit code to 1.
    r = RunAs(windowed, "--frames 3 --log-level warn --data-dir " + (dir / "data").string() + " --dump-state " + blocked);
    EXPECT_EQ(r.exitCode, kRunFailed) << r.output;
    EXPECT_NE(r.output.find("--dump-state"), std::string::npos) << r.output;
  }
  // Screenshots are refused without a window, so this part has no headless twin. It sets --dt
  // itself because it calls RunGame directly, not through RunAs.
  WindowedEnv env;
  auto dir = TempDir("screenshot");
  WriteText(dir / "file", "a file, not a folder");
  Result r = RunGame("--dt 0.016667 --frames 5 --log-level warn --data-dir " + (dir / "data").string() +
                     " --screenshot 2:" + (dir / "file" / "shot.png").string());
  EXPECT_EQ(r.exitCode, kRunFailed) << r.output;
  EXPECT_NE(r.output.find("shot.png"), std::string::npos) << r.output;
}

// The start-up's steps, the memory and the textures, as a benchmark reads them: a window shows its
// first frame after every step and holds only the pages it drew; headless, no window step is timed.
TEST_F(HarnessFlagsScenario, TheDumpTimesTheStartUpAndCountsTheMemoryAndTheTextures) {
  for (bool windowed : {false, true}) {
    SCOPED_TRACE(windowed ? "windowed" : "headless");
    auto dir = TempDir(windowed ? "su-windowed" : "su-headless");
    Result r = RunAs(windowed, "--scene arena --frames 2 --log-level warn --data-dir " + (dir / "data").string() +
                                   " --dump-at 1:" + (dir / "one.json").string() + " --dump-state " + (dir / "end.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json one = ReadJson(dir / "one.json"), end = ReadJson(dir / "end.json");
    ASSERT_TRUE(end.is_object());
    const json& su = end["startup"];
    EXPECT_EQ(su["shown"], windowed);
    EXPECT_FALSE(one["startup"]["shown"].get<bool>()) << "frame 1 is dumped before it is on screen";
    // The steps must add up to totalMs, so a new step counted in the total has to be added to the
    // list below too, or the sum falls short.
    double sum = 0;
    for (const char* step : {"store", "audioDevice", "clips", "atlases", "scene", "window", "renderer", "firstFrame"}) {
      // Loading the atlases counts as a window step: a headless run reports just store,
      // audioDevice, clips and scene, a windowed one all eight.
      const bool windowStep = std::string(step) == "window" || std::string(step) == "renderer" ||
                              std::string(step) == "firstFrame" || std::string(step) == "atlases";
      ASSERT_EQ(su["steps"].contains(step), windowed || !windowStep) << step << "\n" << su.dump();
      // su is const, and indexing a const object with a key it lacks is undefined behaviour, so
      // presence is checked first.
      if (su["steps"].contains(step)) {
        EXPECT_GE(su["steps"][step].get<double>(), 0) << step;
        sum += su["steps"][step].get<double>();
      }
    }
    // The tolerance grows with the sum to absorb rounding: at 500 ms it is 0.0000015 ms.
    EXPECT_NEAR(su["totalMs"].get<double>(), sum, 1e-6 + sum * 1e-9) << su.dump();
    const json& mem = end["memory"];
    EXPECT_GT(mem["residentBytes"].get<double>(), 0);
    EXPECT_GE(mem["peakResidentBytes"].get<double>(), mem["residentBytes"].get<double>());
    // Must stop the test on a mismatch, since the const lookup of "render" below needs the key to
    // exist.
    ASSERT_EQ(end.contains("render"), windowed);
    if (!windowed) continue;
    // Some pages were drawn, each counted once at 4 bytes a pixel; far from every atlas's.
    const json& render = end["render"];
    EXPECT_GT(render["textures"].get<int>(), 0);
    EXPECT_GT(render["textureBytes"].get<double>(), 0);
    // The remainder needs an integer, hence the cast; a 1024 by 1024 page gives 4194304 bytes,
    // remainder 0.
    EXPECT_EQ(static_cast<int64_t>(render["textureBytes"].get<double>()) % 4, 0);
  }
}

