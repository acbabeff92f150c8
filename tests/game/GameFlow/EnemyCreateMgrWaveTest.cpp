// The waves of a run: each phase's draw weights, its limit and its two spawn intervals, the start
// delay, phase advance by kills, the weighted count, bosses and their cooldowns, and kinds that
// are not built yet.
#include <map>
#include <set>
#include <vector>

#include "game/Character/CharacterKind.h"
#include "tests/game/GameFlow/EnemyCreateMgrFixture.h"

namespace {
using K = E_EnemyType;

struct PhaseRow {
  int index;
  int kills;
  int maxEnemy;
  float duration;
  int maxBoss;
  int awake;
  std::map<E_EnemyType, int> weights;  // entries per kind in the draw list
};

const std::vector<PhaseRow> kPhases = {
    {0, 0, 5, 12, 0, 2, {{K::Soul, 4}, {K::Wolf, 2}, {K::Skeleton, 1}}},
    {1, 10, 6, 12, 0, 3, {{K::Soul, 3}, {K::Wolf, 3}, {K::Skeleton, 4}, {K::LightningMage, 2}, {K::Magican, 1}}},
    {2, 30, 7, 12, 1, 3,
     {{K::Soul, 2}, {K::Wolf, 2}, {K::Skeleton, 3}, {K::LightningMage, 2}, {K::Magican, 2}, {K::Hat, 2}, {K::Eye, 1}, {K::Human, 1}}},
    {3, 60, 8, 11, 1, 3,
     {{K::Soul, 1}, {K::Wolf, 2}, {K::Skeleton, 4}, {K::LightningMage, 3}, {K::Magican, 3}, {K::Eye, 3}, {K::Hat, 2},
      {K::Human, 2}, {K::Minoraur, 1}}},
    {4, 100, 10, 10, 2, 3,
     {{K::Soul, 1}, {K::Wolf, 2}, {K::Skeleton, 4}, {K::LightningMage, 3}, {K::Magican, 3}, {K::Eye, 4}, {K::Hat, 3},
      {K::Human, 3}, {K::Minoraur, 2}}},
    {5, 150, 16, 9, 0, 3, {{K::Magican, 1}, {K::Eye, 1}, {K::Hat, 1}}},
    {6, 170, 14, 9, 2, 3,
     {{K::Skeleton, 2}, {K::LightningMage, 3}, {K::Magican, 3}, {K::Eye, 4}, {K::Hat, 3}, {K::Human, 4}, {K::Minoraur, 3}}},
    {7, 240, 15, 7, 2, 3,
     {{K::Skeleton, 2}, {K::LightningMage, 3}, {K::Magican, 3}, {K::Eye, 4}, {K::Hat, 3}, {K::Human, 4}, {K::Minoraur, 4}}},
};

void PrintTo(const PhaseRow& r, std::ostream* os) { *os << "phase " << r.index; }

class EnemyCreateMgrWaveTest : public EnemyCreateMgrFixture {};
class EnemyCreateMgrPhaseTest : public EnemyCreateMgrFixture, public ::testing::WithParamInterface<PhaseRow> {};
}  // namespace

// With nothing alive and every boss allowed, a phase's draws follow its list: 20 000 draws per
// phase, each kind's share within 1.5 percentage points of its entries / list length.
TEST_P(EnemyCreateMgrPhaseTest, DrawsFollowThePhaseWeights) {
  const PhaseRow& row = GetParam();
  Boot();
  ASSERT_LT(static_cast<size_t>(row.index), EnemyCreateMgr::s_enemyCreatePhases.size());
  const EnemyCreatePhase& phase = EnemyCreateMgr::s_enemyCreatePhases[static_cast<size_t>(row.index)];
  int total = 0;
  for (auto [kind, n] : row.weights) total += n;
  constexpr int kDraws = 20000;
  std::map<E_EnemyType, int> seen;
  for (int i = 0; i < kDraws; ++i) ++seen[mgr->DrawEnemyType(phase)];
  for (auto [kind, n] : seen) EXPECT_TRUE(row.weights.count(kind)) << ToString(kind) << " drawn but not in the phase";
  for (auto [kind, n] : row.weights) {
    const double expected = 100.0 * n / total;
    const double got = 100.0 * seen[kind] / kDraws;
    EXPECT_NEAR(got, expected, 1.5) << ToString(kind);
  }
}

