// The binary boots headless, dumps its state, and rejects bad flags and files clearly.
#include "Harness.h"

using namespace scenario;
using BootScenario = ScenarioTest;

// One run gives two snapshots, after frame 1 and after frame 600, so the test can tell what holds
// from the start (gameState) from what booting changes (bootFinished goes from false to true).
TEST_F(BootScenario, HeadlessBootReachesTheLoginPanelAndExitsCleanly) {
  auto dir = TempDir("run");
  auto dump = dir / "state.json";
  auto early = dir / "early.json";
  WriteText(dir / "platform.json", R"({"loggedIn": false, "adService": "never"})");
  Result r = RunGame("--headless --frames 600 --seed 3 --data-dir " + (dir / "data").string() + " --settings " +
                     (dir / "platform.json").string() + " --dump-state " + dump.string() + " --dump-at 1:" + early.string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto j = ReadJson(dump);
  // Stops here if the dump is missing or malformed, since looking up a key in JSON that is neither
  // an object nor null throws.
  ASSERT_TRUE(j.is_object()) << r.output;
  EXPECT_EQ(j["frame"], 600);
  EXPECT_EQ(j["gameState"], "Prepare");
  EXPECT_EQ(j["playerState"], "Normal");
  EXPECT_EQ(j["timeScale"], 1.0);
  // No --dt is passed, so this also pins the default step: 600 frames at 1/60 s make 10 s. The
  // tolerance absorbs floating-point rounding.
  EXPECT_NEAR(j["time"].get<double>(), 10.0, 1e-3);
  EXPECT_EQ(j["bootFinished"], true);
  // Compares the whole array, so an extra panel or a different order fails too.
  EXPECT_EQ(j["panels"], nlohmann::json::array({"TapTapLoginPanel"}));
  EXPECT_EQ(j["storePersistent"], true);
  auto e = ReadJson(early);
  ASSERT_TRUE(e.is_object());
  EXPECT_EQ(e["frame"], 1);
  EXPECT_EQ(e["gameState"], "Prepare");  // from the first frame on
  EXPECT_EQ(e["bootFinished"], false);
}

// Three launches share one data directory: the first shows the note, the second confirms it, and
// the third must open without it. A fresh directory per launch would lose the stored answer.
TEST_F(BootScenario, FirstLaunchOpensOnTheStartPanelWithThePermissionNoteOnce) {
  auto dir = TempDir("first");
  const std::string data = (dir / "data").string();
  Result r = RunGame("--headless --frames 120 --data-dir " + data + " --dump-state " + (dir / "a.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto j = ReadJson(dir / "a.json");
  EXPECT_EQ(j["panels"], nlohmann::json::array({"StartPanel", "DialogPanel"}));
  EXPECT_EQ(j["panelTexts"]["DialogPanel"]["txt_mainMsg"], "权限说明");
  // The click comes at frame 130, later than the 120 frames after which the first launch showed
  // the dialog open.
  WriteText(dir / "ok.txt", "130 click DialogPanel.btn_sure_one\n");
  r = RunGame("--headless --frames 200 --data-dir " + data + " --input " + (dir / "ok.txt").string() + " --dump-state " +
              (dir / "b.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ReadJson(dir / "b.json")["store"]["SaveRequestPermissionKey"], "1");
  r = RunGame("--headless --frames 120 --data-dir " + data + " --dump-state " + (dir / "c.json").string());
  EXPECT_EQ(ReadJson(dir / "c.json")["panels"], nlohmann::json::array({"StartPanel"}));
}

TEST_F(BootScenario, BadFlagsAndFilesFailWithAMessage) {
  auto dir = TempDir("bad");
  WriteText(dir / "bad.txt", "# fine\n10 press attack\n12 jump\n");
  struct Case {
    std::string args;
    std::string says;
  } cases[] = {
      {"--headless --frames -3", "frames"},
      {"--headless --dt 0", "dt"},
      {"--headless --scene moon", "scene"},
      {"--headless --log-level loud", "log-level"},
      {"--headless --bogus", "bogus"},
      {"--headless --dump-at x:file", "dump-at"},
      {"--headless --input " + (dir / "missing.txt").string(), "input"},
      {"--headless --input " + (dir / "bad.txt").string(), "line 3"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after one fails; the arguments in the
  // message tell which it was.
  for (const auto& c : cases) {
    Result r = RunGame(c.args);
    EXPECT_NE(r.exitCode, 0) << c.args;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST_F(BootScenario, HelpListsTheHarnessFlags) {
  Result r = RunGame("--help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* flag : {"--headless", "--seed", "--dt", "--frames", "--data-dir", "--dump-state", "--log-level", "--input"})
    EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
}

TEST_F(BootScenario, UnwritableDataDirectoryRunsWithoutSaving) {
  auto dir = TempDir("ro");
  // A regular file stands where a parent folder is needed, so creating "sub" beneath it fails
  // whatever the user's permissions.
  WriteText(dir / "file", "not a folder");
  auto dump = dir / "state.json";
  Result r = RunGame("--headless --frames 30 --data-dir " + (dir / "file" / "sub").string() + " --dump-state " + dump.string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ReadJson(dump)["storePersistent"], false);
  EXPECT_NE(r.output.find("not be saved"), std::string::npos) << r.output;
}
