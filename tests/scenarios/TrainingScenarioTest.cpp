// The training ground through the real binary: a scripted combo lands on the scarecrow, and the
// events file records every exchange.
#include <sstream>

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
  Result r = RunGame("--headless --scene training --spawn Dragon:3 --frames 5");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.output.find("unknown kind"), std::string::npos) << r.output;
}
