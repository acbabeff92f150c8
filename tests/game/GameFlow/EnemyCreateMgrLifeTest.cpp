// An enemy's way through the spawner: its pool, its placement, its death hand-off, the kill-all
// and the reset; the creature roll after a death; where spawns may land.
#include <cmath>
#include <map>
#include <vector>

#include "tests/game/GameFlow/EnemyCreateMgrFixture.h"

namespace {
using K = E_EnemyType;

class EnemyCreateMgrLifeTest : public EnemyCreateMgrFixture {
 protected:
  // A neutral creature stand-in: a bare object.
  static vt::Scene::Template FakeThird(const char* name) {
    return [name](vt::Scene& s) { return s.CreateGameObject(name); };
  }
};
}  // namespace

// One pool per kind under the manager, sized by the table; a second InitPool adds nothing.
TEST_F(EnemyCreateMgrLifeTest, PoolsPerKindWithTableSizes) {
  struct Row {
    E_EnemyType kind;
    const char* name;
    int maxSize, preload;
  };
  const Row rows[] = {{K::Soul, "Soul_EnemyPool", 3, 1},         {K::Wolf, "Wolf_EnemyPool", 3, 1},
                      {K::Skeleton, "Skeleton_EnemyPool", 4, 1}, {K::Magican, "Magican_EnemyPool", 2, 1},
                      {K::LightningMage, "LightningMage_EnemyPool", 2, 1}, {K::Eye, "Eye_EnemyPool", 3, 1},
                      {K::Hat, "Hat_EnemyPool", 2, 1},           {K::Human, "Human_EnemyPool", 1, 0},
                      {K::Minoraur, "Minoraur_EnemyPool", 1, 0}};
  Boot();
  const size_t children = mgr->gameObject().children().size();
  EXPECT_EQ(children, std::size(rows));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EnemyPool* pool = mgr->GetEnemyPool(r.kind);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->gameObject().name(), r.name);
    EXPECT_EQ(pool->gameObject().parent(), &mgr->gameObject());
    EXPECT_EQ(pool->MaxSize(), r.maxSize);
    EXPECT_EQ(pool->TotalCount(), r.preload);
    EXPECT_EQ(pool->InactiveCount(), r.preload);
  }
  mgr->InitPool();
  EXPECT_EQ(mgr->gameObject().children().size(), children);
}

// A spawned enemy is placed at its kind's height, active and started; its death runs the given
// callback, then returns it to its pool. A reused instance keeps no callback of its last life.
TEST_F(EnemyCreateMgrLifeTest, CreateEnemyGoPlacesStartsAndHandsBackOnDeath) {
  Boot();
  mgr->spawnHeights[K::Skeleton] = -1.25f;
  EnemyPool* pool = mgr->GetEnemyPool(K::Skeleton);
  std::vector<EnemyCharacterBase*> before;
  auto* e = static_cast<FakeEnemy*>(mgr->CreateEnemyGo(static_cast<int>(K::Skeleton), [&](EnemyCharacterBase* d) {
    before.push_back(d);
    EXPECT_EQ(mgr->ActiveEnemys.size(), 1u) << "callback runs before the removal";
  }));
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->gameObject().activeInHierarchy());
  EXPECT_EQ(e->starts, 2);  // once by its first initialisation in the pool, once for this life
  EXPECT_FLOAT_EQ(e->transform().position().y, -1.25f);
  EXPECT_FLOAT_EQ(e->transform().rotation(), 0);
  EXPECT_TRUE(mgr->ActiveEnemys.empty()) << "the caller adds it";
  mgr->AddToActiveEnemy(e);
  mgr->AddToActiveEnemy(e);
  EXPECT_EQ(mgr->ActiveEnemys.size(), 1u);

  e->FinishDeath();
  EXPECT_EQ(before, std::vector<EnemyCharacterBase*>{e});
  EXPECT_TRUE(mgr->ActiveEnemys.empty());
  EXPECT_FALSE(e->gameObject().activeSelf());
  EXPECT_EQ(pool->ActiveCount(), 0);

  auto* again = static_cast<FakeEnemy*>(mgr->CreateEnemyGo(static_cast<int>(K::Skeleton)));
  ASSERT_EQ(again, e);
  mgr->AddToActiveEnemy(again);
  again->FinishDeath();
  EXPECT_EQ(before.size(), 1u);
  EXPECT_TRUE(mgr->ActiveEnemys.empty());
}

