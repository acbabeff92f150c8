// The shield-bearing boss through the real binary. First seeded runs find where the boss's moments
// fall (its first blows, the stun two parries in a row bring, the shield it rises with); the runs
// after them replay the same frames up to the moment they test, then act: the knight's blows on
// the raised shield are blocked, a blow in its parry window is parried and bashed back, a pause
// stops the bash, and the knight's own parry staggers the boss.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "Harness.h"

using namespace scenario;
using HumanBossScenario = ScenarioTest;

namespace {

constexpr int kSeed = 2;

struct BossRun {
  std::vector<nlohmann::json> events;
  std::map<int, nlohmann::json> dumps;
  std::vector<nlohmann::json> Of(const std::string& kind, const std::string& field = "", const std::string& value = "") const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
      if (e["kind"] == kind && (field.empty() || (e.contains(field) && e[field] == value))) out.push_back(e);
    return out;
  }
  // The boss's entry in the dump after `frame`.
  const nlohmann::json& Boss(int frame) const { return dumps.at(frame)["characters"].at(0); }
  const nlohmann::json& Knight(int frame) const { return dumps.at(frame)["knight"]; }
};

BossRun Play(const std::filesystem::path& dir, const std::string& script, int frames, const std::vector<int>& dumpAt = {}) {
  std::filesystem::create_directories(dir);
  WriteText(dir / "input.txt", script);
  std::string dumps;
  for (int f : dumpAt) dumps += " --dump-at " + std::to_string(f) + ":" + (dir / ("state" + std::to_string(f) + ".json")).string();
  Result r = RunGame("--headless --seed " + std::to_string(kSeed) + " --scene training --spawn Human:2 --frames " +
                     std::to_string(frames) + " --data-dir " + (dir / "data").string() + " --input " +
                     (dir / "input.txt").string() + " --events " + (dir / "events.jsonl").string() + dumps);
  BossRun run;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream ev(dir / "events.jsonl");
  for (std::string line; std::getline(ev, line);) {
    auto e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_discarded()) run.events.push_back(e);
  }
  for (int f : dumpAt) run.dumps[f] = ReadJson(dir / ("state" + std::to_string(f) + ".json"));
  return run;
}

// Where the boss's moments fall. Guarding only, the knight sees its first swing and blow; its
// shield raised just before each of the first two blows parries both, which breaks the boss's
// poise, and for this seed the boss rises from the stun behind its shield.
struct Timeline {
  int firstSwing = -1;   // it enters its first swing
  int firstBlow = -1;    // that swing lands
  int secondBlow = -1;   // the next one, after the first was parried
  int shieldUp = -1;     // it rises from the stun with its shield up
  int dx = 0;            // the side the boss stands on, seen from the knight, during the stun
  int walkFrom = -1, walkTo = -1;  // the knight walks up to the kneeling boss
};

const char* kGuard = "10 press shield\n";
constexpr float kRunSpeed = 8;     // the knight's, units a second
constexpr float kStandOff = 2.6f;  // in reach of the knight's first swing, in front of the boss

int FirstAfter(const BossRun& run, const std::string& kind, const std::string& field, const std::string& value, int after) {
  for (const auto& e : run.events)
    if (e["kind"] == kind && e[field] == value && e["frame"].get<int>() > after) return e["frame"];
  return -1;
}

// The shield raised 8 frames before each blow and lowered 31 frames after it.
std::string Parries(const std::vector<int>& blows) {
  std::ostringstream s;
  for (int b : blows) s << b - 8 << " press shield\n" << b + 31 << " release shield\n";
  return s.str();
}

std::optional<Timeline> Find(const std::filesystem::path& dir) {
  Timeline t;
  BossRun guard = Play(dir / "guard", kGuard, 400);
  for (const auto& e : guard.events)
    if (e["kind"] == "state" && e["who"] == "Human" && e["state"] == "ATTACK_MELEE") {
      t.firstSwing = e["frame"];
      break;
    }
  t.firstBlow = FirstAfter(guard, "hit", "attacker", "Human", 0);
  if (t.firstSwing < 0 || t.firstBlow < 0) return std::nullopt;
  BossRun one = Play(dir / "one", Parries({t.firstBlow}), t.firstBlow + 300);
  t.secondBlow = FirstAfter(one, "hit", "attacker", "Human", t.firstBlow);
  if (t.secondBlow < 0) return std::nullopt;
  t.walkFrom = t.secondBlow + 40;
  BossRun two = Play(dir / "two", Parries({t.firstBlow, t.secondBlow}), t.secondBlow + 400, {t.walkFrom});
  if (FirstAfter(two, "state", "state", "STUN", t.firstBlow) != t.secondBlow) return std::nullopt;
  t.shieldUp = FirstAfter(two, "state", "state", "SHIELD", t.secondBlow);
  for (const auto& e : two.events)
    if (e["kind"] == "state" && e["who"] == "Human" && e["frame"].get<int>() > t.secondBlow && e["state"] != "SHIELD") return std::nullopt;
    else if (e["kind"] == "state" && e["who"] == "Human" && e["state"] == "SHIELD") break;
  if (t.shieldUp < 0) return std::nullopt;
  const double gap = two.Boss(t.walkFrom)["x"].get<double>() - two.Knight(t.walkFrom)["x"].get<double>();
  t.dx = gap > 0 ? 1 : -1;
  t.walkTo = t.walkFrom + std::max(0, static_cast<int>((std::fabs(gap) - kStandOff) / kRunSpeed * 60));
  if (t.walkTo + 10 >= t.shieldUp) return std::nullopt;
  return t;
}

