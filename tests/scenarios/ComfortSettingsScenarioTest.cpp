// The shake-strength slider and the reduced-flashes switch of the settings page, through the real
// binary: set on the page, stored, read back by the page of the next launch, and applied in a run
// (every shake recorded at strength 0 and the camera never moved).
#include <sstream>
#include <string>

#include "Harness.h"

using namespace scenario;
using ComfortSettingsScenario = ScenarioTest;

namespace {
// The settings page from the title: the first launch's permission note closed first. The shake
// slider's track starts at canvas x 832 on its row at y 600: a tap just inside sets it to 0.
const char* kSetBoth =
    "20 click DialogPanel.btn_sure_one\n"
    "130 click StartPanel.btn_gameSetting\n"
    "150 click SettingPanel.btn_reducedFlash\n"
    "160 tap 838 600\n"
    "190 click SettingPanel.btn_close\n"
    "220 click StartPanel.btn_startGame\n"
    "260 click DialogPanel.btn_cancel_double\n";
}  // namespace

TEST_F(ComfortSettingsScenario, SetOnThePageStoredReadBackAndAppliedToEveryShake) {
  auto dir = TempDir("both");
  WriteText(dir / "in.txt", kSetBoth);
  Result r = RunGame("--headless --seed 11 --bot --frames 1200 --data-dir " + (dir / "data").string() + " --input " +
                     (dir / "in.txt").string() + " --events " + (dir / "events.jsonl").string() + " --dump-at 170:" +
                     (dir / "page.json").string() + " --dump-state " + (dir / "end.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto page = ReadJson(dir / "page.json");
  ASSERT_TRUE(page.is_object());
  EXPECT_EQ(page["panelTexts"]["SettingPanel"]["btn_reducedFlash/Text"], "开启");
  EXPECT_EQ(page["store"]["SaveReducedFlashKey"], "1");
  EXPECT_EQ(page["store"]["SaveCameraShakeKey"], "0");

  std::ifstream ev(dir / "events.jsonl");
  int shakes = 0;
  for (std::string line; std::getline(ev, line);) {
    auto e = nlohmann::json::parse(line, nullptr, false);
    if (e["kind"] != "cameraShake") continue;
    ++shakes;
    EXPECT_EQ(e["strength"], 0.0) << line;
    EXPECT_EQ(e["amplitude"], 0.0) << line;
  }
  EXPECT_GT(shakes, 0) << "the run had no blow to shake for: give the bot longer";
  auto end = ReadJson(dir / "end.json");
  ASSERT_TRUE(end.is_object());
  EXPECT_EQ(end["camera"]["shake"]["mostInARun"], 0.0);

  // The next launch's page shows what was stored.
  WriteText(dir / "again.txt", "130 click StartPanel.btn_gameSetting\n");
  r = RunGame("--headless --frames 140 --data-dir " + (dir / "data").string() + " --input " + (dir / "again.txt").string() +
              " --dump-state " + (dir / "again.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto again = ReadJson(dir / "again.json");
  ASSERT_TRUE(again.is_object());
  EXPECT_EQ(again["panelTexts"]["SettingPanel"]["btn_reducedFlash/Text"], "开启");
}

TEST_F(ComfortSettingsScenario, ByDefaultTheSameRunShakesTheCamera) {
  auto dir = TempDir("default");
  std::string flow = kSetBoth;
  // The same clicks without touching the two settings.
  for (const char* drop : {"150 click SettingPanel.btn_reducedFlash\n", "160 tap 838 600\n"})
    flow.erase(flow.find(drop), std::string(drop).size());
  WriteText(dir / "in.txt", flow);
  Result r = RunGame("--headless --seed 11 --bot --frames 1200 --data-dir " + (dir / "data").string() + " --input " +
                     (dir / "in.txt").string() + " --events " + (dir / "events.jsonl").string() + " --dump-state " +
                     (dir / "end.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream ev(dir / "events.jsonl");
  int shakes = 0;
  for (std::string line; std::getline(ev, line);) {
    auto e = nlohmann::json::parse(line, nullptr, false);
    if (e["kind"] == "cameraShake") {
      ++shakes;
      EXPECT_EQ(e["strength"], 1.0) << line;
    }
  }
  EXPECT_GT(shakes, 0);
  auto end = ReadJson(dir / "end.json");
  ASSERT_TRUE(end.is_object());
  EXPECT_GT(end["camera"]["shake"]["mostInARun"].get<double>(), 0.0);
  EXPECT_FALSE(end["store"].contains("SaveCameraShakeKey"));
}
