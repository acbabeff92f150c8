// The shield-bearing boss through the real binary. A first seeded run with the knight behind its
// own shield finds where the boss's moments fall (its first swing, the end of a combo that raises
// its shield); the runs after it replay the same frames up to the moment they test, then act: the
// knight's blows on the raised shield are blocked, a blow in its parry window is parried and
// bashed back, a pause stops the bash, and the knight's own parry staggers the boss.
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

// Where the boss's moments fall while the knight only guards.
struct Timeline {
  int firstSwing = -1;    // it enters its first swing
  int firstBlow = -1;     // that swing lands on the knight's guard
  int shieldUp = -1;      // a finished combo raises its shield
  int lastBlow = -1;      // the last blow of that combo lands
  int dx = 0;             // the side the boss stands on, seen from the knight then
};

const char* kGuard = "10 press shield\n";

std::optional<Timeline> Find(const std::filesystem::path& dir) {
  BossRun run = Play(dir, kGuard, 1800);
  Timeline t;
  std::string previous;
  for (const auto& e : run.events) {
    const int frame = e["frame"];
    if (e["kind"] == "state" && e["who"] == "Human") {
      if (e["state"] == "ATTACK_MELEE" && t.firstSwing < 0) t.firstSwing = frame;
      if (e["state"] == "SHIELD" && previous == "ATTACK_MELEE" && t.shieldUp < 0) t.shieldUp = frame;
      previous = e["state"];
    }
    if (e["kind"] == "hit" && e["attacker"] == "Human" && t.shieldUp < 0) {
      if (t.firstBlow < 0) t.firstBlow = frame;
      t.lastBlow = frame;
    }
  }
  if (t.firstBlow < 0 || t.shieldUp < 0) return std::nullopt;
  BossRun at = Play(dir / "side", kGuard, t.shieldUp, {t.shieldUp});
  t.dx = at.Boss(t.shieldUp)["x"].get<double>() > at.Knight(t.shieldUp)["x"].get<double>() ? 1 : -1;
  return t;
}

// The guard, dropped once the combo's last blow has landed, then a dash at the boss so the knight
// stands in reach as the shield comes up; `then` follows.
std::string CloseIn(const Timeline& t, const std::string& then) {
  std::ostringstream s;
  s << kGuard << t.lastBlow + 2 << " release shield\n"
    << t.shieldUp - 20 << " stick " << t.dx << "\n"
    << t.shieldUp - 19 << " press dash\n"
    << t.shieldUp - 18 << " stick 0\n"
    << then;
  return s.str();
}

}  // namespace

TEST_F(HumanBossScenario, RaisedShieldBlocksTheKnightsBlowsThenParriesOneInItsWindowAndBashesBack) {
  auto t = Find(TempDir("find"));
  ASSERT_TRUE(t.has_value()) << "the boss never raised its shield after a combo";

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
  EXPECT_TRUE(block.Of("hurt", "target", "Human").empty()) << "a blocked blow costs it nothing";
  EXPECT_EQ(block.Boss(t->shieldUp + 100)["hp"], block.Boss(t->shieldUp + 100)["maxHp"]);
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
  EXPECT_EQ(parry.Boss(bashAt)["hp"], parry.Boss(bashAt)["maxHp"]);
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

// The dump's boss object: a stunned boss counts its stun down; a boss without its shield up says so.
TEST_F(HumanBossScenario, DumpShowsTheBossShieldStunAndComboStep) {
  auto t = Find(TempDir("find"));
  ASSERT_TRUE(t.has_value());
  BossRun run = Play(TempDir("dump"), kGuard, t->shieldUp + 30, {t->firstSwing + 1, t->shieldUp + 30});
  const nlohmann::json& swinging = run.Boss(t->firstSwing + 1)["boss"];
  EXPECT_EQ(swinging["shield"], false);
  EXPECT_EQ(swinging["comboStep"], 0);
  EXPECT_EQ(swinging["stunLeft"], 0.0);
  const nlohmann::json& guarding = run.Boss(t->shieldUp + 30)["boss"];
  EXPECT_EQ(guarding["shield"], true);
  EXPECT_EQ(guarding["comboStep"], 0) << "the combo wrapped after its last step";
}