// An enemy that dies without being on the list is left alone: no boss cooldown, no pool return.
TEST_F(EnemyCreateMgrLifeTest, DeathOfAnUnlistedEnemyChangesNothing) {
  Boot();
  EnemyCharacterBase* human = mgr->CreateEnemyGo(static_cast<int>(K::Human));
  ASSERT_NE(human, nullptr);
  human->FinishDeath();
  EXPECT_FALSE(human->DeadAction);
  EXPECT_TRUE(mgr->Boss_HumanCreateFlg());
  EXPECT_EQ(mgr->GetEnemyPool(K::Human)->ActiveCount(), 1);
  EXPECT_EQ(mgr->ThirdCreateCount(), 0);
  mgr->RemoveFormActiveEnemy(nullptr);
}

// The kill-all kills from the last spawned to the first; they stay listed until their deaths end.
TEST_F(EnemyCreateMgrLifeTest, KillActiveEnemyKillsLastToFirst) {
  Boot();
  std::vector<FakeEnemy*> alive = {Living(K::Soul), Living(K::Wolf), Living(K::Hat), Living(K::Minoraur)};
  mgr->KillActiveEnemy();
  EXPECT_EQ(FakeEnemy::deadOrder, (std::vector<FakeEnemy*>{alive[3], alive[2], alive[1], alive[0]}));
  for (FakeEnemy* e : alive) EXPECT_TRUE(e->IsDead());
  EXPECT_EQ(mgr->ActiveEnemys.size(), alive.size());
}

// A reset hands every living enemy back (the last first, so the first spawned is the next out),
// destroys the creatures, and starts a new run: phase 0 raised, no phase yet, delay again.
TEST_F(EnemyCreateMgrLifeTest, ResetReturnsEnemiesClearsCreaturesAndRestartsTheRun) {
  Boot();
  mgr->thirdPrefabs = {FakeThird("Chick")};
  SetKills(40);
  Frames(FramesFor(3) + 3);
  ASSERT_EQ(mgr->CurPhase(), 2);
  FinishAll();
  FakeEnemy* first = Living(K::Soul);
  FakeEnemy* second = Living(K::Soul);
  ASSERT_NE(first, second);
  FakeEnemy* human = Living(K::Human);
  human->FinishDeath();
  ASSERT_FALSE(mgr->Boss_HumanCreateFlg());
  vt::GameObject* creature = mgr->CreateThird();
  ASSERT_NE(creature, nullptr);
  phaseEvents.clear();

  mgr->ResetEnemyAndThird();
  EXPECT_TRUE(mgr->ActiveEnemys.empty());
  EXPECT_TRUE(mgr->ActiveThirds.empty());
  for (E_EnemyType k : {K::Soul, K::Human}) EXPECT_EQ(mgr->GetEnemyPool(k)->ActiveCount(), 0) << ToString(k);
  EXPECT_EQ(phaseEvents, std::vector<int>{0});
  EXPECT_EQ(mgr->CurPhase(), 0);
  EXPECT_EQ(mgr->CurEnemyCreatePhase(), nullptr);
  EXPECT_TRUE(mgr->Boss_HumanCreateFlg());
  EXPECT_EQ(mgr->ThirdCreateCount(), 0);
  vt::ObjectRef<vt::GameObject> gone(creature);
  Frames(1);
  EXPECT_FALSE(gone);

  EXPECT_EQ(mgr->CreateEnemyGo(static_cast<int>(K::Soul)), first);
  mgr->ResetEnemyAndThird();
  Frames(FramesFor(3) - 1);
  EXPECT_TRUE(mgr->ActiveEnemys.empty());
  Frames(1);
  EXPECT_EQ(mgr->ActiveEnemys.size(), 1u);
}

