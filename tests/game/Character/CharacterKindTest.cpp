// Guards the promise that a new character kind is one folder of files plus one registration: the
// harness's names, the scene's templates, the pools and the wave draws all find it from that alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "content/ClipLibrary.h"
#include "content/EnemyPrefabs.h"
#include "content/GameRuntime.h"
#include "content/GameScene.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Assets.h"
#include "engine/core/Time.h"
#include "game/Systems/GameStateMgr.h"
#include "game/Character/CharacterKind.h"
#include "game/Character/KindBody.h"
#include "game/Enemies/Enemy_Normal_Monster_Skeleton.h"
#include "game/GameFlow/EnemyPool.h"
#include "game/Foundation/EventLog.h"
#include "game/GameFlow/EnemyCreateMgr.h"
#include "game/GameFlow/GameManager.h"

namespace {

// This value must differ from those of the kinds registered in the same group, since Register
// refuses a shared one. KindFilesCheckTest takes the next value, 43.
constexpr int kDummyType = 42;

// A kind the game does not have: a skeleton's body and moves under a type value of its own.
class DummyEnemy : public Enemy_Normal_Monster_Skeleton {
 public:
  // Must return the number DummyKind registers as its type, so that a spawned body and its
  // registration go by one value.
  E_EnemyType EnemyType() const override { return static_cast<E_EnemyType>(kDummyType); }
};

// Returns a fresh copy, so a caller can change it before registering, as KindFilesCheckTest does
// with name, type and data.
CharacterKind DummyKind() {
  CharacterKind k;
  k.name = "Dummy";
  k.type = kDummyType;
  // The stem of the kind's files under characters/: "fresh" leads to fresh.json and
  // fresh.anim.json further down, so the dummy shares the skeleton's.
  k.data = "skeleton";
  k.needs = {.attacks = 3, .shadows = 1, .effects = 2};
  k.sounds = {"enemy_damage", "hitshield"};
  k.build = EnemyPrefabs::Of<DummyEnemy>();
  // The default size comes first and may not exceed the second number; {3, 2, 0} is refused below
  // for that. The wave test's two living dummies fit within 3.
  k.pool = {1, 3, 1};
  k.score = 7;
  k.power = 1;
  return k;
}

class CharacterKindTest : public ::testing::Test {
 protected:
  // Registers before a test body calls Start, so the kind is already known when the runtime is
  // built.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(CharacterKinds::Register(DummyKind(), error)) << error;
  }
  // Undoes the setup backwards: the game goes first, then the wave manager, and last the kind they
  // used. The registry outlives a test, so a "Dummy" left in it would make the next SetUp fail as
  // registered twice.
  void TearDown() override {
    EventLog::KeepInMemory(false);
    game.reset();
    EnemyCreateMgr::ResetInstance();
    CharacterKinds::Unregister("Dummy");
  }

  // Builds and starts a runtime on an empty data folder named after the running test, so nothing
  // saved by an earlier run or another test is read. Event memory is switched on after the start
  // has succeeded; TearDown switches it off.
  void Start(const std::string& scene, std::vector<std::pair<std::string, float>> spawns = {}) {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto dir = std::filesystem::path(VANTOREL_BINARY_DIR) / "test-tmp" / (std::string("CharacterKindTest.") + info->name());
    std::filesystem::remove_all(dir);
    RuntimeOptions o;
    o.scene = scene;
    o.dataDir = dir.string();
    o.spawns = std::move(spawns);
    game = std::make_unique<GameRuntime>(o);
    std::string error;
    ASSERT_TRUE(game->Start(error)) << error;
    EventLog::KeepInMemory(true);
  }
  // Steps the game by a fixed 1/60 s, so 60 frames are one second of game time whatever the
  // machine's speed.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) game->RunFrame(1.0f / 60);
  }
  // Counts in the state dump, not in the pool, which gives the wave test a second source to hold
  // against the pool's ActiveCount.
  int LivingDummies() const {
    int n = 0;
    const auto dump = game->DumpState();
    for (const auto& c : dump["characters"])
      if (c["name"] == "Dummy" && !c["dead"].get<bool>()) ++n;
    return n;
  }

  // Null until Start, so a test calls that before Frames or LivingDummies.
  std::unique_ptr<GameRuntime> game;
};

TEST_F(CharacterKindTest, ANewKindSpawnsByItsNameInTheTrainingGround) {
  // The pair is a kind's name and the x it is placed at.
  Start("training", {{"Dummy", 5.0f}});
  Frames(1);
  const auto dump = game->DumpState();
  bool found = false;
  for (const auto& c : dump["characters"]) {
    if (c["name"] != "Dummy") continue;
    found = true;
    // Half a unit of slack leaves room for what one frame may move it.
    EXPECT_NEAR(c["x"].get<float>(), 5.0f, 0.5f);
    EXPECT_EQ(c["facing"], -1) << "placed right of the knight, it faces the middle";
  }
  EXPECT_TRUE(found) << dump["characters"].dump();
  EXPECT_NE(CharacterKinds::BuiltNames().find("Dummy"), std::string::npos);
}

