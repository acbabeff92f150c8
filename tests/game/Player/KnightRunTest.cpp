// What the run makes of the knight: the knight only raises its feats and its fall; the run scores a
// kill once (the kind's score and one kill) and hands the kind's worth of power back to the knight,
// the HUD goes when the knight falls, the revive is offered once the fall has played out, and a new
// run starts without the tint of the last fall.
#include "tests/game/Enemies/EnemyFixture.h"

#include "game/Effects/MaskEffect.h"
#include "game/GameFlow/EnemyCreateMgr.h"
#include "game/GameFlow/GameManager.h"
#include "game/UI/DialogPanel.h"
#include "game/UI/GamePanel.h"
#include "game/UI/UIManager.h"

class KnightRunTest : public EnemyFixture {};

TEST_F(KnightRunTest, ASwordKillIsScoredOnceAndFillsTheKnightsPowerByTheKindsWorth) {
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

TEST_F(KnightRunTest, TheFallHidesTheHudAndItsEndOffersTheReviveOnce) {
  UIManager* ui = UIManager::Instance();
  ASSERT_TRUE(ui->GetPanelActiveState<GamePanel>());
  bool dead = false;
  knight->Hurt(dead, 1e6f, false);
  ASSERT_TRUE(dead);
  EXPECT_TRUE(Events("adOrEndGame").empty());  // the fall has only begun
  ASSERT_GE(Until([&] { return !Events("adOrEndGame").empty(); }, 300), 0);
  EXPECT_FALSE(ui->GetPanelActiveState<GamePanel>());
  EXPECT_TRUE(ui->GetPanelActiveState<DialogPanel>());
  Frames(120);
  EXPECT_EQ(Events("adOrEndGame").size(), 1u);
}

TEST_F(KnightRunTest, ARestartClearsTheTintOfTheLastFall) {
  auto* mask = game->GetScene().FindObjectOfType<MaskEffect>(true);
  ASSERT_NE(mask, nullptr);
  bool dead = false;
  knight->Hurt(dead, 1e6f, false);
  ASSERT_TRUE(dead);
  Frames(1);
  ASSERT_TRUE(mask->gameObject().activeSelf());
  EXPECT_EQ(mask->CurrentColor().r, MaskEffect::s_deadColor.r);
  GameManager::Instance()->ResetGame();
  EXPECT_FALSE(mask->gameObject().activeSelf());
}
