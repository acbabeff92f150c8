// The treasure creatures: the pickup draw (weights, never a kind twice, never stuck on a list
// with too little in it), the run across the arena and off the far edge, the bobbing flight, and
// the dissolve that follows their death.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Character/CharacterKind.h"
#include "game/Effects/DisappearEffect.h"
#include "game/Enemies/Third_Chik.h"
#include "game/Enemies/Third_Dragon.h"
#include "game/GameFlow/EnemyCreateMgr.h"
#include "content/Prefabs.h"
#include "tests/game/Enemies/EnemyFixture.h"

namespace {

// A creature on a bare object, its drop draw within reach.
template <class T>
class DrawProbe : public T {
 public:
  using T::CreateProp;
};

// A drop list of kinds with the given weights; every pickup made is remembered by its index.
std::vector<ThirdPropTemplate> Weighted(const std::vector<int>& weights, std::vector<int>& made) {
  std::vector<ThirdPropTemplate> out;
  for (size_t i = 0; i < weights.size(); ++i) {
    ThirdPropTemplate t;
    t.name = "Prop" + std::to_string(i);
    t.Probability = weights[i];
    t.create = [&made, i](vt::Scene&, vt::Vec3) -> vt::GameObject* {
      made.push_back(static_cast<int>(i));
      return nullptr;
    };
    out.push_back(t);
  }
  return out;
}

struct DrawRow {
  const char* name;
  bool dragon;
  std::vector<int> weights;
  int draws;           // CreateProp calls
  size_t expectMade;   // pickups made in all
};
void PrintTo(const DrawRow& r, std::ostream* os) { *os << r.name; }

class CreatureDrawTest : public ::testing::TestWithParam<DrawRow> {
 protected:
  void SetUp() override { scene.MakeCurrent(); }
  vt::Scene scene;
};

}  // namespace

