// The mages through the real binary: a parried bolt flies back and kills the magican for the
// knight, the knight's swing cuts a bolt down before it lands, and the lightning strike hurts a
// knight who stands in its mark but not one who walks out of it. Then the eye left to split and
// the middle phases of an arena run that send all three kinds.
#include <set>
#include <sstream>
#include <vector>

#include "Harness.h"

using namespace scenario;
using ArenaScenario = ScenarioTest;
using EyeScenario = ScenarioTest;
using MageScenario = ScenarioTest;

namespace {

struct MageRun {
  nlohmann::json state;
  std::vector<nlohmann::json> events;
  std::vector<nlohmann::json> Of(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
      if (e["kind"] == kind) out.push_back(e);
    return out;
  }
};

// One seeded training run against `spawn` with `script` as input; the dump is taken at `dumpAt`.
// `dir`: the test's own folder for this run.
MageRun Play(const std::filesystem::path& dir, const std::string& spawn, const std::string& script, int frames, int dumpAt = -1) {
  WriteText(dir / "input.txt", script);
  const std::string dump = dumpAt < 0 ? "--dump-state " + (dir / "state.json").string()
                                      : "--dump-at " + std::to_string(dumpAt) + ":" + (dir / "state.json").string();
  Result r = RunGame("--headless --seed 11 --scene training --spawn " + spawn + " --frames " + std::to_string(frames) +
                     " --data-dir " + (dir / "data").string() + " --input " + (dir / "input.txt").string() + " --events " +
                     (dir / "events.jsonl").string() + " " + dump);
  MageRun run;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  run.state = ReadJson(dir / "state.json");
  std::ifstream ev(dir / "events.jsonl");
  for (std::string line; std::getline(ev, line);) {
    auto e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_discarded()) run.events.push_back(e);
  }
  return run;
}

}  // namespace

// The magican fires at frame 33 from 6.5 units; its first bolt reaches the knight at frame 52.
TEST_F(MageScenario, ParriedBoltFliesBackAndKillsTheMagicanForTheKnight) {
  MageRun run = Play(TempDir("parry"), "Magican:8", "# the shield goes up a few frames before the bolt arrives\n45 press shield\n", 200);
  ASSERT_TRUE(run.state.is_object());
  ASSERT_EQ(run.Of("boltReflected").size(), 1u);
  EXPECT_EQ(run.Of("boltReflected")[0]["atk"], 24.0);  // twice the knight's attack
  bool killedByBolt = false;
  for (const auto& h : run.Of("hit"))
    if (h["attacker"] == "Magican_Bullet" && h["target"] == "Magican") killedByBolt = h["dead"].get<bool>() && h["owner"] == "Knight_Girls";
  EXPECT_TRUE(killedByBolt);
  ASSERT_EQ(run.Of("kill").size(), 1u);
  EXPECT_TRUE(run.Of("kill")[0]["credited"].get<bool>());
  EXPECT_EQ(run.state["kills"], 1);
  EXPECT_EQ(run.state["score"], 25 + 35);  // the parry and the magican's kill
  EXPECT_EQ(run.state["knight"]["hp"], 100.0);
  EXPECT_TRUE(run.state["characters"].empty());  // its death played out
}

TEST_F(MageScenario, TheKnightsSwingStopsABoltBeforeItLands) {
  MageRun run = Play(TempDir("swing"), "Magican:8", "40 press attack\n", 70, 50);
  ASSERT_TRUE(run.state.is_object());
  ASSERT_FALSE(run.Of("boltStopped").empty());
  EXPECT_GT(run.Of("boltStopped")[0]["x"].get<double>(), 0.9);  // cut down in front of the knight
  EXPECT_TRUE(run.Of("hurt").empty());
  ASSERT_EQ(run.state["bolts"].size(), 1u);  // still bursting, frozen where it was cut
  const auto& b = run.state["bolts"][0];
  EXPECT_EQ(b["owner"], "Magican");
  EXPECT_EQ(b["side"], "HumanEnemy");
  EXPECT_EQ(b["stopped"], true);
  EXPECT_EQ(b["direction"][0], -1.0);
  EXPECT_EQ(run.state["knight"]["hp"], 100.0);
}

