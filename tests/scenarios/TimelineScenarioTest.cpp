// The timeline's set-up commands through the real binary: bad lines stop the run at load naming
// their line, the stick is the on-screen joystick at any deflection, `set` goes through the run's
// own setters (the waves step through every phase, the health bar follows the health), `spawn`
// puts a pooled enemy into a run and the run's restart clears it, and a few dump fields read at
// the moments they matter.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Harness.h"

using namespace scenario;
using nlohmann::json;

namespace {

class TimelineScenario : public ScenarioTest {
 protected:
  // Runs `args` with the timeline `script`, dumping the state after each of `dumps` (read with
  // Dump(frame)) and at the end (Final()); the events are read back into `events`.
  Result Run(const std::string& name, const std::string& script, const std::string& args, const std::vector<int>& dumps = {}) {
    dir = TempDir(name);
    WriteText(dir / "input.txt", script);
    std::string at;
    for (int f : dumps) at += " --dump-at " + std::to_string(f) + ":" + Dump(f).string();
    Result r = RunGame("--headless --data-dir " + (dir / "data").string() + " --input " + (dir / "input.txt").string() +
                       " --events " + (dir / "events.jsonl").string() + " --dump-state " + (dir / "final.json").string() +
                       " " + args + at);
    events.clear();
    std::ifstream ev(dir / "events.jsonl");
    for (std::string line; std::getline(ev, line);) events.push_back(json::parse(line, nullptr, false));
    return r;
  }
  json Final() const { return ReadJson(dir / "final.json"); }
  std::filesystem::path Dump(int frame) const { return dir / ("at" + std::to_string(frame) + ".json"); }
  std::vector<json> Of(const std::string& kind) const {
    std::vector<json> out;
    for (const json& e : events)
      if (e.is_object() && e["kind"] == kind) out.push_back(e);
    return out;
  }
  static const json* Find(const json& state, const std::string& name) {
    for (const json& c : state["characters"])
      if (c["name"] == name) return &c;
    return nullptr;
  }

  std::filesystem::path dir;
  std::vector<json> events;
};

}  // namespace

