// Where an enemy's blow throws the knight: along the attacker's facing, so always away from the
// attacker, from either side, for a swing and for a charge; and a swing stopped by the shield
// sends the attacker back the other way.
#include "EnemyFixture.h"

#include <algorithm>
#include <cmath>

class EnemyBlowTest : public EnemyFixture {
 protected:
  std::vector<nlohmann::json> HitsOnKnight() const { return Events("hit", "target", knight->gameObject().name()); }
  float KnightVx() const { return knight->GetMoveComponent()->GetXVelocity(); }
};

TEST_F(EnemyBlowTest, BlowThrowsTheKnightAwayFromTheAttacker) {
  struct Case {
    const char* name;
    E_EnemyType type;
    float dx;  // where the attacker starts, from the knight
  } cases[] = {
      {"skeleton swinging from the right", E_EnemyType::Skeleton, 2.4f},
      {"skeleton swinging from the left", E_EnemyType::Skeleton, -2.4f},
      {"wolf charging from the right", E_EnemyType::Wolf, 7},
      {"wolf charging from the left", E_EnemyType::Wolf, -7},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    const float away = c.dx > 0 ? -1.0f : 1.0f;  // the side of the knight away from the attacker
    auto* e = Build(c.type, knight->Position().x + c.dx, c.dx > 0 ? -1 : 1);
    ASSERT_NE(e, nullptr);
    ASSERT_GE(Until([&] { return !HitsOnKnight().empty(); }, 300), 0);
    ASSERT_TRUE(HitsOnKnight().front()["counted"].get<bool>());
    ASSERT_TRUE(knight->KnockBackFlg());
    EXPECT_GT(KnightVx() * away, 1) << "knight thrown at " << KnightVx();
    const float x0 = knight->Position().x;
    // The hit's bullet time freezes the push for a moment; by its end the knight has moved off.
    ASSERT_GE(Until([&] { return !knight->KnockBackFlg(); }, 300), 0);
    EXPECT_GT((knight->Position().x - x0) * away, 0.1f);
    TearDown();
  }
}

TEST_F(EnemyBlowTest, BlockedSwingSendsTheSkeletonBackFromTheShield) {
  for (int side : {1, -1}) {
    SetUp();
    SCOPED_TRACE(side > 0 ? "skeleton on the right" : "skeleton on the left");
    if (knight->FacingDir() != side) knight->GetMoveComponent()->Flip();
    Do("press", "shield");
    Frames(30);  // raised, the parry window long past: a plain block
    ASSERT_EQ(knight->CurCharacterActionState, E_CharacterActionState::Shield);
    auto* s = Build(E_EnemyType::Skeleton, knight->Position().x + 2.4f * static_cast<float>(side), -side);
    ASSERT_NE(s, nullptr);
    ASSERT_GE(Until([&] { return !HitsOnKnight().empty(); }, 300), 0);
    ASSERT_TRUE(HitsOnKnight().front()["blocked"].get<bool>());
    ASSERT_TRUE(s->KnockBackFlg());
    EXPECT_GT(s->GetMoveComponent()->GetXVelocity() * static_cast<float>(side), 0.5f);
    TearDown();
  }
}

// The shield absorbs all of a skeleton's blow, and the block still answers it in the same frame:
// the block, its sound on the knight, the spark at the shield and the shield's bullet time; the
// knight's health does not move and the hit is logged as blocked. The same while the knight is
// still protected after a wound: the guard met the blow, so it answers.
TEST_F(EnemyBlowTest, ABlockedBlowThatDoesNothingElseAnswersWithTheBlockInItsFrame) {
  struct Case {
    const char* name;
    int side;
    bool protectedFromHurt;
  } cases[] = {
      {"skeleton on the right", 1, false},
      {"skeleton on the left", -1, false},
      {"skeleton on the right, knight still protected after a wound", 1, true},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    if (knight->FacingDir() != c.side) knight->GetMoveComponent()->Flip();
    Do("press", "shield");
    Frames(30);
    ASSERT_EQ(knight->CurCharacterActionState, E_CharacterActionState::Shield);
    const float hp = knight->CurHP();
    auto* s = Build(E_EnemyType::Skeleton, knight->Position().x + 2.4f * static_cast<float>(c.side), -c.side);
    ASSERT_NE(s, nullptr);
    ASSERT_GE(Until([&] {
                if (c.protectedFromHurt) knight->BeAttackOver();  // the protection of a wound, kept up
                return !HitsOnKnight().empty();
              }, 300),
              0);
    const auto hit = HitsOnKnight().front();
    ASSERT_TRUE(hit["blocked"].get<bool>());
    EXPECT_FALSE(hit["counted"].get<bool>());
    EXPECT_EQ(knight->CurHP(), hp) << "the blow takes no health";
    const auto frame = hit["frame"];
    auto inFrame = [&](const std::vector<nlohmann::json>& es) {
      return std::count_if(es.begin(), es.end(), [&](const auto& e) { return e["frame"] == frame; });
    };
    EXPECT_EQ(inFrame(Events("block", "who", knight->gameObject().name())), 1);
    EXPECT_EQ(inFrame(Events("sound", "name", "hitshield")), 1);
    EXPECT_EQ(Events("sound", "name", "hitshield").front().value("object", ""), knight->gameObject().name());
    EXPECT_GE(inFrame(Events("spark")), 1);
    EXPECT_GE(inFrame(Events("cameraShake", "source", knight->gameObject().name())), 1);
    EXPECT_GE(inFrame(Events("bulletTime")), 1);
    EXPECT_TRUE(Events("hurt", "target", knight->gameObject().name()).empty()) << "no hurt is reported for it";
    TearDown();
  }
}