TEST_F(CharacterKindTest, ANewKindInAWaveTableComesFromItsOwnPool) {
  // One phase that draws only the new kind; two come at once (its awake count).
  static const std::vector<EnemyCreatePhase> table = {{0, {static_cast<E_EnemyType>(kDummyType)}, 5, 12, 0, 2}};
  Start("arena");
  // Set after Start, before any frame runs. The manager keeps a pointer to the table and is reset
  // only in TearDown, after the test body's locals are gone, so the table is static.
  EnemyCreateMgr::Instance()->phases = &table;
  // 240 frames make 4 s, which leaves one second after the delay for the phase to bring out its
  // two.
  Frames(60 * 4);  // the 3 s start delay, then the first phase

  EXPECT_EQ(LivingDummies(), 2);
  EnemyPool* pool = EnemyCreateMgr::Instance()->GetEnemyPool(static_cast<E_EnemyType>(kDummyType));
  // Fatal, because the next line goes through the pointer.
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->ActiveCount(), 2);
  const auto pools = game->DumpState()["pools"];
  // Has to come before the lookup below: indexing a const JSON object with a key it lacks is
  // undefined behaviour.
  ASSERT_TRUE(pools.contains("Dummy")) << pools.dump();
  EXPECT_EQ(pools["Dummy"]["active"], 2);
  int spawns = 0;
  // The memory holds one JSON object per line, so it is split by line and parsed piece by piece.
  std::istringstream events(EventLog::Memory());
  for (std::string line; std::getline(events, line);) {
    const auto e = nlohmann::json::parse(line);
    // The kind is tested first, so "enemy" is looked up only on spawn events; on a const object
    // the key must exist.
    if (e["kind"] == "spawn" && e["enemy"] == "Dummy") ++spawns;
  }
  EXPECT_EQ(spawns, 2);

  // Its kill scores what its registration says.
  const auto& score = EnemyCreateMgr::EnemyScoreDic();
  ASSERT_TRUE(score.count(static_cast<E_EnemyType>(kDummyType)));
  // Measured as a difference, so points already on the counter don't matter; 7 is the score set in
  // DummyKind.
  const int before = GameManager::Instance()->CurScore();
  GameManager::Instance()->AddKillEnemyScore(static_cast<E_EnemyType>(kDummyType));
  EXPECT_EQ(GameManager::Instance()->CurScore(), before + 7);
}

