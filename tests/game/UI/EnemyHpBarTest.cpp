// The health bar over an enemy: shown only with the setting on, a value fill that jumps and a
// trail that catches up, gone once a killing blow's trail has emptied.
#include "tests/game/UI/UiPanelFixture.h"

#include "game/UI/EnemyHpWorldUI.h"
#include "game/UI/WorldFillImage.h"

namespace {
using uitest::FakeKnight;

class EnemyHpBarTest : public uitest::UiPanelFixture {
 protected:
  void SetUp() override {
    UiPanelFixture::SetUp();
    enemyGo = scene.CreateGameObject("Enemy");
    enemy = enemyGo->AddComponent<FakeKnight>();
    vt::GameObject* barGo = scene.CreateGameObject("EnemyHpWorldUI", enemyGo);
    vt::GameObject* back = scene.CreateGameObject("Hp_Bg", barGo);
    trail = scene.CreateGameObject("img_hpEffect", back)->AddComponent<WorldFillImage>();
    value = scene.CreateGameObject("img_hpValue", back)->AddComponent<WorldFillImage>();
    bar = barGo->AddComponent<EnemyHpWorldUI>();
  }
  bool Shown() const { return bar->gameObject().activeSelf(); }

  vt::GameObject* enemyGo = nullptr;
  FakeKnight* enemy = nullptr;
  EnemyHpWorldUI* bar = nullptr;
  WorldFillImage* value = nullptr;
  WorldFillImage* trail = nullptr;
};
}  // namespace

TEST_F(EnemyHpBarTest, AHitJumpsTheValueAndTheTrailCatchesUpThenAKillHidesTheBar) {
  bar->Init();
  ASSERT_TRUE(Shown());
  enemy->OnUpdateHpEvent(60, 100);
  EXPECT_FLOAT_EQ(value->fillAmount(), 0.6f);
  EXPECT_FLOAT_EQ(trail->fillAmount(), 1.0f);
  Run(0.1f);
  EXPECT_NEAR(trail->fillAmount(), 0.8f, 0.05f);
  Run(0.15f);
  EXPECT_FLOAT_EQ(trail->fillAmount(), 0.6f);
  EXPECT_TRUE(Shown());

  enemy->OnUpdateHpEvent(0, 100);  // the killing blow
  EXPECT_FLOAT_EQ(value->fillAmount(), 0.0f);
  EXPECT_TRUE(Shown());  // until the trail has emptied
  Run(0.25f);
  EXPECT_FLOAT_EQ(trail->fillAmount(), 0.0f);
  EXPECT_FALSE(Shown());

  enemy->OnUpdateHpEvent(100, 100);  // the next life's health reset refills both at once
  EXPECT_FLOAT_EQ(value->fillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(trail->fillAmount(), 1.0f);
  EXPECT_TRUE(Shown());
}

TEST_F(EnemyHpBarTest, WithTheSettingOffNoBarShowsAndTurningItOnShowsOnlyTheLiving) {
  gm->SetIsOnEnemyHpUI(false);
  bar->Init();
  EXPECT_FALSE(Shown());
  enemy->OnUpdateHpEvent(50, 100);  // a hit on a hidden bar: both fills at once, still hidden
  EXPECT_FLOAT_EQ(value->fillAmount(), 0.5f);
  EXPECT_FLOAT_EQ(trail->fillAmount(), 0.5f);
  EXPECT_FALSE(Shown());

  gm->SetIsOnEnemyHpUI(true);
  EXPECT_TRUE(Shown());
  gm->SetIsOnEnemyHpUI(false);
  EXPECT_FALSE(Shown());
  enemy->Dead();
  gm->SetIsOnEnemyHpUI(true);
  EXPECT_FALSE(Shown()) << "a dead enemy's bar stays hidden";
}

TEST_F(EnemyHpBarTest, AMirroredEnemyStillFillsLeftToRightAndTheFinalDashHidesTheBar) {
  bar->Init();
  enemyGo->transform().SetLocalScale({-1, 1, 1});
  Frame();
  EXPECT_GT(bar->transform().lossyScale().x, 0);
  enemy->WallBeDead();
  EXPECT_FALSE(Shown());
}
