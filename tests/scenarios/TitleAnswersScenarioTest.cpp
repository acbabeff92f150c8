// The title answers every press through the real binary: the review button on the desktop (where
// no store page opens) shows a tip, a review page that cannot open says so, and the flash of a
// start is a veil the player sees, kept low with reduced flashes.
#include <string>

#include "Harness.h"

using namespace scenario;
using TitleAnswersScenario = ScenarioTest;

// Each case is a separate run: the settings file fixes the review answer, scripted clicks press
// the button, and the outcome is read twice, from the final state dump and from the event log.
TEST_F(TitleAnswersScenario, TheReviewPressIsAnsweredWithATip) {
  struct Case {
    const char* review;  // what the desktop stand-in is told to answer
    const char* tip;
    bool ok;
  } cases[] = {{"ok", "感谢评价! 桌面版没有商店页", true}, {"unavailable", "评价页暂时打不开", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.review);
    auto dir = TempDir(c.review);
    WriteText(dir / "platform.json", std::string("{\"review\": \"") + c.review + "\"}");
    // The dialog is confirmed at frame 20, well before the review press at 130. The run ends at
    // 150, so the tip has to be in the dump about 20 frames after the press.
    WriteText(dir / "in.txt", "20 click DialogPanel.btn_sure_one\n130 click StartPanel.btn_review\n");
    Result r = RunGame("--headless --frames 150 --data-dir " + (dir / "data").string() + " --settings " +
                       (dir / "platform.json").string() + " --input " + (dir / "in.txt").string() + " --events " +
                       (dir / "events.jsonl").string() + " --dump-state " + (dir / "end.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto j = ReadJson(dir / "end.json");
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["panelTexts"]["TipPanel"]["txt_msg"], c.tip) << j["panels"].dump();
    std::ifstream ev(dir / "events.jsonl");
    int reviews = 0;
    for (std::string line; std::getline(ev, line);) {
      auto e = nlohmann::json::parse(line, nullptr, false);
      if (e["kind"] != "review") continue;
      ++reviews;
      EXPECT_EQ(e["ok"], c.ok);
      // Holds in both cases: a review answered with ok true still reports no page shown.
      EXPECT_EQ(e["pageShown"], false);
    }
    // The checks above sit inside the loop and would pass on a log with no review event, so the
    // count is what proves the press was answered, and only once.
    EXPECT_EQ(reviews, 1);
  }
}

TEST_F(TitleAnswersScenario, TheStartFlashIsAVeilKeptLowWithReducedFlashes) {
  struct Case {
    const char* name;
    bool reduced;
    // With reduced flashes the expected alpha is 0.45 * 0.35 = 0.1575, far enough from 0.45 for
    // the 1e-3 tolerance to tell the cases apart.
    double alpha;
  } cases[] = {{"as authored", false, 0.45}, {"reduced flashes", true, 0.45 * 0.35}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto dir = TempDir(c.reduced ? "reduced" : "full");
    std::string flow = "20 click DialogPanel.btn_sure_one\n";
    // The setting is changed through the panel's own button, and the panel closed, before the
    // start press at frame 130.
    if (c.reduced)
      flow += "100 click StartPanel.btn_gameSetting\n110 click SettingPanel.btn_reducedFlash\n120 click SettingPanel.btn_close\n";
    flow += "130 click StartPanel.btn_startGame\n";
    WriteText(dir / "in.txt", flow);
    Result r = RunGame("--headless --frames 150 --data-dir " + (dir / "data").string() + " --input " + (dir / "in.txt").string() +
                       " --events " + (dir / "events.jsonl").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream ev(dir / "events.jsonl");
    int flashes = 0, aberrations = 0;
    for (std::string line; std::getline(ev, line);) {
      auto e = nlohmann::json::parse(line, nullptr, false);
      if (e["kind"] == "screenFlash") {
        ++flashes;
        EXPECT_NEAR(e["alpha"].get<double>(), c.alpha, 1e-3);
        // Only the alpha differs between the cases; the duration stays 0.2 in both.
        EXPECT_NEAR(e["duration"].get<double>(), 0.2, 1e-6);
      }
      if (e["kind"] == "aberration") ++aberrations;
    }
    EXPECT_EQ(flashes, 1);
    EXPECT_EQ(aberrations, 1) << "the veil goes with the start's aberration flash";
  }
}