// Each case breaks one rule and must be refused with a message that names it; the end shows that
// the group is part of what makes a type value unique.
TEST(CharacterKindRegistry, RefusesAmbiguousOrUnusableRegistrations) {
  struct Case {
    const char* what;
    CharacterKind kind;
    const char* message;
  };
  // Leaves all other fields at their defaults. The type 77 is free, so a case that uses it can
  // fail only for its name or its pool.
  auto named = [](const char* name, int type) {
    CharacterKind k;
    k.name = name;
    k.type = type;
    return k;
  };
  CharacterKind badPool = named("Fresh", 77);
  // A default of 3 against a limit of 2.
  badPool.pool = {3, 2, 0};
  std::vector<Case> cases = {
      {"no name", named("", 77), "needs a name"},
      {"a taken name", named("Skeleton", 77), "registered twice"},
      {"a taken type value", named("Fresh", static_cast<int>(E_EnemyType::Skeleton)), "share the type value"},
      {"a pool smaller than its default", badPool, "pool sizes"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(CharacterKinds::Register(c.kind, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // Two of the refused cases carried this name, so finding nothing shows that a refusal leaves no
  // entry behind.
  EXPECT_EQ(CharacterKinds::Find("Fresh"), nullptr);
  // The same type value in another group is another kind.
  CharacterKind creature = named("FreshCreature", static_cast<int>(E_EnemyType::Skeleton));
  // The skeleton's value was refused a few lines up in the default group; here it passes.
  creature.group = E_KindGroup::Creature;
  std::string error;
  EXPECT_TRUE(CharacterKinds::Register(creature, error)) << error;
  // The registry is shared by the whole process, so the entry must not reach later tests.
  CharacterKinds::Unregister("FreshCreature");
}

TEST(CharacterKindRegistry, TheGamesKindsCarryTheirTables) {
  // Bosses, weights and cooldowns are what the wave rules read; kinds not built yet stay listed.
  struct Row {
    E_EnemyType type;
    bool boss;
    int weight;
    bool built;
  } rows[] = {{E_EnemyType::Soul, false, 1, true},     {E_EnemyType::Hat, false, 1, true},
              {E_EnemyType::Magican, false, 1, true},  {E_EnemyType::Human, true, 2, true},
              {E_EnemyType::Minoraur, true, 3, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(ToString(r.type));
    // Looks the kind up by type alone; a missing one ends the test here, before k is dereferenced.
    const CharacterKind* k = KindOf(r.type);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(IsBoss(r.type), r.boss);
    EXPECT_EQ(k->countWeight, r.weight);
    EXPECT_EQ(k->Built(), r.built);
  }
  // Compares the whole string, so the order counts too: a newly built kind has to be added here,
  // and a test that leaves a built kind registered would break this one.
  EXPECT_EQ(CharacterKinds::BuiltNames(),
            "Scarecrow, Soul, Wolf, Skeleton, Magican, LightningMage, Eye, Hat, Human, Minoraur, Chick, Dragon, ArmorProp, SwordProp, "
            "MedicineProp, ScoreProp, KillProp");
  EXPECT_FALSE(IsBoss(E_EnemyType::None));
}

// A kind registered only here, with files of its own in a scratch asset folder read before the
// game's: the start-up check finds it through the registry alone.
class KindFilesCheckTest : public ::testing::Test {
 protected:
  // Prepares everything except fresh.json, which each test writes itself, sound or broken. The
  // skeleton's two files serve as the sound originals.
  void SetUp() override {
    // Kept for TearDown, because the roots are global and other tests need the usual ones.
    m_roots = vt::Assets::Roots();
    m_dir = std::filesystem::path(VANTOREL_BINARY_DIR) / "test-tmp" /
            (std::string("KindFilesCheckTest.") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir / "characters");
    // The scratch folder comes first so that its files are found before the game's; the other two
    // supply all the rest of the scene's assets.
    vt::Assets::SetRoots({m_dir.string(), std::string(VANTOREL_BINARY_DIR) + "/assets", std::string(VANTOREL_SOURCE_DIR) + "/assets"});
    vt::Time::Reset();
    GameStateMgr::ResetInstance();
    CharacterKind k = DummyKind();
    k.name = "Fresh";
    // One above the dummy's, so the two never share a value.
    k.type = kDummyType + 1;
    k.data = "fresh";  // nothing else reads or caches these files
    std::string error;
    ASSERT_TRUE(CharacterKinds::Register(k, error)) << error;
    m_tuning = Read(std::filesystem::path(VANTOREL_SOURCE_DIR) / "assets/characters/skeleton.json");
    Write("fresh.anim.json", Read(std::filesystem::path(VANTOREL_SOURCE_DIR) / "assets/characters/skeleton.anim.json"));
  }
  void TearDown() override {
    CharacterKinds::Unregister("Fresh");
    ClipLibrary::Clear();  // the library keeps what it built from this folder
    vt::Assets::SetRoots(m_roots);
  }
  // Binary mode keeps the bytes as they are. A file that can't be opened gives an empty string,
  // which the search for maxHp then catches.
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before Build reads it. An existing file is replaced.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(m_dir / "characters" / name, std::ios::binary) << text;
  }
  // Builds the whole scene; false with the error it stopped on.
  bool Build(std::string& error) {
    vt::AudioDeviceOptions o;
    o.silent = true;
    // Declared before the scene, so it is destroyed after it. Both last for this call only, which
    // is why Build returns a bool and not the pointer.
    vt::AudioDevice audio(o);
    vt::Scene scene;
    GameSceneOptions opts;
    opts.boot = false;
    return BuildGameScene(scene, opts, error) != nullptr;
  }

  std::filesystem::path m_dir;
  std::vector<std::string> m_roots;
  // The skeleton's sound tuning text, from which the broken variants are made.
  std::string m_tuning;
};

TEST_F(KindFilesCheckTest, ABrokenFileOfAnyBuiltKindStopsTheSceneNamingFileFieldAndProblem) {
  std::string noMaxHp = m_tuning;
  // Must match the text in skeleton.json to the letter: when the skeleton's health is retuned,
  // change this too, or the assertion below stops the test.
  const std::string field = "\"maxHp\": 48,";
  ASSERT_NE(noMaxHp.find(field), std::string::npos);
  noMaxHp.erase(noMaxHp.find(field), field.size());
  std::string badBody = m_tuning;
  // If the key is not in the file, find gives npos and replace throws, so a renamed field also
  // shows up here.
  badBody.replace(badBody.find("\"hurtCenterY\""), std::string("\"hurtCenterY\"").size(), "\"hurtCentreY\"");
  struct Case {
    const char* what;
    const char* file;
    std::string text;
    std::vector<std::string> said;
  } cases[] = {
      {"no maxHp", "fresh.json", noMaxHp, {"Fresh: characters/fresh.json: basicData.maxHp: missing"}},
      {"cut short", "fresh.json", m_tuning.substr(0, m_tuning.size() / 2), {"characters/fresh.json: not valid JSON"}},
      {"a body field misspelt", "fresh.json", badBody, {"characters/fresh.json: body.hurtCenterY: missing"}},
      {"no file", "", "", {"characters/fresh.json: file not found"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case wrote; without it the "no file" case would read the misspelt
    // one.
    std::filesystem::remove(m_dir / "characters/fresh.json");
    // An empty file name means that nothing is written.
    if (*c.file) Write(c.file, c.text);
    std::string error;
    EXPECT_FALSE(Build(error));
    for (const std::string& piece : c.said) EXPECT_NE(error.find(piece), std::string::npos) << error;
  }

  // Sound files: the scene builds.
  Write("fresh.json", m_tuning);
  std::string error;
  EXPECT_TRUE(Build(error)) << error;
}

TEST_F(KindFilesCheckTest, ClipsThatDoNotBuildStopTheSceneToo) {
  Write("fresh.json", m_tuning);
  // Replaces the copy from SetUp with valid JSON whose idle state names an animation the atlas
  // lacks, so the failure comes from building the clips, not from parsing.
  Write("fresh.anim.json", R"({"atlas": "skeleton", "states": {"idle": "no_such_animation"}})");
  std::string error;
  EXPECT_FALSE(Build(error));
  EXPECT_NE(error.find("Fresh: characters/fresh.anim.json"), std::string::npos) << error;
}

TEST(KindBodyTest, ABadBodyNamesItsFileAndField) {
  const std::string good = R"({"body": {"size": [1, 2], "centerY": 1, "hurtSize": [1, 2], "hurtCenterY": 1, "feetY": 0}})";
  KindBody body;
  std::string error;
  ASSERT_TRUE(ParseKindBody(good, "characters/x.json", body, error)) << error;
  // Width 1 gives 0.5, and the reach adds 0.05.
  EXPECT_FLOAT_EQ(body.wallProbeX, 0.55f) << "half the width plus the probe's reach";
  // Not in the text, so this is the default.
  EXPECT_FLOAT_EQ(body.gravityScale, 3.0f);
  EXPECT_FALSE(body.HasContactAttack());
  // A round body's contact is a circle.
  const std::string round =
      R"({"body": {"size": [1, 1], "centerY": 0, "hurtSize": [1, 1], "hurtCenterY": 0, "feetY": -0.5, "contactRadius": 0.4,
          "contactCenter": [0, 0.1]}})";
  // Parses into the same body, which had no contact attack before.
  ASSERT_TRUE(ParseKindBody(round, "characters/x.json", body, error)) << error;
  EXPECT_TRUE(body.HasContactAttack());
  EXPECT_FLOAT_EQ(body.contactRadius, 0.4f);
  EXPECT_FLOAT_EQ(body.contactCenter.y, 0.1f);

  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({})", "body: missing"},
      {R"({"body": {"size": [1], "centerY": 1, "hurtSize": [1, 2], "hurtCenterY": 1, "feetY": 0}})", "body.size: must be [x, y]"},
      {R"({"body": {"size": [0, 2], "centerY": 1, "hurtSize": [1, 2], "hurtCenterY": 1, "feetY": 0}})", "body.size: a body needs"},
      {R"({"body": {"size": [1, 2], "centerY": 1, "hurtSize": [1, 2], "hurtCenterY": 1}})", "body.feetY: missing"},
      {R"({"body": {"size": [1, 2], "centerY": 1, "hurtSize": [1, 2], "hurtCenterY": 1, "feetY": 0, "gravityScale": -1}})",
       "body.gravityScale: must not be negative"},
      {R"({"body": {"size": [1, 2], "centerY": 1, "hurtSize": [1, 2], "hurtCenterY": 1, "feetY": 0, "contactSize": [1, 1]}})",
       "body.contactCenter: missing"},
      {R"({"body": {"size": [1, 2], "centerY": 1, "hurtSize": [1, 2], "hurtCenterY": 1, "feetY": 0, "contactRadius": 0,
           "contactCenter": [0, 0]}})", "body.contactRadius: a contact circle needs a radius above 0"},
      {R"({"body": {"size": [1, 2], "centerY": 1, "hurtSize": [1, 2], "hurtCenterY": 1, "feetY": 0, "contactRadius": 0.5,
           "contactSize": [1, 1], "contactCenter": [0, 0]}})", "body.contactRadius: a contact is a box"},
      {"{", "not valid JSON"},
  };
  // Most texts are the good body with one field dropped or spoilt, so the message can be tied to
  // that field. All of them must name the file as well.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(ParseKindBody(c.text, "characters/x.json", body, error));
    EXPECT_NE(error.find("characters/x.json: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