// From an empty arena in a phase: below the awake count an enemy comes every frame; at most half
// full the next comes after half the interval, above half after the whole interval; never one
// once the weighted count reaches the limit; bosses within the phase's boss limit, one per kind.
TEST_P(EnemyCreateMgrPhaseTest, FillsToTheLimitAtThePhaseIntervals) {
  const PhaseRow& row = GetParam();
  Boot();
  ReachPhase(row.index, row.kills);
  FinishAll();
  ASSERT_EQ(mgr->CurEnemyCount(), 0);
  const int halfGap = FramesFor(row.duration * 0.5f);
  const int fullGap = FramesFor(row.duration);
  int since = 0;
  const int frames = FramesFor(row.duration * static_cast<float>(row.maxEnemy + 4));
  for (int f = 0; f < frames; ++f) {
    const int before = mgr->CurEnemyCount();
    const size_t sizeBefore = mgr->ActiveEnemys.size();
    Frames(1);
    ++since;
    ASSERT_EQ(mgr->CurPhase(), row.index);
    ASSERT_LE(mgr->ActiveEnemys.size(), sizeBefore + 1) << "more than one spawn in a frame";
    const bool spawned = mgr->ActiveEnemys.size() > sizeBefore;
    ASSERT_LE(mgr->CurBossCount(), row.maxBoss);
    ASSERT_EQ(static_cast<int>(mgr->ActiveBossEnemyTypeType().size()), mgr->CurBossCount()) << "two bosses of one kind";
    if (before >= row.maxEnemy) {
      ASSERT_FALSE(spawned) << "spawned at weighted count " << before;
    } else if (before < row.awake) {
      ASSERT_TRUE(spawned) << "below the awake count, frame " << f;
    } else {
      const int gap = static_cast<float>(row.maxEnemy) * 0.5f >= static_cast<float>(before) ? halfGap : fullGap;
      if (spawned) {
        ASSERT_EQ(since, gap) << "weighted count " << before;
      } else {
        ASSERT_LT(since, gap) << "weighted count " << before;
      }
    }
    if (spawned) since = 0;
  }
  EXPECT_GE(mgr->CurEnemyCount(), row.maxEnemy);
}

INSTANTIATE_TEST_SUITE_P(EnemyCreateMgrPhases, EnemyCreateMgrPhaseTest, ::testing::ValuesIn(kPhases),
                         [](const ::testing::TestParamInfo<PhaseRow>& i) { return "Phase" + std::to_string(i.param.index); });

// Phase 0 from the start of a run: 3 s of nothing, two at once, the third after 6 s, the fourth
// and fifth 12 s apart, then none; each spawn and the phase start are logged.
TEST_F(EnemyCreateMgrWaveTest, RunStartsWithDelayThenTwoAtOnceThenSixAndTwelveSeconds) {
  EventLog::KeepInMemory(true);
  Boot();
  Frames(FramesFor(3.0f) - 1);
  EXPECT_TRUE(mgr->ActiveEnemys.empty());
  EXPECT_EQ(mgr->CurEnemyCreatePhase(), nullptr);
  Frames(1);
  EXPECT_EQ(mgr->ActiveEnemys.size(), 1u);
  Frames(1);
  EXPECT_EQ(mgr->ActiveEnemys.size(), 2u);
  struct Step {
    float seconds;
    size_t count;
  };
  for (Step s : {Step{6, 3}, Step{12, 4}, Step{12, 5}}) {
    Frames(FramesFor(s.seconds) - 1);
    EXPECT_EQ(mgr->ActiveEnemys.size(), s.count - 1) << "early, before " << s.seconds << " s";
    Frames(1);
    EXPECT_EQ(mgr->ActiveEnemys.size(), s.count) << "late, after " << s.seconds << " s";
  }
  Frames(FramesFor(60));
  EXPECT_EQ(mgr->ActiveEnemys.size(), 5u);

  const auto spawns = Events("spawn");
  ASSERT_EQ(spawns.size(), 5u);
  const std::set<std::string> phase0 = {"Soul", "Wolf", "Skeleton"};
  for (size_t i = 0; i < spawns.size(); ++i) {
    EXPECT_TRUE(phase0.count(spawns[i].value("enemy", ""))) << spawns[i].dump();
    EXPECT_NEAR(spawns[i].value("x", 0.0), mgr->ActiveEnemys[i]->transform().position().x, 1e-4);
  }
  const auto phaseLog = Events("phase");
  ASSERT_EQ(phaseLog.size(), 1u);
  EXPECT_EQ(phaseLog[0].value("phase", -1), 0);
}

