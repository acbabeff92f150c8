// Whole runs through the real binary: from the start panel to the end panel, the one revive, a
// failed or timed-out ad, and records that survive the process being killed.
//
// Deaths come from the waves, so their frame depends on tuning. Each test first plays the run
// untouched to find the frame of the death, then replays it (same seed, same script: the run is
// identical up to there) and answers the dialog a little later.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "Harness.h"

using namespace scenario;
using RunScenario = ScenarioTest;
using nlohmann::json;

extern char** environ;

namespace {

std::vector<json> ReadEvents(const std::filesystem::path& p) {
  std::vector<json> out;
  std::ifstream f(p);
  for (std::string line; std::getline(f, line);) {
    auto e = json::parse(line, nullptr, false);
    if (!e.is_discarded()) out.push_back(e);
  }
  return out;
}

// Frame of the n-th event of `kind` (1-based), or -1.
int FrameOf(const std::vector<json>& events, const std::string& kind, int n = 1) {
  for (const json& e : events)
    if (e["kind"] == kind && --n == 0) return e["frame"].get<int>();
  return -1;
}

// The events of a file another process is still writing, a complete line at a time.
class EventTail {
 public:
  explicit EventTail(std::filesystem::path path) : m_path(std::move(path)) {}
  // The lines completed since the last call.
  std::vector<json> Read() {
    std::vector<json> out;
    if (!m_file.is_open()) {
      m_file.open(m_path, std::ios::binary);
      if (!m_file.is_open()) return out;
    }
    m_file.clear();  // past the end last time; the writer may have added more
    char buf[4096];
    while (m_file.read(buf, sizeof buf), m_file.gcount() > 0) m_pending.append(buf, static_cast<size_t>(m_file.gcount()));
    for (size_t nl; (nl = m_pending.find('\n')) != std::string::npos; m_pending.erase(0, nl + 1)) {
      auto e = json::parse(m_pending.substr(0, nl), nullptr, false);
      if (!e.is_discarded()) out.push_back(std::move(e));
    }
    return out;
  }

 private:
  std::filesystem::path m_path;
  std::ifstream m_file;
  std::string m_pending;
};

int Count(const std::vector<json>& events, const std::string& kind) {
  int n = 0;
  for (const json& e : events) n += e["kind"] == kind;
  return n;
}

struct Session {
  std::filesystem::path dir;
  std::string settings;  // platform settings JSON; empty: the defaults
  std::string scene = "arena";
  int frames = 30000;

  Result Play(const std::string& script, const std::string& tag, const std::string& extra = "") const {
    WriteText(dir / (tag + ".txt"), script);
    std::string args = "--headless --seed 7 --scene " + scene + " --frames " + std::to_string(frames) +
                       " --data-dir " + (dir / (tag + "-data")).string() + " --input " + (dir / (tag + ".txt")).string() +
                       " --events " + (dir / (tag + ".jsonl")).string() + " --dump-state " +
                       (dir / (tag + ".json")).string() + " --log-level warn " + extra;
    if (!settings.empty()) {
      WriteText(dir / "platform.json", settings);
      args += " --settings " + (dir / "platform.json").string();
    }
    return RunGame(args);
  }
  std::vector<json> Events(const std::string& tag) const { return ReadEvents(dir / (tag + ".jsonl")); }
  json State(const std::string& tag) const { return ReadJson(dir / (tag + ".json")); }
};

// The first launch's permission note, the start panel's play button, then "no" to the tutorial
// question of a fresh install.
const char* kFromStartPanel =
    "20 click DialogPanel.btn_sure_one\n"
    "60 click StartPanel.btn_startGame\n"
    "100 click DialogPanel.btn_cancel_double\n";

}  // namespace

