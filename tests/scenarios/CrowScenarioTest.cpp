// The crows through the real binary: three deaths in the arena, each revive declined and the
// run restarted, leave three crows; the knight walking into them makes them caw and fly, and each
// lands outside the camera's view.
//
// Deaths come from the waves, so each is found by playing the script so far untouched, and the
// answers to the dialogs are added after it (same seed, same script: the run is identical).
#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

#include "Harness.h"

using namespace scenario;
using CrowScenario = ScenarioTest;
using nlohmann::json;

namespace {

std::vector<json> ReadEvents(const std::filesystem::path& p) {
  std::vector<json> out;
  std::ifstream f(p);
  for (std::string line; std::getline(f, line);) {
    auto e = json::parse(line, nullptr, false);
    if (!e.is_discarded()) out.push_back(e);
  }
  return out;
}

std::vector<int> FramesOf(const std::vector<json>& events, const std::string& kind) {
  std::vector<int> out;
  for (const json& e : events)
    if (e["kind"] == kind) out.push_back(e["frame"].get<int>());
  return out;
}

struct Arena {
  std::filesystem::path dir;
  // Plays `script` for `frames` on a fresh data folder; extra flags appended.
  Result Play(const std::string& script, int frames, const std::string& tag, const std::string& extra = "") const {
    std::filesystem::remove_all(dir / (tag + "-data"));
    WriteText(dir / (tag + ".txt"), script);
    return RunGame("--headless --seed 7 --scene arena --frames " + std::to_string(frames) + " --data-dir " +
                   (dir / (tag + "-data")).string() + " --input " + (dir / (tag + ".txt")).string() + " --events " +
                   (dir / (tag + ".jsonl")).string() + " --dump-state " + (dir / (tag + ".json")).string() +
                   " --log-level warn " + extra);
  }
  std::vector<json> Events(const std::string& tag) const { return ReadEvents(dir / (tag + ".jsonl")); }
  json State(const std::string& tag) const { return ReadJson(dir / (tag + ".json")); }
};

bool InView(const json& camera, float x) {
  const float left = camera["x"], width = camera["width"];
  return x >= left && x <= left + width;
}

}  // namespace

TEST_F(CrowScenario, ThreeDeathsLeaveThreeCrowsThatCawFlyAndLandOutOfView) {
  Arena arena{TempDir("crows")};
  std::string script;
  int restart = 0;
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const std::string tag = "probe" + std::to_string(n);
    Result r = arena.Play(script, restart + 20000, tag);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<json> events = arena.Events(tag);
    const std::vector<int> deaths = FramesOf(events, "adOrEndGame");
    ASSERT_EQ(deaths.size(), static_cast<size_t>(n)) << "the knight did not die again";
    // One crow per death, created at the death itself.
    EXPECT_EQ(FramesOf(events, "crowCreated"), deaths);
    EXPECT_EQ(arena.State(tag)["crows"].size(), static_cast<size_t>(n));
    const int death = deaths.back();
    // Decline the revive, restart from the end panel, decline the tutorial (after two refusals
    // it is no longer asked).
    std::ostringstream more;
    more << death + 30 << " click DialogPanel.btn_cancel_double\n" << death + 90 << " click EndPanel.btn_restart\n";
    if (n < 3) more << death + 150 << " click DialogPanel.btn_cancel_double\n";
    script += more.str();
    restart = death + 150;
  }

  // The third run under way: three crows standing, and restarts brought none.
  Result r = arena.Play(script, restart + 10, "restarted");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  json st = arena.State("restarted");
  ASSERT_EQ(st["gameState"], "Run");
  EXPECT_EQ(st["knightDeaths"], 3);
  EXPECT_EQ(FramesOf(arena.Events("restarted"), "resetGame").size(), 3u);
  ASSERT_EQ(st["crows"].size(), 3u);
  const float knightX = st["knight"]["x"];
  float nearest = 1e9f;
  for (const json& c : st["crows"]) {
    EXPECT_EQ(c["state"], "Idle");
    EXPECT_FLOAT_EQ(c["y"].get<float>(), -6.63f);
    const float x = c["x"];
    if (std::fabs(x - knightX) < std::fabs(nearest - knightX)) nearest = x;
  }

  // Walk to the nearest crow and on to the wall, healed now and then so the waves don't end it.
  std::ostringstream walk;
  walk << script << restart + 20 << " stick " << (nearest > knightX ? 1 : -1) << "\n";
  for (int i = 1; i <= 20; ++i) walk << restart + 20 + 60 * i << " heal\n";
  const int end = restart + 20 + 60 * 20;
  r = arena.Play(walk.str(), end, "walk");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<json> events = arena.Events("walk");
  int caws = 0, shouts = 0, flights = 0;
  std::vector<std::pair<int, float>> landings;  // frame, where
  for (const json& e : events) {
    if (e["frame"].get<int>() <= restart) continue;
    if (e["kind"] == "sound" && e["name"] == "crow_caw") {
      ++caws;
      EXPECT_EQ(e["found"], true) << "the caw is in the sound bank";
    }
    if (e["kind"] != "crow") continue;
    if (e["state"] == "Shout") ++shouts;
    if (e["state"] == "Fly") ++flights;
    if (e["state"] == "Idle") landings.emplace_back(e["frame"].get<int>(), e["x"].get<float>());
  }
  EXPECT_GE(shouts, 1) << "the knight never walked into a crow";
  EXPECT_EQ(caws, shouts);
  EXPECT_EQ(flights, shouts);
  ASSERT_EQ(landings.size(), static_cast<size_t>(flights)) << "a flight never ended";

  // Each landing, seen in a dump of that very frame: the crow stands outside the camera's view.
  std::string dumps;
  for (size_t i = 0; i < landings.size(); ++i)
    dumps += " --dump-at " + std::to_string(landings[i].first) + ":" + (arena.dir / ("landed" + std::to_string(i) + ".json")).string();
  r = arena.Play(walk.str(), end, "replay", dumps);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (size_t i = 0; i < landings.size(); ++i) {
    const auto [frame, x] = landings[i];
    SCOPED_TRACE(frame);
    json at = ReadJson(arena.dir / ("landed" + std::to_string(i) + ".json"));
    ASSERT_TRUE(at.is_object());
    ASSERT_EQ(at["frame"], frame);
    bool there = false;
    for (const json& c : at["crows"])
      there = there || (c["state"] == "Idle" && std::fabs(c["x"].get<float>() - x) < 1e-3f);
    EXPECT_TRUE(there) << "no crow standing at " << x << " in " << at["crows"].dump();
    EXPECT_FALSE(InView(at["camera"], x)) << x << " is inside the camera's view " << at["camera"].dump();
  }
}
