// Recorded runs, through the real binary: a bot run written with --record replays without the
// bot to the same state, frame for frame, and a recording that was tampered with, or replayed
// with another seed, is caught at the first checkpoint and the differing part is named.
#include <fstream>
#include <regex>
#include <sstream>

#include "Harness.h"

using namespace scenario;
using ReplayScenario = ScenarioTest;
using nlohmann::json;

namespace {

constexpr int kDiverged = 3;

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The state without what the machine or the replay's own input route decide: the frame times, and
// the script's stick (a recording holds the stick the bot held, a live run's script holds none).
// The run's own state: this machine's timings and memory differ between two runs of it.
json Comparable(json j) {
  for (const char* machine : {"perf", "startup", "memory"}) j.erase(machine);
  j.erase("input");
  return j;
}

int CountLines(const std::string& text, const std::string& prefix) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) n += line.rfind(prefix, 0) == 0;
  return n;
}

struct Recording {
  std::filesystem::path dir, file;
  json live;
};

// A recorded run of `frames` frames: `args` with --record, and the state it ended in.
Recording Record(const std::filesystem::path& dir, const std::string& args, int frames, const std::string& script = "") {
  Recording r{dir, dir / "run.replay", nullptr};
  std::string input;
  if (!script.empty()) {
    WriteText(dir / "script.txt", script);
    input = " --input " + (dir / "script.txt").string();
  }
  const Result res = RunGame("--headless " + args + input + " --frames " + std::to_string(frames) + " --record " +
                             r.file.string() + " --data-dir " + (dir / "live").string() + " --dump-state " +
                             (dir / "live.json").string() + " --log-level off");
  EXPECT_EQ(res.exitCode, 0) << res.output;
  r.live = ReadJson(dir / "live.json");
  return r;
}

}  // namespace

TEST_F(ReplayScenario, ARecordedRunReplaysWithoutTheBotToTheSameStateAtEveryCheckpoint) {
  struct Case {
    const char* name;
    std::string args;
    std::string script;  // commands of a timeline played along, recorded as given
  } cases[] = {
      {"fixed", "--bot --seed 3 --scene arena", ""},
      {"skilled", "--bot 1 --seed 5 --scene arena", ""},
      {"random", "--bot 0 --seed 2 --scene arena", ""},
      {"scripted", "--bot 0.7 --seed 9 --scene arena", "300 kills 30\n900 heal\n1500 spawn Wolf 4\n"},
      // From the title through the first launch's questions: taps and clicks are recorded as given.
      {"title", "--bot 1 --seed 4",
       "20 click DialogPanel.btn_sure_one\n60 click StartPanel.btn_startGame\n100 click DialogPanel.btn_cancel_double\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Recording rec = Record(TempDir(c.name), c.args, 3000, c.script);
    const std::string text = ReadText(rec.file);
    EXPECT_EQ(CountLines(text, "# check "), 5) << "a checkpoint every 600 frames";
    EXPECT_GT(CountLines(text, "# replay seed "), 0);
    EXPECT_NE(text.find("# replay version "), std::string::npos);
    EXPECT_NE(text.find(" press attack"), std::string::npos) << "the bot's presses are in the timeline";
    // Seed, scene, dt and length come from the recording; no --bot: the timeline holds the controls.
    const Result res = RunGame("--headless --input " + rec.file.string() + " --data-dir " + (rec.dir / "again").string() +
                               " --dump-state " + (rec.dir / "again.json").string() + " --log-level warn");
    EXPECT_EQ(res.exitCode, 0) << res.output;
    EXPECT_EQ(res.output.find("differs"), std::string::npos) << res.output;
    const json again = ReadJson(rec.dir / "again.json");
    ASSERT_TRUE(again.is_object());
    EXPECT_EQ(again["frame"], 3000);
    EXPECT_EQ(Comparable(again), Comparable(rec.live)) << "the replay ends in the recorded run's state";
    EXPECT_GT(rec.live["kills"].get<int>() + rec.live["score"].get<int>(), 0) << "the run did something to replay";
  }
}

TEST_F(ReplayScenario, ATamperedRecordingIsCaughtAtItsFirstCheckpointAndThePartNamed) {
  const Recording rec = Record(TempDir("rec"), "--bot 1 --seed 6 --scene arena", 3000);
  const std::string text = ReadText(rec.file);
  // The knight's swings from frame 700 to 899 taken out: the fight goes another way from there.
  const std::string late = std::regex_replace(text, std::regex(R"((^|\n)[78][0-9][0-9] press attack(?=\n))"), "$1# (swing taken out)");
  ASSERT_NE(late, text);
  std::string forged = std::regex_replace(text, std::regex(R"(# check 600 (.*) run=[0-9a-f]+)"), "# check 600 $1 run=0123456789abcdef");
  std::string dropped = std::regex_replace(text, std::regex(R"((^|\n)# check 1200 [^\n]*)"), "$1");
  dropped = std::regex_replace(dropped, std::regex(R"((# check 1800 .*) knight=[0-9a-f]+)"), "$1 knight=ffffffffffffffff");
  struct Case {
    const char* name;
    std::string file;
    std::string extra;  // flags given to the replay
    std::string says;   // a regular expression of the message
  } cases[] = {
      {"swings taken out", late, "", R"(after frame (1200|1800|2400|3000): (knight|characters|run|clock|bolts|camera|pickups|creatures|crows) differs)"},
      {"a checkpoint forged", forged, "", R"(after frame 600: run differs)"},
      {"a later checkpoint forged", dropped, "", R"(after frame 1800: knight differs)"},
      {"another seed", text, "--seed 7", R"(after frame 600: \w+ differs)"},
      {"cut short", text, "--frames 2000", R"(ended after 2000 frames, before the recording's checkpoint of frame 3000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = TempDir(std::string("t-") + std::to_string(&c - cases));
    WriteText(dir / "tampered.replay", c.file);
    const Result res = RunGame("--headless --input " + (dir / "tampered.replay").string() + " " + c.extra +
                               " --data-dir " + (dir / "data").string() + " --log-level off");
    EXPECT_EQ(res.exitCode, kDiverged) << res.output;
    EXPECT_TRUE(std::regex_search(res.output, std::regex(c.says))) << res.output;
    EXPECT_NE(res.output.find("tampered.replay"), std::string::npos) << "names the file: " << res.output;
  }
  // The untouched file still replays: the tampering, not the replay, made the difference.
  const Result clean = RunGame("--headless --input " + rec.file.string() + " --data-dir " + (rec.dir / "clean").string() +
                               " --log-level off");
  EXPECT_EQ(clean.exitCode, 0) << clean.output;
}