TEST_F(RunScenario, FromTheStartPanelToTheEndPanelAndTheRecordsOnTheNextStart) {
  Session run{TempDir("run")};
  run.scene = "start";
  // The death with nobody answering the revive offer.
  ASSERT_EQ(run.Play(kFromStartPanel, "probe", "--bot").exitCode, 0);
  auto probe = run.Events("probe");
  ASSERT_GE(FrameOf(probe, "startGame"), 0) << "the play button did not start a run";
  const int death = FrameOf(probe, "adOrEndGame");
  ASSERT_GT(death, 0) << "the knight never died";
  EXPECT_EQ(Count(probe, "endGame"), 0);  // the offer waits for an answer

  std::ostringstream script;
  script << kFromStartPanel << death + 30 << " click DialogPanel.btn_cancel_double\n";
  run.frames = death + 200;
  ASSERT_EQ(run.Play(script.str(), "decline", "--bot").exitCode, 0);
  auto events = run.Events("decline");
  ASSERT_EQ(FrameOf(events, "endGame"), death + 31);
  json st = run.State("decline");
  EXPECT_EQ(st["gameState"], "End");
  EXPECT_EQ(st["panels"], json::array({"EndPanel"}));
  const int score = st["score"], kills = st["kills"];
  EXPECT_GT(kills, 0) << "the bot fights back";
  EXPECT_EQ(st["store"]["SaveScoreKey"], std::to_string(score));
  EXPECT_EQ(st["store"]["SaveKillKey"], std::to_string(kills));
  EXPECT_EQ(st["store"]["SkipNoivceGuideKey"], "1");

  // A second process on the same data shows them on the start panel.
  Result next = RunGame("--headless --frames 60 --data-dir " + (run.dir / "decline-data").string() + " --dump-state " +
                        (run.dir / "next.json").string());
  ASSERT_EQ(next.exitCode, 0) << next.output;
  json again = ReadJson(run.dir / "next.json");
  ASSERT_EQ(again["panels"], json::array({"StartPanel"}));
  const std::string shown = again["panelTexts"]["StartPanel"]["txt_score"];
  EXPECT_NE(shown.find(std::to_string(score)), std::string::npos) << shown;
}

namespace {
// The frame of the first death of a bot-played arena run, played untouched.
int FirstDeath(const Session& s) {
  Result r = s.Play("", "probe", "--bot");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return FrameOf(s.Events("probe"), "adOrEndGame");
}
}  // namespace

TEST_F(RunScenario, TheOneReviveThenTheSecondDeathEndsTheRun) {
  Session run{TempDir("revive")};
  const int death = FirstDeath(run);
  ASSERT_GT(death, 0) << "the bot never died";
  std::ostringstream script;
  script << death + 30 << " click DialogPanel.btn_sure_double\n";
  ASSERT_EQ(run.Play(script.str(), "yes", "--bot").exitCode, 0);
  auto events = run.Events("yes");
  const int revived = FrameOf(events, "revived");
  ASSERT_GT(revived, death + 30);
  // The default desktop ad loads in 0.3 s and pays its reward 1.5 s into the video.
  ASSERT_LT(revived, death + 30 + 2 * 60 + 20);

  // The revive itself, replayed (same seed, same script) with the state written at the end of the
  // frame before it and of its own frame: dead until the reward pays, then full health with the
  // power spent, protected, and back in the run. Later frames belong to the fight and its tuning.
  Session replay = run;
  replay.frames = revived + 1;
  const auto before = run.dir / "before.json", at = run.dir / "revived.json";
  ASSERT_EQ(replay.Play(script.str(), "replay",
                        "--bot --dump-at " + std::to_string(revived - 1) + ":" + before.string() + " --dump-at " +
                            std::to_string(revived) + ":" + at.string())
                .exitCode,
            0);
  ASSERT_EQ(FrameOf(replay.Events("replay"), "revived"), revived) << "the replay is the same run";
  json dead = ReadJson(before);
  EXPECT_EQ(dead["isRevive"], false);
  EXPECT_EQ(dead["knight"]["dead"], true);
  json st = ReadJson(at);
  EXPECT_EQ(st["isRevive"], true);
  EXPECT_EQ(st["gameState"], "Run");
  EXPECT_EQ(st["playerState"], "Normal");
  EXPECT_EQ(st["knight"]["dead"], false);
  EXPECT_EQ(st["knight"]["hp"], st["knight"]["maxHp"]);
  EXPECT_EQ(st["knight"]["power"], 0.0) << "power before the revive: " << dead["knight"]["power"];
  EXPECT_EQ(st["knight"]["hurtProtected"], true);
  EXPECT_NE(std::find(st["panels"].begin(), st["panels"].end(), "GamePanel"), st["panels"].end());
  // Protected on the way up: a hit right after the revive hurts nothing.
  bool hurtEarly = false;
  for (const json& e : events)
    if (e["kind"] == "hurt" && e["target"] == "Knight_Girls" && e["frame"].get<int>() <= revived + 30 && e["frame"].get<int>() > revived)
      hurtEarly = e["counted"].get<bool>() || hurtEarly;
  EXPECT_FALSE(hurtEarly);

  // The second death: no offer, straight to the end.
  const int second = FrameOf(events, "adOrEndGame", 2);
  ASSERT_GT(second, revived) << "the bot never died again";
  EXPECT_EQ(FrameOf(events, "endGame"), second);
  EXPECT_EQ(run.State("yes")["panels"], json::array({"EndPanel"}));
}

