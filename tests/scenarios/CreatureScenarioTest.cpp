// Treasure creatures and pickups through the real binary on the training ground: a chick and a
// dragon stunned and then hit drop their pickups and turn golden; each pickup takes effect once,
// under its own condition, with its text on the HUD; a restart leaves nothing lying.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Harness.h"

using namespace scenario;
using nlohmann::json;

namespace {

class CreatureScenario : public ScenarioTest {
 protected:
  // Runs the training ground with `spawns` and `script`; the events and the final state are kept.
  void Play(const std::string& name, const std::string& spawns, int frames, const std::string& script,
            const std::string& more = "") {
    dir = TempDir(name);
    WriteText(dir / "input.txt", script);
    Result r = RunGame("--headless --scene training " + spawns + " --frames " + std::to_string(frames) + " --data-dir " +
                       (dir / "data").string() + " --input " + (dir / "input.txt").string() + " --events " +
                       (dir / "events.jsonl").string() + " --dump-state " + (dir / "state.json").string() + " " + more);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    state = ReadJson(dir / "state.json");
    ASSERT_TRUE(state.is_object());
    events.clear();
    std::ifstream in(dir / "events.jsonl");
    for (std::string line; std::getline(in, line);) {
      auto e = json::parse(line, nullptr, false);
      if (!e.is_discarded()) events.push_back(e);
    }
  }
  std::vector<json> Events(const std::string& kind, const std::string& field = "", const std::string& value = "") const {
    std::vector<json> out;
    for (const json& e : events)
      if (e.value("kind", "") == kind && (field.empty() || e.value(field, "") == value)) out.push_back(e);
    return out;
  }
  static std::string Attack(int from, int to) {
    std::ostringstream s;
    for (int f = from; f <= to; ++f) s << f << " press attack\n";
    return s.str();
  }

  std::filesystem::path dir;
  json state;
  std::vector<json> events;
};

struct CarrierRow {
  const char* kind;
  float x;
  int attackFrom;
  size_t carries;
};
void PrintTo(const CarrierRow& r, std::ostream* os) { *os << r.kind; }
class CarrierScenario : public CreatureScenario, public ::testing::WithParamInterface<CarrierRow> {};

}  // namespace

// The knight's combo stuns the creature; every later blow while it is dazed drops one pickup of
// a kind not dropped before, with the drop sound. Then it glows golden: the knight's blows pass
// through it while it gets up and runs on, and it leaves the arena alive.
TEST_P(CarrierScenario, StunnedThenHitItDropsWhatItCarriesThenTurnsGolden) {
  const CarrierRow& row = GetParam();
  const std::string dump = (TempDir(std::string("carrier_") + row.kind) / "golden.json").string();
  ASSERT_NO_FATAL_FAILURE(Play(std::string("carrier_") + row.kind, "--spawn " + std::string(row.kind) + ":" + std::to_string(row.x),
                               600, Attack(row.attackFrom, 400), "--dump-at 300:" + dump));
  const auto drops = Events("propDrop", "who", row.kind);
  ASSERT_EQ(drops.size(), row.carries);
  std::set<std::string> kinds;
  for (const json& d : drops) kinds.insert(d["prop"].get<std::string>());
  EXPECT_EQ(kinds.size(), row.carries) << "two drops of one kind";
  EXPECT_EQ(Events("sound", "name", "createprop").size(), row.carries);

  // Hurt, stunned, and only then dropping: the first drop comes after the creature's stun.
  const auto stun = std::find_if(events.begin(), events.end(),
                                 [&](const json& e) { return e["kind"] == "state" && e["who"] == row.kind && e["state"] == "STUN"; });
  ASSERT_NE(stun, events.end());
  EXPECT_GT(drops.front()["frame"].get<int>(), (*stun)["frame"].get<int>());

  const auto hurts = Events("hurt", "target", row.kind);
  ASSERT_FALSE(hurts.empty());
  EXPECT_EQ(hurts.back()["frame"], drops.back()["frame"]) << "no blow lands after the last drop";
  const json golden = ReadJson(dump);
  ASSERT_EQ(golden["creatures"].size(), 1u);
  EXPECT_EQ(golden["creatures"][0]["kind"], row.kind);
  EXPECT_TRUE(golden["creatures"][0]["golden"].get<bool>());
  EXPECT_EQ(golden["creatures"][0]["pickupsLeft"], 0);
  ASSERT_EQ(golden["characters"].size(), 1u);
  EXPECT_EQ(golden["characters"][0]["hp"], hurts.back()["hp"]);
  EXPECT_TRUE(golden["characters"][0]["untargetable"].get<bool>());
  const int swings = static_cast<int>(std::count_if(events.begin(), events.end(), [&](const json& e) {
    return e["kind"] == "state" && e["who"] == "Knight_Girls" && e["state"] == "ATTACK_MELEE" &&
           e["frame"].get<int>() > drops.back()["frame"].get<int>();
  }));
  EXPECT_GT(swings, 2) << "the knight went on swinging at it";

  // It runs on and dissolves beyond the far edge; the pickups stay behind.
  const auto gone = Events("thirdGone", "who", row.kind);
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_GT(std::abs(gone[0]["x"].get<double>()), 42.0);
  EXPECT_TRUE(state["creatures"].empty());
}

