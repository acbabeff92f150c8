// The bot's skill, through the real binary: over a few seeds a better player lasts longer and
// kills more, the best one reads telegraphs (blocks, parries) that random presses do not, and a
// seeded player is the same player every time.
#include <fstream>
#include <map>
#include <sstream>

#include "Harness.h"

using namespace scenario;
using BotSkillScenario = ScenarioTest;
using nlohmann::json;

namespace {

struct Outcome {
  double survived = 0;  // game seconds until the knight fell (the cap if it did not)
  int kills = 0, blocks = 0, parries = 0;
  std::string events;
};

constexpr int kCapFrames = 20000;

Outcome Play(const std::filesystem::path& dir, const std::string& skill, int seed) {
  const std::string ev = (dir / "events.jsonl").string();
  const Result r = RunGame("--headless --bot " + skill + " --seed " + std::to_string(seed) + " --scene arena --frames " +
                           std::to_string(kCapFrames) + " --events " + ev + " --data-dir " + (dir / "data").string() +
                           " --dump-state " + (dir / "end.json").string() + " --log-level off");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  Outcome o;
  const json end = ReadJson(dir / "end.json");
  o.survived = end.value("time", 0.0);
  o.kills = end.value("kills", 0);
  std::ifstream f(ev);
  for (std::string line; std::getline(f, line);) {
    o.events += line;
    o.events += '\n';
    const json e = json::parse(line, nullptr, false);
    if (!e.is_object()) continue;
    const std::string kind = e.value("kind", "");
    if (kind == "block") ++o.blocks;
    if (kind == "parry") ++o.parries;
    if (kind == "dead" && e.value("who", "") == "Knight_Girls" && o.survived == end.value("time", 0.0))
      o.survived = e.value("t", 0.0);
  }
  return o;
}

// What a run's events say of the knight's guard: blows that landed unguarded, and the answers.
struct Guarding {
  int unguarded = 0, blocks = 0, parries = 0, perfectDashes = 0;
};

Guarding ReadGuarding(const std::string& events) {
  Guarding g;
  std::ifstream f(events);
  for (std::string line; std::getline(f, line);) {
    const json e = json::parse(line, nullptr, false);
    if (!e.is_object()) continue;
    const std::string kind = e.value("kind", "");
    if (kind == "hurt" && e.value("target", "") == "Knight_Girls" && e.value("counted", false) && !e.value("shielded", true))
      ++g.unguarded;
    g.blocks += kind == "block";
    g.parries += kind == "parry";
    g.perfectDashes += kind == "perfectDash";
  }
  return g;
}

}  // namespace

TEST_F(BotSkillScenario, OverAFewSeedsABetterPlayerLastsLongerKillsMoreAndReadsMoreTelegraphs) {
  const char* skills[] = {"0", "0.5", "1"};
  constexpr int kSeeds = 5;
  std::map<std::string, Outcome> mean;
  for (const char* s : skills) {
    Outcome sum;
    for (int seed = 1; seed <= kSeeds; ++seed) {
      const Outcome o = Play(TempDir(std::string("s") + s + "-" + std::to_string(seed)), s, seed);
      sum.survived += o.survived / kSeeds;
      sum.kills += o.kills;
      sum.blocks += o.blocks;
      sum.parries += o.parries;
    }
    mean[s] = sum;
  }
  for (auto [worse, better] : {std::pair{"0", "0.5"}, {"0.5", "1"}}) {
    SCOPED_TRACE(std::string(worse) + " against " + better);
    EXPECT_LT(mean[worse].survived, mean[better].survived);
    EXPECT_LT(mean[worse].kills, mean[better].kills);
  }
  EXPECT_GT(mean["1"].survived, 2 * mean["0"].survived) << "the best player is clearly better than random presses";
  EXPECT_GT(mean["1"].blocks + mean["1"].parries, 3 * (mean["0"].blocks + mean["0"].parries) + 5);
}

