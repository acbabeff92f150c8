// The bosses through the real binary. The minotaur in the training ground: its charge dashed
// through at the right moment is a perfect dash, and its stun lasts 5 s and takes half as much
// again. The arena's boss phases: a boss killed plays the boss feedback and blocks its kind for
// its cooldown; bosses come within each phase's cap and never two of a kind. The arena tests
// find the bosses by the spawn events' "boss" flag, so they hold for every boss kind built.
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "Harness.h"

using namespace scenario;
using MinotaurScenario = ScenarioTest;
using BossArenaScenario = ScenarioTest;

namespace {

struct BossRun {
  std::vector<nlohmann::json> events;
  std::map<int, nlohmann::json> dumps;  // by frame
  std::vector<nlohmann::json> Of(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
      if (e["kind"] == kind) out.push_back(e);
    return out;
  }
  // The frame of the first event of `kind` whose `field` is `value` at or after `from`; -1 if none.
  int FirstFrame(const std::string& kind, const std::string& field, const std::string& value, int from = 0) const {
    for (const auto& e : events)
      if (e["kind"] == kind && e["frame"].get<int>() >= from && e.contains(field) && e[field] == value) return e["frame"];
    return -1;
  }
};

// One seeded headless run: `args` name the scene and what is in it; `script` is the input
// timeline; a dump is written after each frame of `dumpAt`.
BossRun Play(const std::filesystem::path& dir, const std::string& args, const std::string& script, int frames,
         const std::vector<int>& dumpAt = {}) {
  WriteText(dir / "input.txt", script);
  std::string dumps;
  for (int f : dumpAt) dumps += " --dump-at " + std::to_string(f) + ":" + (dir / ("state-" + std::to_string(f) + ".json")).string();
  Result r = RunGame("--headless " + args + " --frames " + std::to_string(frames) + " --data-dir " + (dir / "data").string() +
                     " --input " + (dir / "input.txt").string() + " --events " + (dir / "events.jsonl").string() + dumps);
  BossRun run;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream ev(dir / "events.jsonl");
  for (std::string line; std::getline(ev, line);) {
    auto e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_discarded()) run.events.push_back(e);
  }
  for (int f : dumpAt) run.dumps[f] = ReadJson(dir / ("state-" + std::to_string(f) + ".json"));
  return run;
}

const nlohmann::json* Minotaur(const nlohmann::json& state) {
  for (const auto& c : state["characters"])
    if (c["name"] == "Minoraur") return &c;
  return nullptr;
}

// Seed 4: the minotaur placed at 8 telegraphs at once and then charges the knight.
constexpr const char* kChargeRun = "--seed 4 --scene training --spawn Minoraur:8";

}  // namespace

