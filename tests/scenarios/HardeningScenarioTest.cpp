// What a damaged phone, a bad update or a curious player does to the real binary: a held key across
// a restart or on the title screen, a home without HOME, a platform file with absurd numbers.
#include <cstdlib>

#include "Harness.h"

using namespace scenario;
using HardeningScenario = ScenarioTest;
using nlohmann::json;

namespace {

std::string PlayGame(const std::filesystem::path& dir, const std::string& scene, int frames, const std::string& script,
                const std::string& extra = "") {
  WriteText(dir / "input.txt", script);
  const Result r = RunGame("--headless --seed 7 --scene " + scene + " --frames " + std::to_string(frames) +
                           " --data-dir " + (dir / "data").string() + " --input " + (dir / "input.txt").string() +
                           " --events " + (dir / "events.jsonl").string() + " --dump-state " +
                           (dir / "end.json").string() + " --log-level warn " + extra);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return r.output;
}

// States the knight entered, in order.
std::vector<std::string> KnightStates(const std::filesystem::path& events) {
  std::vector<std::string> out;
  std::ifstream f(events);
  for (std::string line; std::getline(f, line);) {
    const json e = json::parse(line, nullptr, false);
    if (!e.is_discarded() && e["kind"] == "state" && e["who"] == "Knight_Girls") out.push_back(e["state"]);
  }
  return out;
}

}  // namespace

// The shield key held through a restart once left the new run's knight guarding: a restart
// clears the input, and a key held from before must be let go and pressed again.
TEST_F(HardeningScenario, AKeyHeldThroughARestartIsNotPressedInTheNewRun) {
  const auto dir = TempDir("restart");
  PlayGame(dir, "arena", 420,
      "40 press shield\n"
      "110 key escape\n"  // the pause menu (the first launch's permission note waits for the title)
      "130 click MenuPanel.btn_restartGame\n"
      "150 click DialogPanel.btn_sure_double\n"
      "200 click DialogPanel.btn_cancel_double\n"  // no tutorial
      "360 release shield\n"
      "380 press shield\n",
      "--dump-at 100:" + (dir / "held.json").string() + " --dump-at 340:" + (dir / "restarted.json").string());
  EXPECT_EQ(ReadJson(dir / "held.json")["knight"]["state"], "SHIELD");
  const json restarted = ReadJson(dir / "restarted.json");
  EXPECT_EQ(restarted["gameState"], "Run");
  EXPECT_NE(restarted["knight"]["state"], "SHIELD");
  EXPECT_EQ(ReadJson(dir / "end.json")["knight"]["state"], "SHIELD") << "a fresh press guards again";
}

// Holding the shield key on the title screen once made the demo knight raise its shield.
TEST_F(HardeningScenario, TheTitleScreensDemoKnightIgnoresThePlayersKeys) {
  const auto dir = TempDir("title");
  PlayGame(dir, "start", 300, "5 press shield\n40 press attack\n60 press dash\n");
  const json end = ReadJson(dir / "end.json");
  EXPECT_EQ(end["gameState"], "Prepare");
  for (const std::string& s : KnightStates(dir / "events.jsonl")) {
    EXPECT_NE(s, "SHIELD");
    EXPECT_NE(s.find("ATTACK"), 0u) << s;
    EXPECT_NE(s, "DASH");
  }
}

// Without HOME and XDG_DATA_HOME the game once saved into a folder of the working directory
// without a word.
TEST_F(HardeningScenario, WithoutAHomeTheGameSaysWhereItSaves) {
  const auto dir = TempDir("nohome");
  const std::string cmd = "cd " + dir.string() + " && env -u HOME -u XDG_DATA_HOME " + GameBinary() +
                          " --headless --frames 5 --log-level warn 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ASSERT_EQ(pclose(p), 0) << out;
  EXPECT_NE(out.find((dir / "vantorel-data").string()), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::exists(dir / "vantorel-data" / "vantorel.db"));
}

// A number past a double's range in the data directory's platform.json once aborted every launch.
TEST_F(HardeningScenario, APlatformFileWithANumberPastADoubleStillLaunches) {
  const auto dir = TempDir("platform");
  std::filesystem::create_directories(dir / "data");
  WriteText(dir / "data" / "platform.json", R"({"answerDelay": 1e400, "loggedIn": false})");
  const std::string out = PlayGame(dir, "start", 30, "");
  EXPECT_NE(out.find("platform.json: field \"answerDelay\""), std::string::npos) << out;
}