TEST_F(BotSkillScenario, ASeededPlayerPlaysTheSameRunEveryTimeAndAnotherSeedAnother) {
  for (const char* skill : {"0", "0.6", "1"}) {
    SCOPED_TRACE(skill);
    const Outcome a = Play(TempDir(std::string("a") + skill), skill, 11);
    const Outcome b = Play(TempDir(std::string("b") + skill), skill, 11);
    const Outcome c = Play(TempDir(std::string("c") + skill), skill, 12);
    EXPECT_EQ(a.events, b.events);
    EXPECT_NE(a.events, c.events);
  }
}

// The human boss alone in the training arena for 30 s: its wind-ups are read and guarded, every
// one, by the best player; random presses take its blows.
TEST_F(BotSkillScenario, TheBestPlayerGuardsEveryBlowOfTheHumanBossThatRandomPressesTake) {
  for (int seed : {1, 2, 4, 5}) {
    SCOPED_TRACE(seed);
    std::map<std::string, std::pair<int, int>> taken;  // skill -> unblocked blows taken, guards
    for (const char* skill : {"0", "1"}) {
      const auto dir = TempDir(std::string("human-") + skill + "-" + std::to_string(seed));
      const std::string ev = (dir / "events.jsonl").string();
      const Result r = RunGame("--headless --bot " + std::string(skill) + " --seed " + std::to_string(seed) +
                               " --scene training --spawn Human:5 --frames 1800 --events " + ev + " --data-dir " +
                               (dir / "data").string() + " --log-level off");
      ASSERT_EQ(r.exitCode, 0) << r.output;
      const Guarding g = ReadGuarding(ev);
      taken[skill].first += g.unguarded;
      taken[skill].second += g.blocks + g.parries;
    }
    EXPECT_EQ(taken["1"].first, 0) << "no blow of the boss lands unguarded";
    EXPECT_GE(taken["1"].second, 5) << "the boss swung, and was guarded";
    EXPECT_GE(taken["0"].first, 3) << "the same boss hurts a player who presses at random";
  }
}

// Threats from both sides in the training arena, 30 s each over four seeds: the best player turns
// before it raises the shield (a raised shield does not turn), holds its swing while a bolt or a
// dash is on its way and dashes through a charge from behind the blow it guards. A skeleton in
// front with a mage casting behind lands nothing; an eye dashing behind the human boss lands at
// most a blow or two in a run (a player who guards only the front takes about six).
TEST_F(BotSkillScenario, TheBestPlayerGuardsThreatsFromBothSides) {
  struct Case {
    const char* name;
    std::vector<std::string> spawns;
    int mostTaken;  // unguarded blows over the four seeds
  };
  const Case cases[] = {
      {"skeleton in front, mage behind", {"Skeleton:2", "Magican:-7"}, 0},
      {"human in front, eye behind", {"Human:5", "Eye:-6"}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int taken = 0, guards = 0;
    for (int seed : {1, 2, 4, 5}) {
      const auto dir = TempDir(std::string("sides-") + std::to_string(&c - cases) + "-" + std::to_string(seed));
      const std::string ev = (dir / "events.jsonl").string();
      std::string spawn;
      for (const std::string& s : c.spawns) spawn += " --spawn " + s;
      const Result r = RunGame("--headless --bot 1 --seed " + std::to_string(seed) + " --scene training" + spawn +
                               " --frames 1800 --events " + ev + " --data-dir " + (dir / "data").string() + " --log-level off");
      ASSERT_EQ(r.exitCode, 0) << r.output;
      const Guarding g = ReadGuarding(ev);
      taken += g.unguarded;
      guards += g.blocks + g.parries + g.perfectDashes;
    }
    EXPECT_LE(taken, c.mostTaken) << "blows landed unguarded";
    EXPECT_GE(guards, 8) << "both sides attacked, and were answered";
  }
}