// The creature roll per death: 2 in 100 after a normal enemy, 20 in 100 after a boss. 20 000
// single-death runs per kind; the share within the stated points of the chance.
TEST_F(EnemyCreateMgrLifeTest, CreatureRollChanceByKind) {
  struct Row {
    E_EnemyType kind;
    double percent, tolerance;
  };
  const Row rows[] = {{K::Soul, 2, 0.4}, {K::Skeleton, 2, 0.4}, {K::Human, 20, 1.2}, {K::Minoraur, 20, 1.2}};
  Boot();
  mgr->thirdPrefabs = {FakeThird("Chick")};
  for (const Row& r : rows) {
    SCOPED_TRACE(ToString(r.kind));
    constexpr int kRuns = 20000;
    int rolled = 0;
    for (int i = 0; i < kRuns; ++i) {
      mgr->ResetEnemyAndThird();
      Living(r.kind)->FinishDeath();
      rolled += mgr->ThirdCreateCount();
    }
    EXPECT_NEAR(100.0 * rolled / kRuns, r.percent, r.tolerance);
  }
}

// However many bosses die, a run releases two creatures, each off screen at its kind's height.
// Without creature templates a roll that comes up is logged and releases nothing, and it does not
// use up the run's two: once creatures exist, the same run still gets both.
TEST_F(EnemyCreateMgrLifeTest, AtMostTwoCreaturesPerRunAndOnlyReleasedOnesCount) {
  EventLog::KeepInMemory(true);
  Camera(8);
  Boot();
  for (int i = 0; i < 200; ++i) Living(K::Human)->FinishDeath();
  EXPECT_EQ(mgr->ThirdCreateCount(), 0);
  const auto rolls = Events("thirdRoll");
  EXPECT_GT(rolls.size(), 2u);
  for (const auto& j : rolls) EXPECT_EQ(j.value("enemy", ""), "Human");
  EXPECT_TRUE(mgr->ActiveThirds.empty());

  EventLog::ClearMemory();
  mgr->thirdPrefabs = {FakeThird("Chick"), FakeThird("Dragon")};
  knight->transform().SetPosition({12, 0, 0});
  for (int i = 0; i < 200; ++i) Living(K::Minoraur)->FinishDeath();
  EXPECT_EQ(mgr->ThirdCreateCount(), 2);
  EXPECT_EQ(Events("thirdRoll").size(), 2u);
  EXPECT_EQ(Events("thirdSpawn").size(), 2u);
  ASSERT_EQ(mgr->ActiveThirds.size(), 2u);
  const float w = mgr->ScreenHalfWidth();
  for (auto& ref : mgr->ActiveThirds) {
    ASSERT_TRUE(ref);
    const vt::Vec3 p = ref->transform().position();
    EXPECT_FLOAT_EQ(p.y, ref->name() == std::string("Chick") ? -6.0f : -1.0f) << ref->name();
    EXPECT_TRUE(p.x < 12 - w || p.x > 12 + w) << p.x;
    EXPECT_LE(std::fabs(p.x), EnemyCreateMgr::MapHalfWidth);
  }
  mgr->RemoveFormActiveThird(mgr->ActiveThirds[0].Get());
  EXPECT_EQ(mgr->ActiveThirds.size(), 1u);
}

