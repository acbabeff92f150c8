// What a kill by the knight is worth: the knight only raises it; the run scores it once (the kind's
// score and one kill) and hands the kind's worth of power back to the knight.
#include "tests/game/Enemies/EnemyFixture.h"

#include "game/GameFlow/EnemyCreateMgr.h"
#include "game/GameFlow/GameManager.h"

class KnightKillTest : public EnemyFixture {};

TEST_F(KnightKillTest, ASwordKillIsScoredOnceAndFillsTheKnightsPowerByTheKindsWorth) {
  auto* foe = Build(E_EnemyType::Skeleton, knight->Position().x + 1.6f, -1);
  ASSERT_NE(foe, nullptr);
  Frames(1);
  foe->AddMaxHp(1 - foe->RunTimeBasicData.maxHp);  // the first blow fells it
  GameManager* gm = GameManager::Instance();
  const int score = gm->CurScore(), kills = gm->CurKills();
  const float power = knight->CurPower();
  ASSERT_GE(Until([&] {
              Do("press", "attack");
              return foe->IsDead();
            }, 120), 0);
  Frames(30);  // the death plays on; nothing more is credited

  const auto [worthScore, worthPower] = EnemyCreateMgr::EnemyScoreDic().at(E_EnemyType::Skeleton);
  EXPECT_EQ(Events("kill", "enemy", "Skeleton").size(), 1u);
  EXPECT_EQ(gm->CurScore() - score, worthScore);
  EXPECT_EQ(gm->CurKills() - kills, 1);
  EXPECT_FLOAT_EQ(knight->CurPower() - power, static_cast<float>(worthPower));
}
