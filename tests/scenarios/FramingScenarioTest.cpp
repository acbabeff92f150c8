// The fighting lane against the thumbs: from a dump of a training scene, the strip every kind
// fights in (the ground line up to the tallest head with its health bar, across the whole
// visible width) lands on screen clear of the joystick and the three buttons, at the normal
// framing and at the battle zoom, in windows of a desktop's and of phones' shapes; and the
// controls stay in the lower corners where thumbs rest.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "content/Prefabs.h"
#include "engine/render/Letterbox.h"
#include "game/Systems/CameraMgr.h"
#include "tests/scenarios/Harness.h"

using namespace scenario;
using FramingScenario = ScenarioTest;

namespace {

struct Box {
  float left, bottom, right, top;  // window pixels, y up
  bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

// How far above the ground the lane reaches: the highest health bar of any kind, from the
// characters' own files (hovering kinds count from their flying height).
float LaneHeight() {
  float top = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::string(VANTOREL_SOURCE_DIR) + "/assets/characters")) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() != ".json" || name.find(".anim.") != std::string::npos) continue;
    const nlohmann::json j = ReadJson(e.path());
    if (!j.is_object() || !j.contains("body")) continue;
    const nlohmann::json& b = j["body"];
    if (!b.contains("stunMarkY")) continue;
    top = std::max(top, b.value("spawnHeight", 0.0f) + b["stunMarkY"].get<float>());
  }
  constexpr float kBarAboveHead = 0.35f, kBarHalfHeight = 8.0f / Prefabs::kPixelsPerUnit;
  return top + kBarAboveHead + kBarHalfHeight;
}

}  // namespace