// The phase a kill count settles in, reached one phase per frame from phase 0, each start raised.
TEST_F(EnemyCreateMgrWaveTest, PhaseFollowsKillsOnePhasePerFrame) {
  struct Case {
    int kills, phase;
  };
  const Case cases[] = {{0, 0},   {9, 0},   {10, 1},  {29, 1},  {30, 2},  {59, 2},  {60, 3},    {99, 3},
                        {100, 4}, {149, 4}, {150, 5}, {169, 5}, {170, 6}, {239, 6}, {240, 7}, {100000, 7}};
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kills);
    phaseEvents.clear();
    mgr->ResetEnemyAndThird();
    SetKills(c.kills);
    Frames(FramesFor(3.0f));  // the delay ends and phase 0 begins in this frame
    for (int p = 1; p <= c.phase; ++p) {
      EXPECT_EQ(mgr->CurPhase(), p - 1);
      Frames(1);
    }
    Frames(10);
    EXPECT_EQ(mgr->CurPhase(), c.phase);
    std::vector<int> expected{0};  // the reset
    for (int p = 0; p <= c.phase; ++p) expected.push_back(p);
    EXPECT_EQ(phaseEvents, expected);
  }
}

// A kill-all in phase 0 that jumps to 100 kills walks through 1, 2, 3 to 4 one frame each.
TEST_F(EnemyCreateMgrWaveTest, KillJumpAdvancesOnePhasePerFrame) {
  Boot();
  ReachPhase(0, 0);
  SetKills(100);
  for (int p = 1; p <= 4; ++p) {
    Frames(1);
    EXPECT_EQ(mgr->CurPhase(), p);
    EXPECT_EQ(mgr->CurEnemyCreatePhase(), &EnemyCreateMgr::s_enemyCreatePhases[static_cast<size_t>(p)]);
  }
  Frames(5);
  EXPECT_EQ(mgr->CurPhase(), 4);
}

// A Human weighs two, a Minoraur three; an eye split off from an eye weighs nothing while alive.
TEST_F(EnemyCreateMgrWaveTest, WeightedCountOfBossesAndEyeOffspring) {
  struct Case {
    std::vector<E_EnemyType> alive;
    int bornEyes;
    int count, bosses;
  };
  const Case cases[] = {
      {{K::Soul, K::Wolf}, 0, 2, 0},
      {{K::Human}, 0, 2, 1},
      {{K::Minoraur}, 0, 3, 1},
      {{K::Soul, K::Human, K::Minoraur}, 0, 6, 2},
      {{K::Eye}, 2, 1, 0},
  };
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.count));
    mgr->ResetEnemyAndThird();
    for (E_EnemyType k : c.alive) ASSERT_NE(Living(k), nullptr);
    std::vector<EnemyCharacterBase*> born;
    for (int i = 0; i < c.bornEyes; ++i) {
      EnemyCharacterBase* eye = mgr->GetEnemyPool(K::Eye)->Get();
      mgr->NormalEyeBorn(eye);
      born.push_back(eye);
    }
    EXPECT_EQ(mgr->CurEnemyCount(), c.count);
    EXPECT_EQ(mgr->CurBossCount(), c.bosses);
    // An offspring's death takes it off the list and out of the discount together.
    for (EnemyCharacterBase* eye : born) eye->FinishDeath();
    EXPECT_EQ(mgr->EyeBornCount(), 0);
    EXPECT_EQ(mgr->CurEnemyCount(), c.count);
  }
}

// In phase 4 a Minoraur and seven others fill the limit of 10: nothing comes; one fewer and the
// next comes after the full interval.
TEST_F(EnemyCreateMgrWaveTest, MinoraurCountsThreeTowardThePhaseLimit) {
  Boot();
  ReachPhase(4, 100);
  FinishAll();
  ASSERT_NE(Living(K::Minoraur), nullptr);
  std::vector<FakeEnemy*> souls;
  for (int i = 0; i < 7; ++i) souls.push_back(Living(K::Soul));
  ASSERT_EQ(mgr->CurEnemyCount(), 10);
  Frames(FramesFor(40));
  EXPECT_EQ(mgr->ActiveEnemys.size(), 8u);
  souls.back()->FinishDeath();
  ASSERT_EQ(mgr->CurEnemyCount(), 9);
  Frames(FramesFor(10) + 1);
  EXPECT_EQ(mgr->ActiveEnemys.size(), 8u);
}