// A template that fails to make its creature (unusable art or data) is no released creature either.
TEST_F(EnemyCreateMgrLifeTest, ACreatureTemplateThatMakesNothingLeavesTheSlots) {
  EventLog::KeepInMemory(true);
  Camera(8);
  Boot();
  mgr->thirdPrefabs = {[](vt::Scene&) -> vt::GameObject* { return nullptr; }};
  for (int i = 0; i < 100; ++i) Living(K::Human)->FinishDeath();
  EXPECT_GT(Events("thirdRoll").size(), 2u);
  EXPECT_EQ(mgr->ThirdCreateCount(), 0);
  EXPECT_TRUE(mgr->ActiveThirds.empty());
  mgr->thirdPrefabs = {FakeThird("Chick")};
  for (int i = 0; i < 100; ++i) Living(K::Human)->FinishDeath();
  EXPECT_EQ(mgr->ThirdCreateCount(), 2);
  EXPECT_EQ(mgr->ActiveThirds.size(), 2u);
}

namespace {
struct PosRow {
  const char* name;
  float knightX;
  float cameraHalf;  // the window is this + 2 either side of the knight
  bool bothSides;    // free space on both sides of the window
};

void PrintTo(const PosRow& r, std::ostream* os) { *os << r.name; }

class EnemyCreateMgrPosTest : public EnemyCreateMgrFixture, public ::testing::WithParamInterface<PosRow> {};
}  // namespace

// Spawns never fall inside the closed window around the knight, stay in the arena, and are more
// than 1.0 apart from one to the next, also when only a narrow strip is left free.
TEST_P(EnemyCreateMgrPosTest, SpawnsOutsideTheWindowAndApart) {
  const PosRow& r = GetParam();
  Camera(r.cameraHalf);
  knight->transform().SetPosition({r.knightX, 0, 0});
  Boot();
  const float w = mgr->ScreenHalfWidth();
  ASSERT_NEAR(w, r.cameraHalf + 2, 1e-4);
  mgr->spawnHeights[K::Wolf] = -2.5f;
  float prev = 0;
  bool left = false, right = false;
  for (int i = 0; i < 2000; ++i) {
    const vt::Vec3 p = mgr->GetCreatePos(K::Wolf);
    ASSERT_TRUE(p.x < r.knightX - w || p.x > r.knightX + w) << p.x;
    ASSERT_LE(std::fabs(p.x), EnemyCreateMgr::MapHalfWidth);
    if (i > 0) {
      ASSERT_GT(std::fabs(p.x - prev), EnemyCreateMgr::c_enemyCreatePosSameOffset) << p.x << " after " << prev;
    }
    ASSERT_FLOAT_EQ(p.y, -2.5f);
    (p.x < r.knightX ? left : right) = true;
    prev = p.x;
  }
  if (r.bothSides) {
    EXPECT_TRUE(left && right);
  }
}

INSTANTIATE_TEST_SUITE_P(EnemyCreateMgrWindows, EnemyCreateMgrPosTest,
                         ::testing::Values(PosRow{"Centre", 0, 8, true}, PosRow{"Right", 25, 8, true},
                                           PosRow{"NearLeftEdge", -35, 8, false},
                                           PosRow{"StripOfThree", 20, 55, false}),
                         [](const ::testing::TestParamInfo<PosRow>& i) { return std::string(i.param.name); });

// When the window (or the window and the distance from the last spawn) leaves nothing free, the
// spawn goes to the arena edge farther from the knight instead of drawing for ever.
TEST_F(EnemyCreateMgrLifeTest, NoFreeRoomGivesTheFartherEdge) {
  struct Case {
    float knightX, cameraHalf, edge;
  };
  // 80 covers the whole arena; 57.5 leaves a strip of 0.5 at -40, gone after the first spawn in it.
  const Case cases[] = {{5, 80, -40}, {-5, 80, 40}, {20, 57.5f, -40}};
  Camera(1);
  Boot();
  auto* cam = scene.FindObjectOfType<vt::Camera>();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "knight " << c.knightX << " camera " << c.cameraHalf);
    cam->SetOrthographicSize(c.cameraHalf);
    knight->transform().SetPosition({c.knightX, 0, 0});
    mgr->InitData();
    const float first = mgr->GetCreatePos(K::Soul).x;
    EXPECT_LE(std::fabs(first - c.edge), 0.5f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mgr->GetCreatePos(K::Soul).x, c.edge);
  }
}