// The two parries, then the knight walks up to the stunned boss and waits in front of it for its
// shield; `then` follows.
std::string CloseIn(const Timeline& t, const std::string& then) {
  std::ostringstream s;
  s << Parries({t.firstBlow, t.secondBlow}) << t.walkFrom << " stick " << t.dx << "\n" << t.walkTo << " stick 0\n" << then;
  return s.str();
}

}  // namespace

TEST_F(HumanBossScenario, RaisedShieldBlocksTheKnightsBlowsThenParriesOneInItsWindowAndBashesBack) {
  auto t = Find(TempDir("find"));
  ASSERT_TRUE(t.has_value()) << "the seeded run no longer raises the boss's shield after its stun";

  // Blows after the window has closed (0.25 s of "shield_up" and three steps) ring on the shield.
  std::ostringstream late;
  late << t->shieldUp + 30 << " press attack\n" << t->shieldUp + 60 << " press attack\n";
  BossRun block = Play(TempDir("block"), CloseIn(*t, late.str()), t->shieldUp + 100, {t->shieldUp + 5, t->shieldUp + 100});
  EXPECT_EQ(block.Boss(t->shieldUp + 5)["state"], "SHIELD") << "the replay reaches the same moment";
  std::vector<nlohmann::json> blows = block.Of("hit", "attacker", "Knight_Girls");
  ASSERT_FALSE(blows.empty());
  for (const auto& h : blows) {
    EXPECT_EQ(h["target"], "Human");
    EXPECT_TRUE(h["blocked"].get<bool>()) << h.dump();
    EXPECT_FALSE(h["parried"].get<bool>());
  }
  EXPECT_EQ(block.Of("block", "who", "Human").size(), blows.size());
  for (const auto& h : block.Of("hurt", "target", "Human")) EXPECT_LT(h["frame"].get<int>(), t->shieldUp) << "a blocked blow costs it nothing";
  EXPECT_EQ(block.Boss(t->shieldUp + 100)["hp"], block.Boss(t->shieldUp + 5)["hp"]);
  EXPECT_EQ(block.Boss(t->shieldUp + 100)["state"], "SHIELD") << "no flinch";
  EXPECT_EQ(block.Boss(t->shieldUp + 100)["boss"]["shield"], true);

  // A blow as the shield comes up is parried: the knight is hurt and thrown back, the boss bashes.
  std::ostringstream early;
  early << t->shieldUp - 1 << " press attack\n";
  const int bashAt = t->shieldUp + 20, thrown = t->shieldUp + 50;
  BossRun parry = Play(TempDir("parry"), CloseIn(*t, early.str()), thrown, {t->shieldUp, bashAt, thrown});
  std::vector<nlohmann::json> parried = parry.Of("hit", "attacker", "Knight_Girls");
  ASSERT_EQ(parried.size(), 1u);
  EXPECT_TRUE(parried[0]["parried"].get<bool>());
  ASSERT_EQ(parry.Of("parry", "who", "Human").size(), 1u);
  std::vector<nlohmann::json> hurt = parry.Of("hurt", "target", "Knight_Girls");
  ASSERT_EQ(hurt.size(), 1u);
  EXPECT_GT(hurt[0]["damage"].get<double>(), 0);
  EXPECT_LT(parry.Knight(bashAt)["hp"].get<double>(), 100);
  const double before = (parry.Boss(t->shieldUp)["x"].get<double>() - parry.Knight(t->shieldUp)["x"].get<double>()) * t->dx;
  const double after = (parry.Boss(thrown)["x"].get<double>() - parry.Knight(thrown)["x"].get<double>()) * t->dx;
  EXPECT_GT(after, before + 2) << "thrown back";
  EXPECT_EQ(parry.Boss(bashAt)["clip"], "shield_bash");
  EXPECT_EQ(parry.Boss(bashAt)["actionState"], "ParryBash");
  EXPECT_EQ(parry.Boss(bashAt)["hp"], parry.Boss(t->shieldUp)["hp"]);
}