// Each draw makes a kind not made before; the count stops at the kind's carry, and a list with
// fewer usable kinds than that empties the creature instead of drawing for ever.
TEST_P(CreatureDrawTest, DrawsOnlyAmongKindsNotDroppedYet) {
  const DrawRow& row = GetParam();
  std::vector<int> made;
  vt::GameObject* go = scene.CreateGameObject("Creature");
  ThirdCharacterBase* c = row.dragon ? static_cast<ThirdCharacterBase*>(go->AddComponent<DrawProbe<Third_Dragon>>())
                                     : static_cast<ThirdCharacterBase*>(go->AddComponent<DrawProbe<Third_Chik>>());
  c->m_propList = Weighted(row.weights, made);
  for (int seed = 0; seed < 50; ++seed) {
    vt::Random::Seed(static_cast<uint32_t>(seed));
    made.clear();
    c->InitData();
    for (int i = 0; i < row.draws; ++i) {
      if (row.dragon) static_cast<DrawProbe<Third_Dragon>*>(c)->CreateProp();
      else static_cast<DrawProbe<Third_Chik>*>(c)->CreateProp();
    }
    ASSERT_EQ(made.size(), row.expectMade) << "seed " << seed;
    EXPECT_EQ(std::set<int>(made.begin(), made.end()).size(), made.size()) << "a kind dropped twice";
    for (int m : made) EXPECT_GT(row.weights[static_cast<size_t>(m)], 0) << "a kind of weight 0 dropped";
    EXPECT_EQ(c->CurCreatePropCount(), static_cast<int>(made.size()));
    EXPECT_TRUE(c->IsCreatePropOver());
    EXPECT_EQ(c->PropsLeft(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, CreatureDrawTest,
                         ::testing::Values(DrawRow{"chick_five_kinds", false, {1, 1, 1, 1, 2}, 3, 1},
                                           DrawRow{"dragon_five_kinds", true, {1, 1, 1, 1, 2}, 3, 2},
                                           DrawRow{"dragon_one_heavy_kind", true, {3}, 3, 1},
                                           DrawRow{"dragon_one_usable_of_two", true, {0, 1}, 4, 1},
                                           DrawRow{"dragon_nothing_to_carry", true, {}, 2, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

// A kind of weight 2 beside one of weight 1 comes first twice as often.
TEST_F(CreatureDrawTest, HeavierKindsComeMoreOften) {
  std::vector<int> made;
  auto* c = scene.CreateGameObject("Creature")->AddComponent<DrawProbe<Third_Chik>>();
  c->m_propList = Weighted({1, 2}, made);
  vt::Random::Seed(7);
  constexpr int kRuns = 6000;
  for (int i = 0; i < kRuns; ++i) {
    c->InitData();
    c->CreateProp();
  }
  const auto heavy = std::count(made.begin(), made.end(), 1);
  EXPECT_NEAR(static_cast<double>(heavy) / kRuns, 2.0 / 3.0, 0.03);
}

namespace {
class CreatureRunTest : public EnemyFixture {
 protected:
  ThirdCharacterBase* Creature(const char* kind, float x) {
    const CharacterKind* k = CharacterKinds::Find(kind);
    EXPECT_TRUE(k && k->Built());
    std::string error;
    vt::GameObject* go = k->build(game->GetScene(), *k, error);
    EXPECT_NE(go, nullptr) << error;
    go->transform().SetPosition({x, go->transform().position().y, 0});
    auto* c = go->GetComponent<ThirdCharacterBase>();
    c->DeadAction = [this](ThirdCharacterBase* dead) { deadActions.push_back(dead->gameObject().name()); };
    return c;
  }
  std::vector<std::string> deadActions;
};
}  // namespace

// Wherever it comes in, a creature heads for the knight, passes it without a blow and dies past
// its far edge: its death hands it to the spawner once and leaves a dissolve in its place.
TEST_F(CreatureRunTest, RunsPastTheKnightAndDissolvesBeyondTheFarEdge) {
  struct Row {
    const char* kind;
    float x;
    int facing;
    float edge;
    const char* dissolve;  // which property burns
  };
  const Row rows[] = {{"Chick", -30, 1, 44.5f, "_DissolveAmount"}, {"Chick", 30, -1, 44.5f, "_DissolveAmount"},
                      {"Dragon", -30, 1, 42.5f, "_VerticalDissolve"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.kind) + (row.facing > 0 ? " from the left" : " from the right"));
    deadActions.clear();
    const float hp = knight->CurHP();
    ThirdCharacterBase* c = Creature(row.kind, row.x);
    vt::ObjectRef<ThirdCharacterBase> ref(c);
    Frames(2);
    ASSERT_TRUE(ref);
    EXPECT_EQ(c->FacingDir(), row.facing);
    EXPECT_EQ(c->CurrentStateId(), E_CharacterState::RUN);
    float lastX = c->Position().x;
    const int took = Until([&] {
      if (!ref) return true;
      lastX = ref->Position().x;
      return false;
    }, 60 * 12);
    ASSERT_GE(took, 0) << "still running at " << lastX;
    EXPECT_GE(lastX * static_cast<float>(row.facing), row.edge - 0.5f);
    EXPECT_EQ(deadActions, std::vector<std::string>{row.kind});
    EXPECT_EQ(knight->CurHP(), hp) << "a creature never attacks";
    DisappearEffect* fx = game->GetScene().FindObjectOfType<DisappearEffect>();
    ASSERT_NE(fx, nullptr);
    EXPECT_NEAR(fx->transform().position().x, lastX, 0.6f);
    EXPECT_FLOAT_EQ(fx->transform().localScale().x, static_cast<float>(row.facing));
    Frames(30);
    EXPECT_GT(fx->gameObject().GetComponent<vt::SpriteRenderer>()->GetFloat(row.dissolve), 0.2f);
    vt::ObjectRef<DisappearEffect> fxRef(fx);
    Frames(90);
    EXPECT_FALSE(fxRef) << "the dissolve removes itself";
  }
}

// The dragon flies: it bobs about two units either side of the height it came in at.
TEST_F(CreatureRunTest, TheDragonBobsAsItFlies) {
  ThirdCharacterBase* c = Creature("Dragon", -38);
  Frames(1);
  const float y0 = c->Position().y;
  float lo = y0, hi = y0;
  for (int i = 0; i < 200; ++i) {
    Frames(1);
    lo = std::min(lo, c->Position().y);
    hi = std::max(hi, c->Position().y);
  }
  EXPECT_NEAR(hi - y0, 2, 0.2f);
  EXPECT_NEAR(y0 - lo, 2, 0.2f);
}

// The arena's spawner releases our creatures: off screen at the height their art stands at,
// living until they leave, then gone from its list through their own death.
TEST_F(CreatureRunTest, TheSpawnerReleasesThemAndForgetsThemWhenTheyLeave) {
  EnemyCreateMgr* mgr = EnemyCreateMgr::Instance();
  ASSERT_EQ(mgr->thirdPrefabs.size(), 2u);
  std::set<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    vt::GameObject* go = mgr->CreateThird();
    ASSERT_NE(go, nullptr);
    auto* c = go->GetComponent<ThirdCharacterBase>();
    ASSERT_NE(c, nullptr);
    seen.insert(go->name());
    const float expectY = c->ThirdType() == E_ThirdType::Chick ? Prefabs::kGroundY : Prefabs::kGroundY + 2.6f;
    EXPECT_NEAR(go->transform().position().y, expectY, 1e-4) << go->name();
    const float w = mgr->ScreenHalfWidth(), k = knight->Position().x;
    EXPECT_TRUE(go->transform().position().x < k - w || go->transform().position().x > k + w);
    EXPECT_TRUE(static_cast<bool>(c->DeadAction));
    EXPECT_EQ(mgr->ActiveThirds.size(), 1u);
    vt::ObjectRef<vt::GameObject> ref(go);
    ASSERT_GE(Until([&] { return !ref; }, 60 * 15), 0);
    EXPECT_TRUE(mgr->ActiveThirds.empty());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"Chick", "Dragon"}));
}
