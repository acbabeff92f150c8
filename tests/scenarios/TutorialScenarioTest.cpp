// The tutorial through the real binary: played to its end by a timeline from the title screen,
// declined twice, and left midway.
//
// The timeline of the full play (tools/screenshots/tutorial-flow.txt) is written by
// tools/tutorial/plan-tutorial.py against the current tuning; a change of the knight's or an
// enemy's timing means running that tool again.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Harness.h"

using namespace scenario;
using TutorialScenario = ScenarioTest;
using nlohmann::json;

namespace {

const std::filesystem::path kFlow = std::filesystem::path(VANTOREL_SOURCE_DIR) / "tools/screenshots/tutorial-flow.txt";

std::vector<json> ReadEvents(const std::filesystem::path& p) {
  std::vector<json> out;
  std::ifstream f(p);
  for (std::string line; std::getline(f, line);) {
    auto e = json::parse(line, nullptr, false);
    if (!e.is_discarded()) out.push_back(e);
  }
  return out;
}

std::vector<json> OfKind(const std::vector<json>& events, const std::string& kind) {
  std::vector<json> out;
  for (const json& e : events)
    if (e["kind"] == kind) out.push_back(e);
  return out;
}

// The frame the script's comment names as the tutorial's end.
int FinishFrameOf(const std::filesystem::path& script) {
  std::ifstream f(script);
  for (std::string line; std::getline(f, line);)
    if (auto at = line.find("finished at frame "); at != std::string::npos) return std::stoi(line.substr(at + 18));
  return -1;
}

std::string Play(const std::filesystem::path& dir, const std::string& script, int frames, const std::string& extra = "") {
  WriteText(dir / "script.txt", script);
  const Result r = RunGame("--headless --frames " + std::to_string(frames) + " --input " + (dir / "script.txt").string() +
                           " --data-dir " + (dir / "data").string() + " " + extra);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return r.output;
}

// How far above its origin a kind's hurt box or the marks over it (health bar, stun stars) reach.
float TopOf(const std::string& kind) {
  const json k = ReadJson(std::filesystem::path(VANTOREL_SOURCE_DIR) / "assets/characters" / (kind + ".json"));
  if (!k.is_object() || !k.contains("body")) {
    ADD_FAILURE() << "no body for " << kind;
    return 0;
  }
  const json& b = k["body"];
  return std::max(b["hurtCenterY"].get<float>() + b["hurtSize"][1].get<float>() / 2, b.value("stunMarkY", 0.0f));
}

std::string Store(const json& dump, const std::string& key) {
  const json& s = dump["store"];
  return s.contains(key) ? s[key].get<std::string>() : "";
}

}  // namespace