TEST_F(TimelineScenario, BadLinesStopTheRunAtLoadNamingTheLineAndGoodOnesRun) {
  struct Case {
    const char* line;
    const char* says;
  } bad[] = {
      {"5 stick 1.5", "stick takes a number from -1 to 1"},
      {"5 stick nan", "stick takes a number from -1 to 1"},
      {"5 set kills -3", "set kills takes a whole number"},
      {"5 set knight.hp 0", "set knight.hp takes a number above 0"},
      {"5 set knight.hp nan", "set knight.hp takes a number above 0"},
      {"5 set score 10", "set takes kills N or knight.hp X"},
      {"5 spawn Gryphon 3", "unknown kind 'Gryphon'"},
      {"5 spawn Skeleton inf", "finite number"},
      {"5 spawn Skeleton", "spawn takes KIND X"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.line);
    Result r = Run("bad", std::string("# set-up\n") + c.line + "\n", "--scene training --frames 5");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
  // The binary knows every built kind when it reads the timeline, not only after the scene starts.
  Result r = Run("good",
                 "1 stick -0.25\n2 stick 1\n3 set kills 3\n4 kills 4\n5 set knight.hp 40\n6 spawn Skeleton 6\n"
                 "7 spawn Eye -6\n8 spawn Scarecrow 3\n9 spawn Magican 8\n",
                 "--scene training --frames 12");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json s = Final();
  EXPECT_EQ(s["knight"]["hp"], 40.0);
  EXPECT_EQ(Of("placed").size(), 4u);
  for (const char* kind : {"Skeleton", "Eye", "Magican"}) EXPECT_NE(Find(s, kind), nullptr) << kind;
}

TEST_F(TimelineScenario, TheStickIsTheJoystickRoundedAsTheHudRoundsIt) {
  // Halves go to the even neighbour: exactly half a deflection stands still.
  struct Step {
    float stick;
    int axis;
  } steps[] = {{0.5f, 0}, {0.6f, 1}, {-0.5f, 0}, {-0.51f, -1}, {0.2f, 0}, {1, 1}, {-1, -1}, {0, 0}};
  std::ostringstream script;
  std::vector<int> dumps;
  constexpr int kFirst = 20, kLength = 20;
  for (int i = 0; i < static_cast<int>(std::size(steps)); ++i) script << kFirst + i * kLength << " stick " << steps[i].stick << "\n";
  // Each step is read over its last half, once the knight has stopped or got going.
  for (int i = 0; i < static_cast<int>(std::size(steps)); ++i) {
    dumps.push_back(kFirst + i * kLength + kLength / 2);
    dumps.push_back(kFirst + (i + 1) * kLength);
  }
  // The scarecrow stands far off, so nothing but the stick moves the knight.
  const int frames = kFirst + static_cast<int>(std::size(steps)) * kLength;
  Result r = Run("stick", script.str(), "--scene training --spawn Scarecrow:14 --frames " + std::to_string(frames), dumps);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (int i = 0; i < static_cast<int>(std::size(steps)); ++i) {
    SCOPED_TRACE(testing::Message() << "stick " << steps[i].stick);
    const json before = ReadJson(Dump(kFirst + i * kLength + kLength / 2)), after = ReadJson(Dump(kFirst + (i + 1) * kLength));
    ASSERT_TRUE(after.is_object());
    EXPECT_FLOAT_EQ(after["input"]["scriptStick"].get<float>(), steps[i].stick);
    EXPECT_EQ(after["input"]["xInput"], steps[i].axis);
    const double moved = after["knight"]["x"].get<double>() - before["knight"]["x"].get<double>();
    if (steps[i].axis == 0) EXPECT_NEAR(moved, 0, 0.05);
    else EXPECT_GT(moved * steps[i].axis, 0.5);
  }
}

TEST_F(TimelineScenario, SetGoesThroughTheRunsOwnSetters) {
  Result r = Run("set", "10 set knight.hp 12.5\n20 set knight.hp 900\n30 set kills 60\n",
                 "--scene arena --frames 260", {12, 22, 260});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json low = ReadJson(Dump(12)), full = ReadJson(Dump(22)), later = ReadJson(Dump(260));
  ASSERT_TRUE(later.is_object());
  // The health bar is driven by the health itself, as a hit drives it.
  EXPECT_EQ(low["knight"]["hp"], 12.5);
  EXPECT_NEAR(low["hudBars"]["hp"].get<double>(), 0.125, 1e-6);
  EXPECT_EQ(full["knight"]["hp"], full["knight"]["maxHp"]);  // no more than the maximum
  EXPECT_NEAR(full["hudBars"]["hp"].get<double>(), 1.0, 1e-6);
  // 60 kills is the fourth phase: the waves begin every phase on the way, one after another.
  EXPECT_EQ(later["kills"], 60);
  EXPECT_EQ(later["phase"], 3);
  std::vector<int> phases;
  for (const json& e : Of("phase")) phases.push_back(e["phase"]);
  EXPECT_EQ(phases, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(TimelineScenario, ASpawnJoinsTheRunFromItsPoolAndTheRestartClearsIt) {
  Result r = Run("spawn",
                 "30 spawn Skeleton 5\n60 key escape\n70 click MenuPanel.btn_restartGame\n"
                 "80 click DialogPanel.btn_sure_double\n"
                 "120 click DialogPanel.btn_cancel_double\n",  // no tutorial
                 "--scene arena --frames 150", {31, 150});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json placed = ReadJson(Dump(31)), restarted = ReadJson(Dump(150));
  ASSERT_TRUE(restarted.is_object());
  const json* skeleton = Find(placed, "Skeleton");
  ASSERT_NE(skeleton, nullptr);
  EXPECT_NEAR((*skeleton)["x"].get<double>(), 5, 0.2);
  EXPECT_EQ(placed["pools"]["Skeleton"]["active"], 1);
  ASSERT_EQ(Of("placed").size(), 1u);
  EXPECT_EQ(Of("placed")[0]["line"], 1);
  EXPECT_EQ(Of("placed")[0]["character"], "Skeleton");
  // The restart takes it back with the rest of the run, and starts the music over.
  EXPECT_EQ(restarted["pools"]["Skeleton"]["active"], 0);
  EXPECT_EQ(Find(restarted, "Skeleton"), nullptr);
  const auto restarts = Of("musicRestart");
  ASSERT_FALSE(restarts.empty());
  EXPECT_GE(restarts.back()["frame"].get<int>(), 120);
  EXPECT_EQ(restarted["gameState"], "Run");
  EXPECT_EQ(restarts.back()["name"], "gamescene_bgm");
  EXPECT_EQ(restarted["mixer"]["music"]["clip"], "gamescene_bgm");
  EXPECT_EQ(restarted["mixer"]["music"]["state"], "playing");
}

TEST_F(TimelineScenario, ASpawnWithNoRunToJoinIsAnErrorLineAndTheTitleGoesOn) {
  Result r = Run("title", "30 spawn Skeleton 5\n", "--scene start --frames 60");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("input line 1: spawn Skeleton: there is no run"), std::string::npos) << r.output;
  EXPECT_EQ(Final()["pools"]["Skeleton"]["active"], 0);
}

TEST_F(TimelineScenario, AKnightFelledAtLowHealthTurnsTheScreenRedAndEmptiesItsBar) {
  // A first run finds the frame the knight falls; a second dumps the frames after it.
  const std::string script = "10 set knight.hp 1\n12 spawn Skeleton 3\n";
  Result r = Run("fall", script, "--scene arena --frames 400");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  int fell = -1;
  for (const json& e : Of("dead"))
    if (e["who"] == "Knight_Girls") fell = e["frame"];
  ASSERT_GT(fell, 12) << "the skeleton never felled the knight";
  r = Run("fall", script, "--scene arena --frames " + std::to_string(fell + 12), {fell - 2, fell + 10});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json before = ReadJson(Dump(fell - 2)), after = ReadJson(Dump(fell + 10));
  ASSERT_TRUE(after.is_object());
  // The mask lies in the scene, behind the fighters: the dump's own field, not a post effect.
  EXPECT_FALSE(before["mask"]["showing"].get<bool>());
  const json mask = after["mask"];
  EXPECT_TRUE(mask["showing"].get<bool>());
  EXPECT_GT(mask["r"].get<double>(), 2 * mask["g"].get<double>()) << "red";
  EXPECT_GT(mask["a"].get<double>(), 0.0);
  EXPECT_EQ(after["hudBars"]["hp"], 0.0);
  EXPECT_TRUE(after["knight"]["dead"].get<bool>());
}

// A parry's moment as the dump and the events show it: the first run finds when the skeleton's
// swing lands, the second raises the shield just before. Right after it the shield's ring spreads,
// the knight's echo fades, the camera shakes off its follow point, the skeleton is knocked back,
// the knight is in its bash, and the pad rumbles; every bullet time that began has ended, the
// parry's by itself.
TEST_F(TimelineScenario, AParrysMomentShowsInTheDumpAndTheEvents) {
  Result r = Run("parry", "", "--scene training --spawn Skeleton:4 --frames 120");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  int lands = -1;
  for (const json& e : Of("hit"))
    if (e["attacker"] == "Skeleton" && lands < 0) lands = e["frame"];
  ASSERT_GT(lands, 12);
  r = Run("parry", std::to_string(lands - 8) + " press shield\n", "--scene training --spawn Skeleton:4 --frames 240",
          {lands + 1});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(Of("parry").size(), 1u) << "the raise at " << lands - 8 << " missed the parry window";
  const int parried = Of("parry")[0]["frame"];
  const json at = ReadJson(Dump(lands + 1));
  ASSERT_TRUE(at.is_object());
  EXPECT_TRUE(at["postEffects"]["shockWave"]["active"].get<bool>());
  EXPECT_FALSE(at["afterImages"].empty());
  const json shake = at["camera"]["shake"]["offset"];
  EXPECT_GT(std::abs(shake[0].get<double>()) + std::abs(shake[1].get<double>()), 0.0);
  EXPECT_EQ(at["camera"]["follow"]["target"], "CameraTarget");
  EXPECT_TRUE(at["knight"]["parried"].get<bool>());
  EXPECT_EQ(at["knight"]["layer"], "Player");
  EXPECT_GT(at["knight"]["mass"].get<double>(), 0.0);
  const json* skeleton = Find(at, "Skeleton");
  ASSERT_NE(skeleton, nullptr);
  EXPECT_TRUE((*skeleton)["knockBack"].get<bool>());
  EXPECT_EQ((*skeleton)["layer"], "Enemy");
  bool rumbled = false;
  for (const json& e : Of("haptic")) rumbled = rumbled || (e["preset"] == "RigidImpact" && e["frame"] == parried);
  EXPECT_TRUE(rumbled);
  // Each bullet time accepted ends once: by itself, or cut by the next.
  int accepted = 0;
  for (const json& e : Of("bulletTime")) accepted += e["accepted"].get<bool>();
  const auto ends = Of("bulletTimeEnd");
  EXPECT_EQ(static_cast<int>(ends.size()), accepted);
  bool parryEnded = false;
  for (const json& e : ends) parryEnded = parryEnded || (e["order"] == 3 && e["cut"] == false && e["timeScale"] == 1.0);
  EXPECT_TRUE(parryEnded);
  // The animation events the shield raise is timed by.
  bool window = false;
  for (const json& e : Of("animEvent")) window = window || (e["who"] == "Knight_Girls" && e["arg"] == "ShieldParryStart");
  EXPECT_TRUE(window);
}