INSTANTIATE_TEST_SUITE_P(Carriers, CarrierScenario,
                         ::testing::Values(CarrierRow{"Chick", 12, 18, 1}, CarrierRow{"Dragon", 26, 80, 2}),
                         [](const auto& info) { return std::string(info.param.kind); });

namespace {
struct PickupRow {
  const char* name;
  const char* prop;
  std::string spawns;
  std::string script;
  bool taken;
  int tipFrame;  // a frame while its text floats
  const char* text;
  std::function<void(const json& state)> check;
};
void PrintTo(const PickupRow& r, std::ostream* os) { *os << r.name; }
class PickupScenario : public CreatureScenario, public ::testing::WithParamInterface<PickupRow> {};

// Right over the pickup and back over its place again: a second touch would show.
const std::string kThereAndBack = "10 stick 1\n60 stick -1\n95 stick 0\n";
const std::string kWoundedThereAndBack = "5 wound 30\n70 stick 1\n120 stick -1\n150 stick 0\n";
}  // namespace

// Each pickup lying at x 3 takes effect when the walking knight touches it, once, when its
// condition holds; then its text floats on the HUD and the pickup sound plays. When the
// condition fails it stays where it lies.
TEST_P(PickupScenario, TakesEffectOnceUnderItsCondition) {
  const PickupRow& row = GetParam();
  const std::string tip = (TempDir(std::string("pickup_") + row.name) / "tip.json").string();
  ASSERT_NO_FATAL_FAILURE(Play(std::string("pickup_") + row.name, "--spawn " + std::string(row.prop) + ":3 " + row.spawns, 160,
                               row.script, "--dump-at " + std::to_string(row.tipFrame) + ":" + tip));
  const auto used = Events("propUse", "prop", row.prop);
  if (row.taken) {
    ASSERT_EQ(used.size(), 1u);
    EXPECT_TRUE(state["pickups"].empty());
    const auto texts = Events("propText", "prop", row.prop);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]["text"], row.text);
    EXPECT_EQ(ReadJson(tip)["panelTexts"]["GamePanel"].value("CombatTip", ""), row.text);
    EXPECT_EQ(Events("sound", "name", "useprop").size(), 1u);
  } else {
    EXPECT_TRUE(used.empty());
    ASSERT_EQ(state["pickups"].size(), 1u);
    EXPECT_EQ(state["pickups"][0]["kind"], row.prop);
    EXPECT_FALSE(state["pickups"][0]["used"].get<bool>());
    EXPECT_TRUE(state["pickups"][0]["resting"].get<bool>());
    EXPECT_NEAR(state["pickups"][0]["x"].get<double>(), 3, 1e-3);
    EXPECT_TRUE(Events("sound", "name", "useprop").empty());
  }
  row.check(state);
}