TEST_F(TutorialScenario, TheWholeTutorialIsPlayedByTheKnightsOwnActionsAndStoredAsDone) {
  const int finish = FinishFrameOf(kFlow);
  ASSERT_GT(finish, 0) << "the timeline names no finish frame: " << kFlow;
  const auto dir = TempDir("full");
  std::ifstream in(kFlow);
  std::stringstream script;
  script << in.rdbuf();
  // A look at the state every 100 frames while the tutorial runs.
  std::string dumps;
  for (int f = 110; f < finish; f += 100) dumps += " --dump-at " + std::to_string(f) + ":" + (dir / ("d" + std::to_string(f) + ".json")).string();
  Play(dir, script.str(), finish + 30,
      "--events " + (dir / "ev.jsonl").string() + " --dump-state " + (dir / "end.json").string() + dumps);
  const auto events = ReadEvents(dir / "ev.jsonl");

  // Every phase in order, then Finish.
  std::vector<std::string> phases;
  std::map<std::string, int> began;
  for (const json& e : OfKind(events, "tutorialPhase")) {
    phases.push_back(e["phase"]);
    began[e["phase"]] = e["frame"];
  }
  EXPECT_EQ(phases, (std::vector<std::string>{"Move", "Hp", "Attack", "Power", "HoldParry", "Shield", "Parry", "Dash",
                                              "PerfectDash", "Temp", "Finish"}));
  ASSERT_TRUE(began.count("Finish"));

  // Each phase that teaches something is marked done in the very frame the knight does it, and
  // none fails: the training enemy always died after the lesson.
  struct Lesson { std::string phase; std::string proof; };
  const Lesson lessons[] = {{"Attack", "hit"}, {"HoldParry", "clash"}, {"Shield", "block"},
                            {"Parry", "parry"}, {"Dash", "state"},     {"PerfectDash", "perfectDash"}};
  for (const json& e : OfKind(events, "tutorialState")) EXPECT_NE(e["state"], "Fail") << e.dump();
  for (const Lesson& l : lessons) {
    SCOPED_TRACE(l.phase);
    int done = -1;
    for (const json& e : OfKind(events, "tutorialState"))
      if (e["phase"] == l.phase && e["state"] == "Finish") {
        done = e["frame"];
        break;
      }
    ASSERT_GT(done, 0) << "never marked done";
    bool proven = false;
    for (const json& e : events) {
      if (e["frame"] != done || e["kind"] != l.proof) continue;
      if (l.proof == "hit") proven |= e["attacker"] == "Knight_Girls" && e["target"] == "Soul";
      else if (l.proof == "state") proven |= e["who"] == "Knight_Girls" && e["state"] == "DASH";
      else proven = true;
    }
    EXPECT_TRUE(proven) << "marked done at frame " << done << " without the knight's " << l.proof;
  }
  // The Move phase: 2.0 s of running, then 2.0 s to the next.
  for (const json& e : OfKind(events, "tutorialState"))
    if (e["phase"] == "Move" && e["state"] == "Finish") EXPECT_EQ(began["Hp"] - e["frame"].get<int>(), 121);

  // The only enemies are the six training enemies, one at a time, each at its phase's start.
  std::vector<std::pair<std::string, int>> spawns;
  for (const json& e : OfKind(events, "spawn"))
    if (e["frame"].get<int>() <= began["Finish"]) spawns.emplace_back(e["enemy"], e["frame"]);
  EXPECT_EQ(spawns, (std::vector<std::pair<std::string, int>>{{"Soul", began["Attack"]},        {"Skeleton", began["HoldParry"]},
                                                              {"Wolf", began["Shield"]},        {"Skeleton", began["Parry"]},
                                                              {"Wolf", began["Dash"]},          {"Skeleton", began["PerfectDash"]}}));
  EXPECT_TRUE(OfKind(events, "thirdRoll").empty());
  EXPECT_TRUE(OfKind(events, "endGame").empty());

  // Blows land (the knight is hit more than once), yet health, score, kills and clock stand still.
  int blows = 0;
  for (const json& e : OfKind(events, "hurt")) blows += e["target"] == "Knight_Girls" && e["damage"].get<double>() > 0;
  EXPECT_GT(blows, 3);
  int looked = 0, enemiesSeen = 0;
  for (int f = 110; f < finish; f += 100) {
    const json d = ReadJson(dir / ("d" + std::to_string(f) + ".json"));
    ASSERT_TRUE(d.is_object()) << f;
    SCOPED_TRACE(f);
    EXPECT_EQ(d["gameState"], "Run");
    EXPECT_EQ(d["knight"]["hp"], d["knight"]["maxHp"]);
    EXPECT_FALSE(d["knight"]["dead"].get<bool>());
    EXPECT_EQ(d["score"], 0);
    EXPECT_EQ(d["kills"], 0);
    EXPECT_EQ(d["runTime"], 0.0);
    if (f > began["Move"] && f < began["Finish"]) {
      EXPECT_TRUE(d["tutorial"]["guiding"].get<bool>());
      // The card on screen is the current phase's, and it is the only one.
      std::vector<std::string> cards;
      for (const auto& [key, text] : d["panelTexts"]["GamePanel"].items())
        if (key.ends_with("Guide/Text")) cards.push_back(key);
      EXPECT_EQ(cards, std::vector<std::string>{d["tutorial"]["phase"].get<std::string>() + "Guide/Text"});
      // The card and its line stay above the training enemy: its hurt box and the marks over it.
      ASSERT_TRUE(d["tutorial"].contains("card"));
      float lowest = d["tutorial"]["card"][1];
      if (d["tutorial"].contains("tips")) lowest = std::min(lowest, d["tutorial"]["tips"][1].get<float>());
      const json& view = d["camera"];
      for (const json& c : d["characters"]) {
        if (c["name"] == "Knight_Girls" || c["dead"].get<bool>()) continue;
        const float top = c["y"].get<float>() + TopOf(c["kind"]);
        const float onCanvas = (top - view["y"].get<float>()) / view["height"].get<float>() * 1080;
        EXPECT_LT(onCanvas, lowest) << c["kind"] << " at frame " << f << " reaches " << onCanvas << " of 1080";
        ++enemiesSeen;
      }
    }
    ++looked;
  }
  EXPECT_GT(looked, 60);
  EXPECT_GT(enemiesSeen, 30);

  const json end = ReadJson(dir / "end.json");
  EXPECT_EQ(end["tutorial"]["phase"], "Finish");
  EXPECT_FALSE(end["tutorial"]["guiding"].get<bool>());
  EXPECT_EQ(Store(end, "SaveNoivceGuideKey"), "1");
  EXPECT_EQ(end["knight"]["power"], 0.0) << "completing the tutorial empties the power gauge";

  // The next launch starts a run straight from the start button.
  Play(dir, "60 click StartPanel.btn_startGame\n", 140, "--dump-at 110:" + (dir / "next.json").string());
  const json next = ReadJson(dir / "next.json");
  EXPECT_EQ(next["gameState"], "Run");
  EXPECT_EQ(next["panels"], json::array({"GamePanel"}));
  EXPECT_EQ(next["tutorial"]["phase"], "Finish");
}

