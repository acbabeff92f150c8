// The training ground through the real binary: a scripted combo lands on the scarecrow, and the
// events file records every exchange.
#include <algorithm>
#include <sstream>
#include <vector>

#include "Harness.h"

using namespace scenario;
using TrainingScenario = ScenarioTest;

TEST_F(TrainingScenario, ScriptedComboLandsOnTheScarecrow) {
  auto dir = TempDir("combo");
  std::ostringstream script;
  script << "# hold attack down: each swing chains into the next\n";
  for (int f = 10; f < 105; ++f) script << f << " press attack\n";
  WriteText(dir / "combo.txt", script.str());
  Result r = RunGame("--headless --scene training --spawn Scarecrow:2.2 --frames 200 --data-dir " + (dir / "data").string() +
                     " --input " + (dir / "combo.txt").string() + " --events " + (dir / "events.jsonl").string() +
                     " --dump-state " + (dir / "state.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto j = ReadJson(dir / "state.json");
  ASSERT_TRUE(j.is_object());
  ASSERT_EQ(j["characters"].size(), 1u);
  const double hp = j["characters"][0]["hp"].get<double>();
  EXPECT_NEAR(1000 - hp, 12 + 13.2 + 14.4 + 19.2, 1e-2);  // the knight's four steps, defence 0
  std::ifstream ev(dir / "events.jsonl");
  int hits = 0, shakes = 0;
  for (std::string line; std::getline(ev, line);) {
    auto e = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(e.is_discarded()) << line;
    if (e["kind"] == "hit") ++hits;
    if (e["kind"] == "cameraShake") ++shakes;
  }
  EXPECT_EQ(hits, 4);
  EXPECT_EQ(shakes, 4);
  EXPECT_EQ(j["knight"]["hp"], 100.0);
}

TEST_F(TrainingScenario, UnknownSpawnKindIsRefused) {
  Result r = RunGame("--headless --scene training --spawn Gryphon:3 --frames 5");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.output.find("unknown kind"), std::string::npos) << r.output;
}

TEST_F(TrainingScenario, APlacedEyeFliesInWindsUpGrowsAndDashesAndTheDumpShowsItsGrowthAndSide) {
  auto dir = TempDir("eye");
  // From 20 units off it reaches its telegraph about 3 s in; its first growth comes at 5 s, during
  // the 3 s wind-up, and the dash follows. Nobody touches it: it is still the enemies' eye.
  Result r = RunGame("--headless --scene training --spawn Eye:20 --frames 400 --data-dir " + (dir / "data").string() +
                     " --events " + (dir / "events.jsonl").string() + " --dump-state " + (dir / "state.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto j = ReadJson(dir / "state.json");
  ASSERT_TRUE(j.is_object());
  ASSERT_EQ(j["characters"].size(), 1u);
  const auto& eye = j["characters"][0];
  EXPECT_EQ(eye["kind"], "eye");
  EXPECT_EQ(eye["growCount"], 1);
  EXPECT_EQ(eye["side"], "MonsterEnemy");
  EXPECT_NEAR(eye["y"].get<double>(), -6.0, 1e-3);
  EXPECT_GE(j["eyes"]["objects"].get<int>(), 1);
  EXPECT_EQ(j["eyes"]["born"], 0);
  std::ifstream ev(dir / "events.jsonl");
  std::vector<std::string> states;
  for (std::string line; std::getline(ev, line);) {
    auto e = nlohmann::json::parse(line, nullptr, false);
    if (e["kind"] == "state" && e["who"] == "Eye") states.push_back(e["state"]);
  }
  // Its approach, its wind-up, then one of its two dashes.
  auto ready = std::find(states.begin(), states.end(), "ATTACK_READY");
  ASSERT_NE(ready, states.end());
  ASSERT_NE(ready, states.begin());
  EXPECT_EQ(*(ready - 1), "RUN");
  ASSERT_NE(ready + 1, states.end());
  EXPECT_TRUE(*(ready + 1) == "DASH" || *(ready + 1) == "VERTICAL_DASH") << *(ready + 1);
}