INSTANTIATE_TEST_SUITE_P(
    Pickups, PickupScenario,
    ::testing::Values(
        PickupRow{"armor", "ArmorProp", "", kThereAndBack, true, 60, "<color=#002FA7>防御+1!</color>",
                  [](const json& s) { EXPECT_EQ(s["knight"]["def"], 4.0); }},
        PickupRow{"sword", "SwordProp", "", kThereAndBack, true, 60, "<color=#E60000>攻击+1!</color>",
                  [](const json& s) { EXPECT_EQ(s["knight"]["attack"], 13.0); }},
        PickupRow{"medicine_at_full_health", "MedicineProp", "", kThereAndBack, false, 60, "",
                  [](const json& s) { EXPECT_EQ(s["knight"]["hp"], 100.0); }},
        PickupRow{"medicine_when_hurt", "MedicineProp", "", kWoundedThereAndBack, true, 120, "<color=#B05923>治疗!</color>",
                  [](const json& s) { EXPECT_EQ(s["knight"]["hp"], 100.0); }},
        PickupRow{"score", "ScoreProp", "", kThereAndBack, true, 60, "<color=#900021>分数增加!</color>",
                  [](const json& s) { EXPECT_EQ(s["score"], 100); }},
        PickupRow{"kill_with_nobody_alive", "KillProp", "", kThereAndBack, false, 60, "",
                  [](const json& s) { EXPECT_EQ(s["kills"], 0); }},
        PickupRow{"kill_clears_the_field", "KillProp", "--spawn Skeleton:14 --spawn Soul:-12", kThereAndBack, true, 60,
                  "<color=#900021>击杀增加!</color>",
                  [](const json& s) {
                    EXPECT_EQ(s["kills"], 5);
                    EXPECT_TRUE(s["characters"].empty()) << "every enemy died and went";
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The medicine heals through the knight's own heal (its sound), and the kill pickup fells every
// living enemy in the frame it is taken.
TEST_F(CreatureScenario, TheHealSoundsAndTheKillsFallAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Play("heal_sound", "--spawn MedicineProp:3", 160, kWoundedThereAndBack));
  const auto used = Events("propUse");
  ASSERT_EQ(used.size(), 1u);
  const auto heal = Events("sound", "name", "heal");
  ASSERT_EQ(heal.size(), 1u);
  EXPECT_EQ(heal[0]["frame"], used[0]["frame"]);

  ASSERT_NO_FATAL_FAILURE(Play("kill_at_once", "--spawn KillProp:3 --spawn Skeleton:14 --spawn Soul:-12", 160, kThereAndBack));
  const auto taken = Events("propUse");
  ASSERT_EQ(taken.size(), 1u);
  const auto dead = Events("dead");
  ASSERT_EQ(dead.size(), 2u);
  for (const json& d : dead) EXPECT_EQ(d["frame"], taken[0]["frame"]) << d["who"];
}

// A restart clears every pickup lying in the arena and the creature still running.
TEST_F(CreatureScenario, NothingSurvivesARestart) {
  const std::string before = (TempDir("restart") / "before.json").string();
  ASSERT_NO_FATAL_FAILURE(Play("restart", "--spawn ArmorProp:5 --spawn ScoreProp:-5 --spawn KillProp:8 --spawn Chick:30", 200,
                               "30 key escape\n50 click MenuPanel.btn_restartGame\n70 click DialogPanel.btn_sure_double\n"
                               "120 click DialogPanel.btn_cancel_double\n",
                               "--dump-at 25:" + before));
  const json b = ReadJson(before);
  EXPECT_EQ(b["pickups"].size(), 3u);
  EXPECT_EQ(b["creatures"].size(), 1u);
  EXPECT_EQ(state["gameState"], "Run");
  EXPECT_TRUE(state["pickups"].empty());
  EXPECT_TRUE(state["creatures"].empty());
}