TEST_F(TutorialScenario, DecliningTwiceIsNeverAskedAgainUntilTheHelpPageResetsIt) {
  const auto dir = TempDir("decline");
  const std::string declineAt = "20 click DialogPanel.btn_sure_one\n60 click StartPanel.btn_startGame\n100 click DialogPanel.btn_cancel_double\n";
  // The stored values as the dump shows them ("" for a key never written).
  struct Launch { bool asked; std::string skips, finished; } launches[] = {{true, "1", ""}, {true, "2", "1"}, {false, "2", "1"}, {false, "2", "1"}};
  int n = 0;
  for (const Launch& l : launches) {
    SCOPED_TRACE(++n);
    const auto asked = dir / ("asked" + std::to_string(n) + ".json");
    const auto after = dir / ("after" + std::to_string(n) + ".json");
    Play(dir, declineAt, 400, "--dump-at 90:" + asked.string() + " --dump-at 400:" + after.string());
    const json a = ReadJson(asked), b = ReadJson(after);
    ASSERT_TRUE(a.is_object() && b.is_object());
    EXPECT_FALSE(a["splashShowing"].get<bool>()) << "the start-up hook stops the splash";
    const auto panels = a["panels"].get<std::vector<std::string>>();
    EXPECT_EQ(std::count(panels.begin(), panels.end(), "DialogPanel") == 1, l.asked) << a["panels"].dump();
    if (l.asked) EXPECT_EQ(a["panelTexts"]["DialogPanel"]["txt_mainMsg"], "是否进入新手引导") << a["panelTexts"].dump();
    EXPECT_EQ(b["gameState"], "Run");
    EXPECT_FALSE(b["tutorial"]["guiding"].get<bool>());
    EXPECT_EQ(Store(b, "SkipNoivceGuideKey"), l.skips);
    EXPECT_EQ(Store(b, "SaveNoivceGuideKey"), l.finished);
  }
  // The help page's reset: the next start asks again, with both stored values back to 0.
  const auto reset = dir / "reset.json";
  Play(dir,
       "60 click StartPanel.btn_tips\n120 click GameTipsPanel.btn_resetNoviceGuide\n160 click DialogPanel.btn_sure_double\n"
       "220 click GameTipsPanel.btn_close\n300 click StartPanel.btn_startGame\n",
       360, "--dump-at 350:" + reset.string());
  const json r = ReadJson(reset);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r["panelTexts"]["DialogPanel"]["txt_mainMsg"], "是否进入新手引导") << r["panels"].dump();
  EXPECT_EQ(Store(r, "SkipNoivceGuideKey"), "0");
  EXPECT_EQ(Store(r, "SaveNoivceGuideKey"), "0");
}

TEST_F(TutorialScenario, LeavingMidwayOffersItAgain) {
  const auto dir = TempDir("midway");
  // Accepted, then the process ends during the Attack phase.
  Play(dir, "20 click DialogPanel.btn_sure_one\n60 click StartPanel.btn_startGame\n100 click DialogPanel.btn_sure_double\n130 stick 1\n300 stick 0\n",
      800, "--dump-at 800:" + (dir / "quit.json").string());
  const json quit = ReadJson(dir / "quit.json");
  ASSERT_TRUE(quit.is_object());
  EXPECT_EQ(quit["tutorial"]["phase"], "Attack");
  EXPECT_EQ(Store(quit, "SaveNoivceGuideKey"), "");

  // The next launch asks again; yes starts it from the first phase. Back to the title from the
  // menu midway, the next start asks once more.
  Play(dir,
      "60 click StartPanel.btn_startGame\n100 click DialogPanel.btn_sure_double\n200 key escape\n230 click MenuPanel.btn_back\n"
      "260 click DialogPanel.btn_sure_double\n400 click StartPanel.btn_startGame\n",
      480,
      "--dump-at 90:" + (dir / "asked.json").string() + " --dump-at 150:" + (dir / "again.json").string() +
          " --dump-at 380:" + (dir / "title.json").string() + " --dump-at 470:" + (dir / "asked2.json").string());
  const json asked = ReadJson(dir / "asked.json"), again = ReadJson(dir / "again.json"), title = ReadJson(dir / "title.json"),
             asked2 = ReadJson(dir / "asked2.json");
  ASSERT_TRUE(asked.is_object() && again.is_object() && title.is_object() && asked2.is_object());
  EXPECT_EQ(asked["panelTexts"]["DialogPanel"]["txt_mainMsg"], "是否进入新手引导");
  EXPECT_EQ(again["tutorial"]["phase"], "Move");
  EXPECT_EQ(title["gameState"], "Prepare");
  EXPECT_EQ(title["tutorial"]["phase"], "None");
  EXPECT_EQ(asked2["panelTexts"]["DialogPanel"]["txt_mainMsg"], "是否进入新手引导");
  EXPECT_EQ(Store(asked2, "SaveNoivceGuideKey"), "");
  EXPECT_EQ(Store(asked2, "SkipNoivceGuideKey"), "");
}