// Which bosses a draw may give, by the bosses alive and the phase's boss limit.
TEST_F(EnemyCreateMgrWaveTest, BossDrawsRespectLimitAndOnePerKind) {
  struct Case {
    int phase;
    std::vector<E_EnemyType> alive;
    std::set<E_EnemyType> allowed;
  };
  const Case cases[] = {
      {2, {}, {K::Human}},
      {2, {K::Human}, {}},
      {3, {}, {K::Human, K::Minoraur}},
      {3, {K::Minoraur}, {}},
      {4, {K::Human}, {K::Minoraur}},
      {4, {K::Minoraur}, {K::Human}},
      {6, {K::Human, K::Minoraur}, {}},
  };
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "phase " << c.phase << " with " << c.alive.size() << " alive");
    mgr->ResetEnemyAndThird();
    for (E_EnemyType k : c.alive) ASSERT_NE(Living(k), nullptr);
    std::set<E_EnemyType> bosses;
    for (int i = 0; i < 3000; ++i) {
      const E_EnemyType t = mgr->DrawEnemyType(EnemyCreateMgr::s_enemyCreatePhases[static_cast<size_t>(c.phase)]);
      ASSERT_NE(t, K::None);
      if (IsBoss(t)) bosses.insert(t);
    }
    EXPECT_EQ(bosses, c.allowed);
  }
}

// After a boss of a kind dies, that kind is blocked for its cooldown, then allowed again. The
// arena runs phase 0 meanwhile (no bosses there), so only the cooldown keeps the kind out.
TEST_F(EnemyCreateMgrWaveTest, BossKindBlockedForItsCooldownAfterItsDeath) {
  struct Case {
    E_EnemyType kind;
    int phase;
    float cooldown;
  };
  const Case cases[] = {{K::Human, 2, 15}, {K::Minoraur, 3, 30}};
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.kind));
    auto flag = [&] { return c.kind == K::Human ? mgr->Boss_HumanCreateFlg() : mgr->Boss_MinotaurCreateFlg(); };
    const EnemyCreatePhase& phase = EnemyCreateMgr::s_enemyCreatePhases[static_cast<size_t>(c.phase)];
    mgr->ResetEnemyAndThird();
    ReachPhase(0, 0);
    FakeEnemy* boss = Living(c.kind);
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(flag());
    boss->FinishDeath();
    EXPECT_FALSE(flag());
    for (int f = 0; f < FramesFor(c.cooldown - 0.5f); ++f) {
      Frames(1);
      ASSERT_FALSE(flag()) << "frame " << f;
    }
    ASSERT_EQ(mgr->CurBossCount(), 0);
    for (int i = 0; i < 500; ++i) ASSERT_NE(mgr->DrawEnemyType(phase), c.kind);
    Frames(FramesFor(1));
    EXPECT_TRUE(flag());
    bool drawn = false;
    for (int i = 0; i < 500 && !drawn; ++i) drawn = mgr->DrawEnemyType(phase) == c.kind;
    EXPECT_TRUE(drawn);
  }
}

// Kinds without a template are drawn around: phase 0 with Wolf missing gives Souls and Skeletons
// 4 : 1; with nothing built a whole run passes without a spawn; a list whose only built kind is a
// blocked boss gives nothing instead of drawing for ever.
TEST_F(EnemyCreateMgrWaveTest, UnbuiltKindsAreSkipped) {
  std::vector<vt::Scene::Template> some(9);
  some[static_cast<size_t>(K::Soul)] = FakeTemplate(K::Soul);
  some[static_cast<size_t>(K::Skeleton)] = FakeTemplate(K::Skeleton);
  some[static_cast<size_t>(K::Human)] = FakeTemplate(K::Human);
  Boot(some);
  EXPECT_EQ(mgr->GetEnemyPool(K::Wolf), nullptr);
  std::map<E_EnemyType, int> seen;
  constexpr int kDraws = 10000;
  for (int i = 0; i < kDraws; ++i) ++seen[mgr->DrawEnemyType(EnemyCreateMgr::s_enemyCreatePhases[0])];
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_NEAR(100.0 * seen[K::Soul] / kDraws, 80.0, 1.5);
  EXPECT_NEAR(100.0 * seen[K::Skeleton] / kDraws, 20.0, 1.5);

  Frames(FramesFor(40));
  EXPECT_EQ(mgr->ActiveEnemys.size(), 5u);
  for (auto& ref : mgr->ActiveEnemys) EXPECT_NE(ref->EnemyType(), K::Wolf);

  const EnemyCreatePhase onlyBosses{0, {K::Human, K::Minoraur, K::Wolf}, 5, 1, 1, 1};
  mgr->ResetEnemyAndThird();
  EXPECT_EQ(mgr->DrawEnemyType(onlyBosses), K::Human);
  ASSERT_NE(Living(K::Human), nullptr);
  EXPECT_EQ(mgr->DrawEnemyType(onlyBosses), K::None);
}