TEST_F(MageScenario, LightningHurtsAKnightInItsMarkAndMissesOneWhoWalksOut) {
  struct Case {
    const char* name;
    const char* script;
    bool hurt;
  } cases[] = {{"stand", "# stand still in the mark\n", true},
               {"walk", "# the mark appears at frame 12: walk left out of it\n14 stick -1\n44 stick 0\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MageRun run = Play(TempDir(c.name), "LightningMage:8", c.script, 100);
    ASSERT_TRUE(run.state.is_object());
    ASSERT_EQ(run.Of("lightningMark").size(), 1u);
    const auto mark = run.Of("lightningMark")[0];
    EXPECT_LE(mark["x0"].get<double>(), 0);  // the knight at 0 stands inside it when it appears
    EXPECT_GE(mark["x1"].get<double>(), 0);
    int strikes = 0;
    for (const auto& h : run.Of("hit"))
      if (h["attacker"] == "LightningMage" && h["target"] == "Knight_Girls") ++strikes;
    EXPECT_EQ(strikes, c.hurt ? 1 : 0);
    EXPECT_EQ(run.state["knight"]["hp"].get<double>() < 100, c.hurt);
    ASSERT_EQ(run.state["characters"].size(), 1u);
    EXPECT_EQ(run.state["characters"][0]["state"], "ATTACK_MELEE_DERIVATIVE");  // still recovering: no swing yet
  }
}

// An eye left to itself grows every 5 s once it is back at its height and, due a fourth time,
// splits into two fresh eyes from the eye pool. The knight only raises its shield; `heal` keeps it
// standing through the 30 s wait, since growth stops once the knight is down.
TEST_F(EyeScenario, AnEyeLeftAloneGrowsThreeTimesAndSplitsIntoTwo) {
  auto dir = TempDir("eyesplit");
  std::string script = "0 press shield\n";
  for (int f = 200; f < 2400; f += 200) script += std::to_string(f) + " heal\n";
  WriteText(dir / "input.txt", script);
  // The same seeded run twice: the first finds the split's frames, the second dumps around them
  // (when the eye grows moves with any tuning of its flight).
  auto play = [&](const std::string& dumps) {
    Result r = RunGame("--headless --seed 11 --scene training --spawn Eye:8 --frames 2400 --data-dir " +
                       (dir / "data").string() + " --input " + (dir / "input.txt").string() + " --events " +
                       (dir / "events.jsonl").string() + dumps);
    EXPECT_EQ(r.exitCode, 0) << r.output;
  };
  play("");
  std::vector<int> grows;
  int splits = 0, born = 0, splitFrame = -1, bornFrame = -1;
  std::ifstream ev(dir / "events.jsonl");
  for (std::string line; std::getline(ev, line);) {
    auto e = nlohmann::json::parse(line, nullptr, false);
    if (e.is_discarded()) continue;
    if (e["kind"] == "eyeGrow" && e["who"] == "Eye") grows.push_back(e["count"]);
    if (e["kind"] == "eyeSplit" && splits++ == 0) splitFrame = e["frame"];
    if (e["kind"] == "eyeBorn" && born++ == 0) bornFrame = e["frame"];
  }
  EXPECT_EQ(grows, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(splits, 1);
  EXPECT_EQ(born, 2);
  ASSERT_GT(splitFrame, 0);
  ASSERT_GT(bornFrame, splitFrame);
  ASSERT_LT(bornFrame + 50, 2400);
  play(" --dump-at " + std::to_string(splitFrame - 1) + ":" + (dir / "before.json").string() + " --dump-at " +
       std::to_string(bornFrame + 50) + ":" + (dir / "after.json").string());
  // Every eye object counts, pooled or not: the placed eye plus the pool's own before the split;
  // after it the placed eye is gone and both children come from the pool.
  auto objects = [](const nlohmann::json& s) {
    int placed = 0;
    for (const auto& c : s["characters"])
      if (c["name"] == "Eye") ++placed;
    return s["pools"]["Eye"]["active"].get<int>() + s["pools"]["Eye"]["inactive"].get<int>() + placed;
  };
  const auto before = ReadJson(dir / "before.json"), after = ReadJson(dir / "after.json");
  ASSERT_EQ(before["characters"].size(), 1u);
  EXPECT_EQ(before["characters"][0]["growCount"], 3);
  EXPECT_EQ(before["eyes"]["objects"], objects(before));
  ASSERT_EQ(after["characters"].size(), 2u);
  for (const auto& c : after["characters"]) {
    EXPECT_EQ(c["growCount"], 0) << c["name"];  // each child starts small, on the monsters' side
    EXPECT_EQ(c["side"], "MonsterEnemy") << c["name"];
    EXPECT_FALSE(c["dead"].get<bool>()) << c["name"];
  }
  EXPECT_EQ(after["eyes"]["born"], 2);
  EXPECT_EQ(after["eyes"]["objects"], objects(after));
}

// The shield turns a dashing eye into the knight's weapon: it hunts a full-health skeleton that
// comes up behind the knight, kills it within its 6 s (the kill is the knight's), then explodes
// for one more kill. A first run finds the frame the eye's dash reaches the knight; the second
// raises the shield just before it, so the parry window is open at the touch.
TEST_F(EyeScenario, AParriedEyeHuntsAndKillsAFullHealthSkeletonThenExplodes) {
  auto dir = TempDir("eyehunt");
  auto play = [&](const std::string& script, int frames) {
    return Play(dir, "Eye:8", script, frames);
  };
  int touch = -1;
  for (const auto& e : play("", 600).Of("hit"))
    if (e["attacker"] == "Eye" && e["target"] == "Knight_Girls") {
      touch = e["frame"];
      break;
    }
  ASSERT_GT(touch, 10) << "the eye never reached the knight";
  const int parryAt = touch;  // frames, for the hits after it
  const std::string script = std::to_string(touch - 8) + " press shield\n" + std::to_string(touch + 2) +
                             " spawn Skeleton -6\n" + std::to_string(touch + 30) + " release shield\n";
  const MageRun run = play(script, touch + 6 * 60 + 120);
  ASSERT_EQ(run.Of("parry").size(), 1u);
  EXPECT_EQ(run.Of("parry")[0]["attacker"], "Eye");
  // In game seconds: the parry's bullet time slows the eye's clock with everything else.
  const double parried = run.Of("parry")[0]["t"];
  double skeletonFell = -1, exploded = -1;
  for (const auto& e : run.Of("dead"))
    if (e["who"] == "Skeleton") skeletonFell = e["t"];
  for (const auto& e : run.Of("state"))
    if (e["who"] == "Eye" && e["state"] == "DEAD" && exploded < 0) exploded = e["t"];
  ASSERT_GT(skeletonFell, parried) << "the eye never killed the skeleton";
  EXPECT_LE(skeletonFell - parried, 6.0) << "not within the eye's 6 s";
  EXPECT_GT(exploded, skeletonFell);
  EXPECT_NEAR(exploded - parried, 6.0, 0.05) << "the eye explodes when its 6 s are over";
  // Both kills are the knight's, and the eye's contact never turned on it after the parry.
  std::vector<std::string> credited;
  for (const auto& e : run.Of("kill"))
    if (e["credited"] == true) credited.push_back(e["enemy"]);
  EXPECT_EQ(credited, (std::vector<std::string>{"Skeleton", "Eye"}));
  EXPECT_EQ(run.state["kills"], 2);
  for (const auto& e : run.Of("hit"))
    if (e["attacker"] == "Eye" && e["frame"].get<int>() > parryAt) EXPECT_NE(e["target"], "Knight_Girls") << e.dump();
}

// The bot in a seeded arena run, sent on to the third phase at 30 kills: the eye and both mages
// come from the waves, and the spawner never draws around a kind (every kind is built).
TEST_F(ArenaScenario, TheMiddlePhasesSendTheEyeAndBothMages) {
  // The bot alone rarely lives to 30 kills, so the count jumps to phase 1's end at frame 200, and
  // it is healed every second so the run lasts. Which kinds a seed meets shifts with any tuning,
  // so a few seeds stand in for "a seeded run": one of them must meet all three.
  auto dir = TempDir("arenakinds");
  std::string input = "200 kills 30\n";
  for (int f = 300; f < 5000; f += 60) input += std::to_string(f) + " heal\n";
  WriteText(dir / "input.txt", input);
  bool allThree = false;
  for (const char* seed : {"3", "10", "11"}) {
    SCOPED_TRACE(seed);
    const auto events = dir / (std::string("events-") + seed + ".jsonl");
    Result r = RunGame(std::string("--headless --bot --seed ") + seed + " --scene arena --frames 5000 --log-level debug --data-dir " +
                       (dir / (std::string("data-") + seed)).string() + " --input " + (dir / "input.txt").string() +
                       " --events " + events.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::set<std::string> met;
    std::vector<int> phases;
    std::ifstream ev(events);
    for (std::string line; std::getline(ev, line);) {
      auto e = nlohmann::json::parse(line, nullptr, false);
      if (e.is_discarded()) continue;
      if (e["kind"] == "spawn") met.insert(e["enemy"].get<std::string>());
      if (e["kind"] == "phase") phases.push_back(e["phase"]);
    }
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 2}));
    allThree = allThree || (met.count("Eye") && met.count("Magican") && met.count("LightningMage"));
    std::istringstream log(r.output);
    for (std::string line; std::getline(log, line);)
      EXPECT_EQ(line.find("not built yet"), std::string::npos) << line;
  }
  EXPECT_TRUE(allThree) << "no seed met the eye and both mages";
}