TEST_F(MinotaurScenario, ItsChargeDashedThroughAtTheRightMomentIsAPerfectDash) {
  // Left alone, the knight is run down: the frame the charge's body strikes is the reference.
  BossRun alone = Play(TempDir("alone"), kChargeRun, "", 400);
  const int charge = alone.FirstFrame("state", "state", "DASH");
  ASSERT_GT(charge, 0) << "seed 4's first telegraph should end in a charge";
  int contact = -1;
  for (const auto& h : alone.Of("hit"))
    if (h["attacker"] == "Minoraur" && h["target"] == "Knight_Girls" && h["step"] == 3) contact = contact < 0 ? h["frame"].get<int>() : contact;
  ASSERT_GT(contact, charge) << "the charge runs the knight down";
  EXPECT_LT(alone.FirstFrame("state", "state", "ATTACK_MELEE"), 0) << "no swing before the charge";

  struct Case {
    const char* name;
    int pressBeforeContact;  // frames before the contact frame the dash is pressed
    bool perfect, hurt;
  } cases[] = {
      {"a few frames before: through the horns", 8, true, false},
      {"just before: still in time", 3, true, false},
      {"at the contact: too late", 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int press = contact - c.pressBeforeContact;
    BossRun run = Play(TempDir("dash" + std::to_string(c.pressBeforeContact)), kChargeRun,
                   std::to_string(press) + " press dash\n", contact + 30, {press - 1, contact + 20});
    const auto& before = run.dumps[press - 1];
    const auto& after = run.dumps[contact + 20];
    ASSERT_TRUE(after.is_object());
    const auto perfect = run.Of("perfectDash");
    EXPECT_EQ(!perfect.empty(), c.perfect);
    if (!perfect.empty()) {
      EXPECT_EQ(perfect[0]["attacker"], "Minoraur");
      EXPECT_EQ(perfect[0]["who"], "Knight_Girls");
      EXPECT_GT(after["knight"]["power"].get<double>(), before["knight"]["power"].get<double>()) << "a perfect dash pays power";
    }
    EXPECT_EQ(after["knight"]["hp"].get<double>() < 100.0, c.hurt);
    // The charge went on either way: a dash neither stops nor turns it.
    const nlohmann::json* m = Minotaur(after);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ((*m)["state"], "DASH");
  }
}

// Seed 1: the knight walks into the minotaur swinging and breaks its poise during a telegraph.
TEST_F(MinotaurScenario, ItsStunLastsFiveSecondsAndTakesHalfAsMuchAgain) {
  constexpr const char* kRun = "--seed 1 --scene training --spawn Minoraur:8";
  auto swinging = [](int until) {
    std::ostringstream s;
    s << "1 stick 1\n";
    for (int f = 10; f < until; f += 8) s << f << " press attack\n";
    for (int f = 60; f < 3000; f += 60) s << f << " heal\n";
    return s.str();
  };
  BossRun first = Play(TempDir("find"), kRun, swinging(1500), 1500);
  const int stun = first.FirstFrame("state", "state", "STUN");
  ASSERT_GT(stun, 0) << "the knight's blows break its poise";
  // An ordinary step-0 blow before the stun: the damage the knight's first swing does.
  double plain = -1;
  for (size_t i = 0; i < first.events.size() && plain < 0; ++i) {
    const auto& h = first.events[i];
    if (h["kind"] == "hit" && h["attacker"] == "Knight_Girls" && h["target"] == "Minoraur" && h["step"] == 0 && h["counted"] == true)
      for (size_t j = i; j-- > 0 && first.events[j]["frame"] == h["frame"];)
        if (first.events[j]["kind"] == "hurt" && first.events[j]["target"] == "Minoraur") plain = first.events[j]["damage"];
  }
  ASSERT_GT(plain, 0);

  // Again, the swinging stopped at the stun; one blow a second into it.
  const int blow = stun + 60;
  const std::string script = swinging(stun) + std::to_string(stun + 1) + " stick 0\n" + std::to_string(blow) + " press attack\n";
  BossRun run = Play(TempDir("stun"), kRun, script, stun + 400, {stun, blow - 1, blow + 40});
  ASSERT_EQ(run.FirstFrame("state", "state", "STUN"), stun) << "the same run up to the stun";
  const nlohmann::json* atStart = Minotaur(run.dumps[stun]);
  const nlohmann::json* beforeBlow = Minotaur(run.dumps[blow - 1]);
  const nlohmann::json* afterBlow = Minotaur(run.dumps[blow + 40]);
  ASSERT_TRUE(atStart && beforeBlow && afterBlow);
  EXPECT_EQ((*atStart)["state"], "STUN");
  EXPECT_NEAR((*atStart)["boss"]["stunLeft"].get<double>(), 5.0, 0.05);
  EXPECT_EQ((*atStart)["boss"]["shield"], false);
  EXPECT_EQ((*afterBlow)["state"], "STUN");
  EXPECT_NEAR((*beforeBlow)["hp"].get<double>() - (*afterBlow)["hp"].get<double>(), 1.5 * plain, 1e-3);
  // Five seconds of game time, however the blows' hit-stops slowed the frames.
  double down = -1, up = -1;
  for (const auto& s : run.Of("state"))
    if (s["who"] == "Minoraur") {
      if (s["state"] == "STUN" && down < 0) down = s["t"];
      else if (down >= 0 && up < 0) up = s["t"];
    }
  ASSERT_GE(up, 0) << "it gets up";
  EXPECT_NEAR(up - down, 5.0, 1.5 / 60);
}

// The boss phases with the bot holding the controls (healed so the run lasts); the first boss to
// come is brought to its last blow, which the knight lands.
TEST_F(BossArenaScenario, KillingABossPlaysItsFeedbackAndBlocksItsKindForItsCooldown) {
  std::ostringstream heal;
  heal << "200 kills 100\n";
  for (int f = 300; f < 12000; f += 60) heal << f << " heal\n";
  // Which boss comes first, and when, shifts with any tuning: the first of a few seeds that
  // brings one within a minute is the run.
  std::string runArgs, kind;
  int spawned = -1;
  for (const char* seed : {"1", "5", "7", "2"}) {
    runArgs = std::string("--bot --seed ") + seed + " --scene arena";
    BossRun first = Play(TempDir(std::string("find") + seed), runArgs, heal.str(), 3000);
    for (const auto& s : first.Of("spawn"))
      if (s["boss"] == true && spawned < 0) {
        kind = s["enemy"];
        spawned = s["frame"];
      }
    if (spawned > 0) break;
  }
  ASSERT_GT(spawned, 0) << "a boss comes in phase 4";
  std::vector<int> dumps;
  for (int f = spawned; f < 12000; f += 120) dumps.push_back(f);
  BossRun run = Play(TempDir("kill"), runArgs, heal.str() + std::to_string(spawned + 30) + " hp " + kind + " 1\n", 12000, dumps);
  ASSERT_GE(run.FirstFrame("bossEnter", "enemy", kind), spawned);

  int killed = -1;
  for (const auto& k : run.Of("kill"))
    if (k["enemy"] == kind && killed < 0) killed = k["frame"];
  ASSERT_GT(killed, 0) << "the knight fells the boss";
  // The boss feedback: the knight's boss bullet time and the grey mask, in the frame of the kill.
  bool bulletTime = false, mask = false;
  for (const auto& e : run.events) {
    if (e["frame"] != killed) continue;
    bulletTime = bulletTime || (e["kind"] == "bulletTime" && e["order"] == 8 && e["accepted"] == true);
    mask = mask || (e["kind"] == "mask" && e["color"] == "grey");
  }
  EXPECT_TRUE(bulletTime);
  EXPECT_TRUE(mask);

  // The cooldown starts when the death has played out and runs its registered length.
  const int gone = run.FirstFrame("deathEnd", "who", kind, killed);
  ASSERT_GT(gone, killed);
  double goneAt = -1;
  for (const auto& e : run.Of("deathEnd"))
    if (e["frame"] == gone) goneAt = e["t"];
  const double cooldown = kind == "Minoraur" ? 30.0 : 15.0;
  // The kind's next arrival, if the run lasts that long, comes only after the cooldown.
  int next = -1;
  for (const auto& s : run.Of("spawn"))
    if (s["enemy"] == kind && s["frame"] > gone && next < 0) {
      next = s["frame"];
      EXPECT_GE(s["t"].get<double>() - goneAt, cooldown) << "spawned again during its cooldown";
    }
  // Meanwhile the dump counts the cooldown down to 0.
  const nlohmann::json* firstAfter = nullptr;
  double lastLeft = 1e9;
  for (const auto& [frame, state] : run.dumps) {
    if (frame <= gone || (next >= 0 && frame >= next)) continue;
    ASSERT_TRUE(state.is_object()) << frame;
    const double left = state["bossCooldowns"][kind];
    if (!firstAfter) {
      firstAfter = &state;
      EXPECT_GT(left, 0);
      EXPECT_NEAR(left + (state["time"].get<double>() - goneAt), cooldown, 0.05);
    }
    EXPECT_LE(left, lastLeft) << frame;
    lastLeft = left;
  }
  ASSERT_NE(firstAfter, nullptr);
  EXPECT_EQ(lastLeft, 0) << "the kind may come again in the end";
}

TEST_F(BossArenaScenario, TheBossPhasesSendBossesWithinTheirCapsAndNeverOneKindTwice) {
  // Bosses allowed at once, per phase.
  const int caps[] = {0, 0, 1, 1, 2, 0, 2, 2};
  std::set<std::string> met;
  int returns = 0;  // bosses that came back after one of their kind died
  for (const char* seed : {"3", "5", "8"}) {
    SCOPED_TRACE(seed);
    // Into phase 4 at once, to phase 6 later; the bot fights, healed, and the bosses it meets
    // are brought low so they die and their kinds come back after their cooldowns.
    std::ostringstream s;
    s << "200 kills 100\n5000 kills 170\n";
    for (int f = 300; f < 15000; f += 60) s << f << " heal\n";
    for (int f = 400; f < 15000; f += 400) s << f << " hp Minoraur 20\n" << f << " hp Human 20\n";
    BossRun run = Play(TempDir(std::string("seed") + seed), std::string("--bot --seed ") + seed + " --scene arena", s.str(), 15000);
    int phase = 0;
    std::map<std::string, int> alive;
    std::map<std::string, double> goneAt;  // when the kind's last one finished dying
    int count = 0;
    for (const auto& e : run.events) {
      if (e["kind"] == "phase") phase = e["phase"];
      if (e["kind"] == "spawn" && e["boss"] == true) {
        const std::string k = e["enemy"];
        met.insert(k);
        EXPECT_EQ(alive[k], 0) << k << " twice at once, frame " << e["frame"];
        ++alive[k];
        ++count;
        EXPECT_LE(count, caps[phase]) << "frame " << e["frame"];
        if (goneAt.count(k)) {
          ++returns;
          EXPECT_GE(e["t"].get<double>() - goneAt[k], k == "Minoraur" ? 30.0 : 15.0) << k << " back during its cooldown";
        }
      }
      if (e["kind"] == "deathEnd" && alive.count(e["who"].get<std::string>()) && alive[e["who"]] > 0) {
        --alive[e["who"]];
        --count;
        goneAt[e["who"]] = e["t"];
      }
    }
    EXPECT_EQ(phase, 6);
  }
  EXPECT_EQ(met, (std::set<std::string>{"Human", "Minoraur"})) << "both bosses come in the boss phases";
  EXPECT_GT(returns, 0) << "no boss came back after a death: the cooldown went untested";
}
