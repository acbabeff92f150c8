// The layout editor through the real binary: a layout dragged, scaled and saved in the editor is
// what the HUD shows in the same run and after a restart on the same data; reset brings the
// defaults back; and in windows of many sizes a drag past any edge leaves every control inside
// the editor's area.
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/scenarios/Harness.h"

using namespace scenario;
using LayoutScenario = ScenarioTest;

namespace {

// From the title (the first launch's permission note closed) into the editor by its buttons.
const char* kIntoEditor =
    "20 click DialogPanel.btn_sure_one\n"
    "40 click StartPanel.btn_gameSetting\n"
    "60 click SettingPanel.btn_uiSetting\n";
// Out of the editor's settings page and into a run, the tutorial declined.
const char* kIntoRun =
    "170 click SettingPanel.btn_close\n"
    "200 click StartPanel.btn_startGame\n"
    "240 click DialogPanel.btn_cancel_double\n";

const char* kControls[] = {"img_vj", "img_atk", "img_def", "img_dash"};

void ExpectLayout(const nlohmann::json& shown, const nlohmann::json& want, const std::string& where) {
  ASSERT_TRUE(shown.is_object()) << where;
  for (const char* c : kControls) {
    ASSERT_TRUE(shown.contains(c)) << where << " " << shown.dump();
    EXPECT_NEAR(shown[c][0].get<float>(), want[c][0].get<float>(), 1e-3f) << where << " " << c;
    EXPECT_NEAR(shown[c][1].get<float>(), want[c][1].get<float>(), 1e-3f) << where << " " << c;
  }
  EXPECT_NEAR(shown["scale"].get<float>(), want["scale"].get<float>(), 1e-5f) << where;
}

nlohmann::json Defaults() {
  return {{"img_vj", {370, 190}}, {"img_atk", {-171, 202}}, {"img_def", {-383, 195}}, {"img_dash", {-171, 415}},
          {"scale", 1.0}};
}

}  // namespace