TEST_F(EnemyCreateMgrWaveTest, NothingBuiltSpawnsNothing) {
  Boot(std::vector<vt::Scene::Template>(9));
  SetKills(300);
  Frames(FramesFor(60));
  EXPECT_EQ(mgr->CurPhase(), 7);
  EXPECT_TRUE(mgr->ActiveEnemys.empty());
  EXPECT_EQ(mgr->CreateEnemyGo(static_cast<int>(K::Soul)), nullptr);
}

// Waves stop outside the Run state.
TEST_F(EnemyCreateMgrWaveTest, NoWavesWhileNotRunning) {
  Boot();
  GameStateMgr::Instance()->PauseGame();
  Frames(FramesFor(30));
  EXPECT_TRUE(mgr->ActiveEnemys.empty());
  EXPECT_EQ(mgr->CurEnemyCreatePhase(), nullptr);
  GameStateMgr::Instance()->UnPauseGame();
  Frames(FramesFor(3));
  EXPECT_EQ(mgr->ActiveEnemys.size(), 1u);
}

// The boss rules read each kind's registration, not a list of names: a kind registered as a boss
// with its own cooldown obeys the cap, comes one at a time and stays away for that cooldown; the
// same kind registered as an ordinary enemy is drawn with no such rule.
TEST_F(EnemyCreateMgrWaveTest, BossRulesFollowTheKindsRegistration) {
  struct Case {
    const char* name;
    bool boss;
    float cooldown;
    int cap;
    int alive;            // of the kind, already in the arena
    float sinceDeath;     // < 0: none of it has died
    bool drawn;
  } cases[] = {
      {"a boss, room for one", true, 4, 1, 0, -1, true},
      {"a boss, the cap reached", true, 4, 1, 1, -1, false},
      {"a boss, one alive, room for two", true, 4, 2, 1, -1, false},
      {"a boss, cap 0", true, 4, 0, 0, -1, false},
      {"a boss, 2 s after a death", true, 4, 1, 0, 2, false},
      {"a boss, 5 s after a death", true, 4, 1, 0, 5, true},
      {"an ordinary kind, one alive, no cap", false, 0, 0, 1, -1, true},
      {"an ordinary kind, just after a death", false, 0, 0, 0, 0.5f, true},
  };
  const CharacterKind original = *KindOf(K::Wolf);
  // Waves that send nothing by themselves: only the enemies placed here are in the arena.
  static const std::vector<EnemyCreatePhase> quiet = {{0, {}, 20, 1000, 0, 0}};
  Boot();
  mgr->phases = &quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharacterKind changed = original;
    changed.boss = c.boss;
    changed.bossCooldown = c.cooldown;
    CharacterKinds::Unregister(original.name);
    std::string error;
    ASSERT_TRUE(CharacterKinds::Register(changed, error)) << error;
    mgr->ResetEnemyAndThird();
    ReachPhase(0, 0);
    const EnemyCreatePhase phase{0, {K::Wolf, K::Soul}, 20, 1000, c.cap, 0};
    if (c.sinceDeath >= 0) {
      FakeEnemy* e = Living(K::Wolf);
      ASSERT_NE(e, nullptr);
      e->FinishDeath();
      Frames(FramesFor(c.sinceDeath));
    }
    for (int i = 0; i < c.alive; ++i) ASSERT_NE(Living(K::Wolf), nullptr);
    bool drawn = false;
    for (int i = 0; i < 400 && !drawn; ++i) drawn = mgr->DrawEnemyType(phase) == K::Wolf;
    EXPECT_EQ(drawn, c.drawn);
    mgr->ResetEnemyAndThird();
    CharacterKinds::Unregister(original.name);
    ASSERT_TRUE(CharacterKinds::Register(original, error)) << error;
  }
}