// The bash runs on real time, so a pause must hold it: paused for two seconds (more than twice
// the bash), the boss is still mid-bash; resumed, it finishes and guards again.
TEST_F(HumanBossScenario, APauseHoldsTheBashWhereItWas) {
  auto t = Find(TempDir("find"));
  ASSERT_TRUE(t.has_value());
  const int pauseAt = t->shieldUp + 14, paused = pauseAt + 120, resumeAt = paused + 1, done = resumeAt + 90;
  std::ostringstream s;
  s << t->shieldUp - 1 << " press attack\n" << pauseAt << " key escape\n" << resumeAt << " key escape\n";
  BossRun run = Play(TempDir("pause"), CloseIn(*t, s.str()), done, {pauseAt + 2, paused, done});
  ASSERT_EQ(run.Of("parry", "who", "Human").size(), 1u);
  const nlohmann::json& start = run.Boss(pauseAt + 2);
  ASSERT_EQ(run.dumps.at(pauseAt + 2)["gameState"], "Pause");
  ASSERT_EQ(start["clip"], "shield_bash");
  EXPECT_EQ(run.dumps.at(paused)["gameState"], "Pause");
  EXPECT_EQ(run.Boss(paused)["clip"], "shield_bash");
  EXPECT_EQ(run.Boss(paused)["actionState"], "ParryBash");
  EXPECT_EQ(run.Boss(paused)["state"], "SHIELD");
  for (const auto& e : run.Of("state", "who", "Human")) EXPECT_LT(e["frame"].get<int>(), pauseAt) << e.dump();
  EXPECT_EQ(run.dumps.at(done)["gameState"], "Run");
  EXPECT_EQ(run.Boss(done)["clip"], "shield_idle");
  EXPECT_EQ(run.Boss(done)["actionState"], "Shield");
}

// The knight's shield raised just before the boss's first blow lands parries it: the boss reels
// (HURT), the only way besides a poise break to interrupt it.
TEST_F(HumanBossScenario, TheKnightsParryStaggersTheBoss) {
  auto t = Find(TempDir("find"));
  ASSERT_TRUE(t.has_value());
  std::ostringstream s;
  s << t->firstBlow - 8 << " press shield\n";
  BossRun run = Play(TempDir("parry"), s.str(), t->firstBlow + 30, {t->firstBlow + 30});
  std::vector<nlohmann::json> blows = run.Of("hit", "attacker", "Human");
  ASSERT_EQ(blows.size(), 1u);
  EXPECT_TRUE(blows[0]["parried"].get<bool>());
  EXPECT_EQ(run.Of("parry", "who", "Knight_Girls").size(), 1u);
  bool reeled = false;
  for (const auto& e : run.Of("state", "who", "Human")) reeled = reeled || (e["state"] == "HURT" && e["frame"] == blows[0]["frame"]);
  EXPECT_TRUE(reeled);
  EXPECT_LT(run.Boss(t->firstBlow + 30)["hp"].get<double>(), run.Boss(t->firstBlow + 30)["maxHp"].get<double>());
  EXPECT_EQ(run.Knight(t->firstBlow + 30)["hp"], 100.0);
}

// The dump's boss object: no shield and step 0 as the first swing starts, the stun counting down,
// the shield raised after it.
TEST_F(HumanBossScenario, DumpShowsTheBossShieldStunAndComboStep) {
  auto t = Find(TempDir("find"));
  ASSERT_TRUE(t.has_value());
  const int stunned = t->secondBlow + 30, guarding = t->shieldUp + 30;
  BossRun run = Play(TempDir("dump"), Parries({t->firstBlow, t->secondBlow}), guarding, {t->firstSwing + 1, stunned, guarding});
  const nlohmann::json& swinging = run.Boss(t->firstSwing + 1)["boss"];
  EXPECT_EQ(swinging["shield"], false);
  EXPECT_EQ(swinging["comboStep"], 0);
  EXPECT_EQ(swinging["stunLeft"], 0.0);
  const nlohmann::json& down = run.Boss(stunned)["boss"];
  EXPECT_EQ(run.Boss(stunned)["state"], "STUN");
  double since = -1;  // game seconds since it went down (a parry's bullet time slows them)
  for (const auto& e : run.Of("state", "who", "Human"))
    if (e["state"] == "STUN") since = run.dumps.at(stunned)["time"].get<double>() - e["t"].get<double>();
  ASSERT_GT(since, 0);
  EXPECT_NEAR(down["stunLeft"].get<double>(), 3 - since, 0.02);
  EXPECT_EQ(down["shield"], false);
  const nlohmann::json& up = run.Boss(guarding)["boss"];
  EXPECT_EQ(up["shield"], true);
  EXPECT_EQ(up["stunLeft"], 0.0);
}