TEST_F(LayoutScenario, ASavedLayoutIsWhatTheHudShowsInTheSameRunAndAfterARestart) {
  const auto dir = TempDir("saved");
  const auto data = dir / "data";
  WriteText(dir / "edit.txt", std::string(kIntoEditor) +
                                  "90 drag VirtualSettingPanel.img_vj 700 500\n"
                                  "105 drag VirtualSettingPanel.img_atk 1500 700\n"
                                  "120 slider VirtualSettingPanel.sld_scale 13\n"
                                  "140 click VirtualSettingPanel.btn_save\n" +
                                  kIntoRun);
  Result r = RunGame("--headless --log-level warn --frames 330 --data-dir " + data.string() + " --input " +
                     (dir / "edit.txt").string() + " --dump-at 130:" + (dir / "editing.json").string() +
                     " --dump-at 330:" + (dir / "run.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json editing = ReadJson(dir / "editing.json");
  ASSERT_TRUE(editing.is_object());
  const nlohmann::json& edited = editing["controlsLayout"]["editor"];
  ASSERT_TRUE(edited.is_object()) << editing["controlsLayout"].dump();
  // The finger went from each control's centre to the point named: the control moved with it.
  EXPECT_NEAR(edited["img_vj"][0].get<float>(), 700, 1e-3f);
  EXPECT_NEAR(edited["img_vj"][1].get<float>(), 500, 1e-3f);
  EXPECT_NEAR(edited["img_atk"][0].get<float>(), 1500 - 1920, 1e-3f);
  EXPECT_NEAR(edited["img_atk"][1].get<float>(), 700, 1e-3f);
  EXPECT_NEAR(edited["scale"].get<float>(), 1.3f, 1e-5f);
  // Nothing is stored, nor shown by the HUD, before the save.
  ExpectLayout(editing["controlsLayout"]["stored"], Defaults(), "stored before the save");

  const nlohmann::json run = ReadJson(dir / "run.json");
  ASSERT_TRUE(run.is_object());
  ASSERT_EQ(run["gameState"], "Run") << run["panels"].dump();
  ExpectLayout(run["controlsLayout"]["stored"], edited, "stored");
  ExpectLayout(run["controlsLayout"]["hud"], edited, "the HUD of the same run");
  // The HUD's rects are the editor's previews', where the thumbs will look for them.
  for (const char* c : kControls)
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(run["hudControls"][c][i].get<float>(), edited["rects"][c][i].get<float>(), 1e-3f) << c << " " << i;

  // A new process on the same data: the training ground's HUD.
  r = RunGame("--headless --log-level warn --scene training --frames 60 --data-dir " + data.string() + " --dump-at 60:" +
              (dir / "again.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json again = ReadJson(dir / "again.json");
  ASSERT_TRUE(again.is_object());
  ExpectLayout(again["controlsLayout"]["hud"], edited, "the HUD after a restart");
}

TEST_F(LayoutScenario, ResetBringsBackTheDefaultsTheHudThenShows) {
  const auto dir = TempDir("reset");
  const auto data = dir / "data";
  WriteText(dir / "edit.txt", std::string(kIntoEditor) +
                                  "90 drag VirtualSettingPanel.img_dash 300 900\n"
                                  "105 drag VirtualSettingPanel.img_def 900 300\n"
                                  "120 slider VirtualSettingPanel.sld_scale 7\n"
                                  "140 click VirtualSettingPanel.btn_save\n");
  Result r = RunGame("--headless --log-level warn --frames 160 --data-dir " + data.string() + " --input " +
                     (dir / "edit.txt").string() + " --dump-at 160:" + (dir / "saved.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json saved = ReadJson(dir / "saved.json");
  ASSERT_TRUE(saved.is_object());
  EXPECT_NEAR(saved["controlsLayout"]["stored"]["scale"].get<float>(), 0.7f, 1e-5f);
  EXPECT_NE(saved["controlsLayout"]["stored"]["img_dash"], Defaults()["img_dash"]);

  // The next launch: reset and save, then a run.
  WriteText(dir / "reset.txt",
            "40 click StartPanel.btn_gameSetting\n"
            "60 click SettingPanel.btn_uiSetting\n"
            "90 click VirtualSettingPanel.btn_reset\n"
            "120 click VirtualSettingPanel.btn_save\n" +
                std::string(kIntoRun));
  r = RunGame("--headless --log-level warn --frames 330 --data-dir " + data.string() + " --input " +
              (dir / "reset.txt").string() + " --dump-at 100:" + (dir / "after-reset.json").string() + " --dump-at 330:" +
              (dir / "run.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json afterReset = ReadJson(dir / "after-reset.json");
  ASSERT_TRUE(afterReset.is_object());
  // Reset forgets the positions at once; the scale waits for the save.
  ExpectLayout(afterReset["controlsLayout"]["editor"], Defaults(), "the editor after reset");
  for (const char* key : {"SaveVirtualVJPosKey", "SaveVirtualAtkPosKey", "SaveVirtualDefPosKey", "SaveVirtualDashPosKey"})
    EXPECT_FALSE(afterReset["store"].contains(key)) << key;
  EXPECT_NEAR(afterReset["controlsLayout"]["stored"]["scale"].get<float>(), 0.7f, 1e-5f);

  const nlohmann::json run = ReadJson(dir / "run.json");
  ASSERT_TRUE(run.is_object());
  ASSERT_EQ(run["gameState"], "Run") << run["panels"].dump();
  ExpectLayout(run["controlsLayout"]["stored"], Defaults(), "stored after the reset");
  ExpectLayout(run["controlsLayout"]["hud"], Defaults(), "the HUD after the reset");
}

// Windowed, so a finger's points pass through whole pixels of windows at many scales, and a
// drag far past each corner and edge still leaves every control inside the editor's area.
TEST_F(LayoutScenario, NoDragLeavesAControlOutsideTheAreaInAnyWindow) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs a display (run the suite under xvfb-run)";
  struct Size {
    int width, height;
  } sizes[] = {{1280, 720}, {1920, 1080}, {800, 600}, {1600, 720}, {333, 187}, {720, 1080}};
  // Each control thrown far past a corner or an edge; the slider grows them first.
  const std::string drags =
      "80 slider VirtualSettingPanel.sld_scale 15\n"
      "82 drag VirtualSettingPanel.img_vj -5000 -5000\n"
      "94 drag VirtualSettingPanel.img_atk 9000 -3000\n"
      "106 drag VirtualSettingPanel.img_def 900 9000\n"
      "118 drag VirtualSettingPanel.img_dash -9000 540\n";
  const std::string back =
      "134 drag VirtualSettingPanel.img_vj 9000 9000\n"
      "146 drag VirtualSettingPanel.img_atk -9000 9000\n"
      "158 slider VirtualSettingPanel.sld_scale 5\n"
      "160 drag VirtualSettingPanel.img_def -9000 -9000\n"
      "172 drag VirtualSettingPanel.img_dash 9000 5000\n";
  for (const Size& s : sizes) {
    const std::string name = std::to_string(s.width) + "x" + std::to_string(s.height);
    const auto dir = TempDir(name);
    WriteText(dir / "in.txt", std::string(kIntoEditor) + drags + back);
    const Result r = RunGame("--log-level warn --dt 0.016667 --frames 185 --window " + name + " --data-dir " +
                             (dir / "data").string() + " --input " + (dir / "in.txt").string() + " --dump-at 130:" +
                             (dir / "out.json").string() + " --dump-at 185:" + (dir / "back.json").string());
    ASSERT_EQ(r.exitCode, 0) << name << "\n" << r.output;
    for (const char* file : {"out.json", "back.json"}) {
      const nlohmann::json j = ReadJson(dir / file);
      ASSERT_TRUE(j.is_object()) << name << " " << file;
      const nlohmann::json& ed = j["controlsLayout"]["editor"];
      ASSERT_TRUE(ed.is_object()) << name << " " << file << " " << j["panels"].dump();
      const nlohmann::json& area = ed["container"];
      for (const char* c : kControls) {
        const nlohmann::json& rect = ed["rects"][c];
        const std::string what = name + " " + file + " " + c + " " + rect.dump() + " in " + area.dump();
        EXPECT_GE(rect[0].get<float>(), area[0].get<float>() - 1e-3f) << what;
        EXPECT_GE(rect[1].get<float>(), area[1].get<float>() - 1e-3f) << what;
        EXPECT_LE(rect[2].get<float>(), area[2].get<float>() + 1e-3f) << what;
        EXPECT_LE(rect[3].get<float>(), area[3].get<float>() + 1e-3f) << what;
      }
    }
    // Thrown at a corner, the stick rests in it, touching both edges.
    const nlohmann::json out = ReadJson(dir / "out.json");
    const nlohmann::json& vj = out["controlsLayout"]["editor"]["rects"]["img_vj"];
    EXPECT_NEAR(vj[0].get<float>(), 0, 1e-3f) << name;
    EXPECT_NEAR(vj[1].get<float>(), 0, 1e-3f) << name;
  }
}

TEST_F(LayoutScenario, TheBackKeyClosesTheEditorFirstKeepingNothingAndBadCommandsAreNamed) {
  const auto dir = TempDir("back");
  WriteText(dir / "in.txt",
            "10 drag VirtualSettingPanel.img_vj 900 500\n"  // not shown yet
            "12 slider VirtualSettingPanel.sld_scale 12\n" + std::string(kIntoEditor) +
                "80 slider VirtualSettingPanel.btn_save 3\n"
                "82 drag VirtualSettingPanel.img_nothing 10 10\n"
                "90 drag VirtualSettingPanel.img_dash 900 600\n"
                "100 slider VirtualSettingPanel.sld_scale 14\n"
                "110 key escape\n");
  const Result r = RunGame("--headless --log-level warn --frames 150 --data-dir " + (dir / "data").string() + " --input " +
                           (dir / "in.txt").string() + " --dump-at 105:" + (dir / "open.json").string() +
                           " --dump-at 150:" + (dir / "closed.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* said : {"input line 1: drag VirtualSettingPanel.img_vj: the panel is not shown",
                           "input line 2: slider VirtualSettingPanel.sld_scale: the panel is not shown",
                           "slider VirtualSettingPanel.btn_save: the control is not a slider",
                           "drag VirtualSettingPanel.img_nothing: the panel has no control 'img_nothing'"})
    EXPECT_NE(r.output.find(said), std::string::npos) << said << "\n" << r.output;
  const nlohmann::json open = ReadJson(dir / "open.json");
  ASSERT_TRUE(open.is_object());
  EXPECT_NEAR(open["controlsLayout"]["editor"]["slider"].get<float>(), 14, 1e-5f);
  EXPECT_EQ(open["controlsLayout"]["editor"]["picked"], "img_dash");
  const nlohmann::json closed = ReadJson(dir / "closed.json");
  ASSERT_TRUE(closed.is_object());
  EXPECT_EQ(closed["panels"], nlohmann::json::array({"StartPanel", "SettingPanel"}));
  EXPECT_TRUE(closed["controlsLayout"]["editor"].is_null());
  ExpectLayout(closed["controlsLayout"]["stored"], Defaults(), "stored after the back key");
}