TEST_F(FramingScenario, TheFightingLaneStaysClearOfTheOnScreenControlsOnEveryScreenShape) {
  const auto dir = TempDir("lane");
  const auto dump = dir / "dump.json";
  const Result r = RunGame("--headless --log-level warn --scene training --spawn Skeleton:5 --frames 120 --data-dir " +
                           (dir / "data").string() + " --dump-at 120:" + dump.string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json j = ReadJson(dump);
  ASSERT_TRUE(j.is_object());
  ASSERT_TRUE(j.contains("camera")) << j.dump();
  const nlohmann::json& cam = j["camera"];
  const nlohmann::json& controls = j["hudControls"];
  ASSERT_EQ(controls.size(), 4u) << controls.dump();
  ASSERT_TRUE(j["knight"].is_object());

  const float ground = j["knight"]["y"].get<float>() - Prefabs::kKnightHalfHeight;
  const float laneTop = ground + LaneHeight();
  EXPECT_GT(LaneHeight(), 3.0f);  // the tallest kind (the lightning mage's hat) is in the files read
  const float centreY = cam["y"].get<float>() + cam["height"].get<float>() / 2;
  ASSERT_NEAR(cam["orthographicSize"].get<float>(), CameraMgr::c_orthoSize, 1e-4f);

  struct Shape {
    const char* name;
    int width, height;
  } shapes[] = {{"16:9 desktop", 1280, 720}, {"16:9 full HD", 1920, 1080}, {"19.5:9 phone", 2340, 1080},
                {"20:9 phone", 2400, 1080}, {"4:3 tablet", 1600, 1200}};
  for (const Shape& s : shapes) {
    const vt::Letterbox lb(s.width, s.height);
    auto windowUp = [&](vt::Vec2 p) { return vt::Vec2{p.x, static_cast<float>(s.height) - p.y}; };
    for (float ortho : {CameraMgr::c_orthoSize, CameraMgr::c_battleOrthographicSize}) {
      SCOPED_TRACE(std::string(s.name) + ", half-height " + std::to_string(ortho));
      // The lane across the picture's whole width, between its ground and top lines.
      auto viewportY = [&](float worldY) { return (worldY - (centreY - ortho)) / (2 * ortho); };
      const vt::Vec2 lo = windowUp(lb.ViewportToWindow({0, viewportY(ground)}));
      const vt::Vec2 hi = windowUp(lb.ViewportToWindow({1, viewportY(laneTop)}));
      const Box lane{lo.x, lo.y, hi.x, hi.y};
      EXPECT_GT(lane.bottom, 0);
      EXPECT_LT(lane.top, static_cast<float>(s.height));
      for (const auto& [name, rect] : controls.items()) {
        SCOPED_TRACE(name);
        const vt::Vec2 a = windowUp(lb.CanvasToWindow({rect[0].get<float>(), rect[1].get<float>()}));
        const vt::Vec2 b = windowUp(lb.CanvasToWindow({rect[2].get<float>(), rect[3].get<float>()}));
        const Box control{a.x, a.y, b.x, b.y};
        EXPECT_FALSE(lane.Overlaps(control)) << "control top " << control.top << " px, ground line " << lane.bottom
                                             << " px";
        // Where thumbs rest: the lower half, the joystick on the left, the buttons on the right.
        const float cx = (control.left + control.right) / 2 / static_cast<float>(s.width);
        EXPECT_LT((control.bottom + control.top) / 2, static_cast<float>(s.height) / 2);
        if (name == "img_vj") EXPECT_LT(cx, 0.35f);
        else EXPECT_GT(cx, 0.65f);
      }
    }
  }
}

namespace {
// A world height on the canvas (1080 lines) for a camera centred at `centreY` with half height `half`.
float CanvasY(float worldY, float centreY, float half) { return (worldY - (centreY - half)) / (2 * half) * 1080; }
}  // namespace

// The HUD's top band (bars, counters with their +N, the pause button) against the fight, from
// the dump's camera and the band's rects: the eye's highest flight, the top of a dive, turns under
// it; every kind's health bar stays under it at the normal framing and at the battle zoom of a
// parry, when a magican standing under the kill counter once had its bar behind the +N.
TEST_F(FramingScenario, TheFightStaysUnderTheHudsTopBand) {
  const auto dir = TempDir("band");
  std::string script;
  for (int f = 200; f < 1800; f += 200) script += std::to_string(f) + " heal\n";
  WriteText(dir / "input.txt", script);
  auto play = [&](const std::string& extra) {
    const Result r = RunGame("--headless --log-level warn --seed 11 --scene training --spawn Eye:-6 --spawn Magican:9 "
                             "--frames 1800 --data-dir " + (dir / "data").string() + " --input " +
                             (dir / "input.txt").string() + " --events " + (dir / "events.jsonl").string() + extra);
    ASSERT_EQ(r.exitCode, 0) << r.output;
  };
  // A first run finds the eye's turns (a wall, an edge, the top of a dive); the second dumps them.
  play("");
  std::vector<int> turns;
  std::ifstream ev(dir / "events.jsonl");
  for (std::string line; std::getline(ev, line);) {
    const auto e = nlohmann::json::parse(line, nullptr, false);
    if (e.is_object() && e["kind"] == "sound" && e["name"] == "eye_hitwall" && turns.size() < 40) turns.push_back(e["frame"]);
  }
  ASSERT_FALSE(turns.empty());
  std::string dumps;
  for (int f : turns) dumps += " --dump-at " + std::to_string(f) + ":" + (dir / ("turn" + std::to_string(f) + ".json")).string();
  play(dumps);
  float highest = -1e9f;
  for (int f : turns) {
    const nlohmann::json j = ReadJson(dir / ("turn" + std::to_string(f) + ".json"));
    ASSERT_TRUE(j.is_object()) << f;
    const float centre = j["camera"]["y"].get<float>() + j["camera"]["height"].get<float>() / 2;
    const float half = j["camera"]["height"].get<float>() / 2;
    const float band = j["hudTop"]["bottom"];
    for (const auto& c : j["characters"]) {
      if (!c.contains("growCount")) continue;  // the eyes
      const float top = c["y"].get<float>() + 0.55f * (1 + 0.2f * c["growCount"].get<float>());
      highest = std::max(highest, top);
      EXPECT_LE(CanvasY(top, centre, half), band + 0.5f) << "frame " << f << ": " << c.dump();  // within rounding
    }
  }
  EXPECT_GT(highest, -3.0f) << "no dive reached its top in the run";

  // Every kind's bar, at both framings.
  std::string spawns;
  float x = -13;
  for (const char* kind : {"Soul", "Wolf", "Skeleton", "Hat", "Eye", "Magican", "LightningMage"}) {
    spawns += std::string(" --spawn ") + kind + ":" + std::to_string(x);
    x += 4;
  }
  const Result r = RunGame("--headless --log-level warn --scene training --frames 30 --data-dir " + (dir / "data").string() +
                           spawns + " --dump-at 30:" + (dir / "kinds.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json j = ReadJson(dir / "kinds.json");
  ASSERT_TRUE(j.is_object());
  const float centre = j["camera"]["y"].get<float>() + j["camera"]["height"].get<float>() / 2;
  const float band = j["hudTop"]["bottom"];
  EXPECT_LT(band, 1000.0f);  // the band is there: bars, counters, pause button
  int bars = 0;
  for (const auto& c : j["characters"]) {
    if (!c.contains("hpBar")) continue;
    ++bars;
    const float top = c["hpBar"]["at"][1].get<float>() + 8.0f / Prefabs::kPixelsPerUnit;
    for (float half : {CameraMgr::c_orthoSize, CameraMgr::c_battleOrthographicSize})
      EXPECT_LE(CanvasY(top, centre, half), band) << c["kind"] << " at half height " << half;
  }
  EXPECT_EQ(bars, 7);
}