TEST_F(RunScenario, AFailedOrTimedOutAdShowsTheFailureAndEndsTheRunCleanly) {
  struct Case {
    const char* name;
    const char* settings;
    const char* message;
    int waitFrames;  // until the failure dialog is up
  };
  const Case cases[] = {
      {"loadError", R"({"adLoad": "error", "adLoadMessage": "无网络"})", "加载失败无网络,请检查网络连接", 60},
      {"skipped", R"({"adPlay": "closeBeforeReward"})", "加载失败广告跳过!,请检查网络连接", 150},
      {"noService", R"({"adService": "never"})", "加载失败TapAd没有初始化!,请检查网络连接", 8 * 60 + 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session run{TempDir(c.name), c.settings};
    const int death = FirstDeath(run);
    ASSERT_GT(death, 0);
    const int failed = death + 30 + c.waitFrames;
    std::ostringstream script;
    script << death + 30 << " click DialogPanel.btn_sure_double\n" << failed + 30 << " click DialogPanel.btn_sure_one\n";
    run.frames = failed + 120;
    ASSERT_EQ(run.Play(script.str(), "no", "--bot --dump-at " + std::to_string(failed) + ":" + (run.dir / "failed.json").string())
                  .exitCode,
              0);
    json atFailure = ReadJson(run.dir / "failed.json");
    EXPECT_EQ(atFailure["panelTexts"]["DialogPanel"]["txt_mainMsg"], c.message);
    EXPECT_EQ(atFailure["gameState"], "Run");
    auto events = run.Events("no");
    EXPECT_EQ(Count(events, "revived"), 0);
    EXPECT_EQ(FrameOf(events, "endGame"), failed + 31);
    json end = run.State("no");
    EXPECT_EQ(end["gameState"], "End");
    EXPECT_EQ(end["panels"], json::array({"EndPanel"}));
    EXPECT_EQ(end["isRevive"], false);
  }
}

TEST_F(RunScenario, RecordsSurviveAKillRightAfterTheRunsEnd) {
  Session run{TempDir("sigkill")};
  const int death = FirstDeath(run);
  ASSERT_GT(death, 0);
  std::ostringstream script;
  script << death + 30 << " click DialogPanel.btn_cancel_double\n";
  WriteText(run.dir / "decline.txt", script.str());
  const std::string data = (run.dir / "data").string(), events = (run.dir / "kill.jsonl").string();
  std::vector<std::string> args = {GameBinary(), "--headless", "--bot",    "--seed", "7",        "--scene",
                                   "arena",      "--frames",   "100000000", "--data-dir", data, "--input",
                                   (run.dir / "decline.txt").string(), "--events", events, "--log-level", "off"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  // Watch the events for the end of the run, then kill the process without warning. No deadline:
  // however slow the machine, the watch ends on the line, on the process ending by itself, or on
  // the run going far past the answer; the pause between looks only spares the processor.
  json ended;
  bool exitedAlone = false;
  int status = 0, lastFrame = 0;
  EventTail tail(events);
  while (ended.is_null() && !exitedAlone && lastFrame <= death + 30 + 600) {
    for (const json& e : tail.Read()) {
      lastFrame = std::max(lastFrame, e.value("frame", 0));
      if (e["kind"] == "endGame") ended = e;
    }
    if (ended.is_null()) {
      exitedAlone = waitpid(pid, &status, WNOHANG) == pid;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  if (!exitedAlone) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_FALSE(ended.is_null()) << "the run never ended; last event at frame " << lastFrame;
  ASSERT_FALSE(exitedAlone);
  ASSERT_TRUE(WIFSIGNALED(status));

  Result next = RunGame("--headless --frames 30 --data-dir " + data + " --dump-state " + (run.dir / "next.json").string());
  ASSERT_EQ(next.exitCode, 0) << next.output;
  json store = ReadJson(run.dir / "next.json")["store"];
  EXPECT_EQ(store["SaveScoreKey"], std::to_string(ended["score"].get<int>()));
  EXPECT_EQ(store["SaveKillKey"], std::to_string(ended["kills"].get<int>()));
  EXPECT_EQ(store["SaveTimeKey"], std::to_string(ended["seconds"].get<int>()));
}

TEST_F(RunScenario, LosingTheFocusOrThePauseKeyPausesTheRunAndTheMenuResumesIt) {
  Session run{TempDir("pause")};
  run.frames = 400;
  const std::string dumps = " --dump-at 120:" + (run.dir / "lost.json").string() + " --dump-at 200:" +
                            (run.dir / "back.json").string() + " --dump-at 260:" + (run.dir / "esc.json").string() +
                            " --dump-at 290:" + (run.dir / "settings.json").string();
  ASSERT_EQ(run.Play("100 focus lost\n"  // the first launch's permission note waits for the title
                     "180 click MenuPanel.btn_close\n"
                     "240 key escape\n"
                     "250 click MenuPanel.btn_gameSetting\n"
                     "280 key escape\n"
                     "300 key escape\n",
                     "p", dumps)
                .exitCode,
            0);
  json lost = ReadJson(run.dir / "lost.json");
  EXPECT_EQ(lost["gameState"], "Pause");
  EXPECT_EQ(lost["timeScale"], 0.0);
  EXPECT_NE(std::find(lost["panels"].begin(), lost["panels"].end(), "MenuPanel"), lost["panels"].end());
  json back = ReadJson(run.dir / "back.json");
  EXPECT_EQ(back["gameState"], "Run");
  EXPECT_EQ(back["timeScale"], 1.0);
  EXPECT_EQ(ReadJson(run.dir / "esc.json")["gameState"], "Pause");
  json settings = ReadJson(run.dir / "settings.json");  // the key closed the settings, not the menu
  EXPECT_EQ(settings["gameState"], "Pause");
  json end = run.State("p");
  EXPECT_FALSE(end["store"].contains("SaveRequestPermissionKey")) << "the permission note came during the run";
  EXPECT_EQ(end["gameState"], "Run");
  // The clock stood still while paused: 400 frames, of which 100 + 60 paused (with the fades).
  EXPECT_LT(end["runTime"].get<double>(), (400 - 100) / 60.0);
}

TEST_F(RunScenario, TapsGoThroughTheTopmostPanelLikeAFinger) {
  Session run{TempDir("tap")};
  run.scene = "start";
  run.frames = 100;
  ASSERT_EQ(run.Play("", "where").exitCode, 0);
  json where = run.State("where");
  // The first launch's permission note covers the title: a tap on the play button under it
  // lands on the note's veil and starts nothing.
  ASSERT_EQ(where["panels"], json::array({"StartPanel", "DialogPanel"}));
  const json play = where["panelControls"]["StartPanel"]["btn_startGame"];
  const json ok = where["panelControls"]["DialogPanel"]["btn_sure_one"];
  ASSERT_TRUE(play.is_array() && ok.is_array());
  std::ostringstream script;
  script << "110 tap " << play[0] << " " << play[1] << "\n"
         << "140 tap " << ok[0] << " " << ok[1] << "\n"
         << "200 tap " << play[0] << " " << play[1] << "\n";
  run.frames = 260;
  ASSERT_EQ(run.Play(script.str(), "taps", "--dump-at 130:" + (run.dir / "blocked.json").string()).exitCode, 0);
  json blocked = ReadJson(run.dir / "blocked.json");
  EXPECT_EQ(blocked["panels"], json::array({"StartPanel", "DialogPanel"}));
  EXPECT_EQ(blocked["panelTexts"]["DialogPanel"]["txt_mainMsg"], "权限说明");
  for (const json& e : run.Events("taps"))
    if (e["kind"] == "aberration") EXPECT_GE(e["frame"].get<int>(), 200) << "the covered play button flashed";
  json st = run.State("taps");
  EXPECT_EQ(st["store"]["SaveRequestPermissionKey"], "1");
  // The play button, now uncovered: the tutorial question of a fresh install.
  EXPECT_EQ(st["panelTexts"]["DialogPanel"]["txt_mainMsg"], "是否进入新手引导");
}
