// The mages and their bolts against the knight: how a bolt meets a guard, a dash and another
// bolt, that no bolt outlives the run that fired it, the volley's two shots, and the lightning
// that a hit does not interrupt.
#include "EnemyFixture.h"

#include "game/Enemies/Enemy_Normal_Human_LightningMage.h"
#include "game/Enemies/Enemy_Normal_Human_Magican.h"
#include "game/Enemies/Magican_Bullet.h"
#include "game/GameFlow/GameManager.h"

class EnemyMageTest : public EnemyFixture {
 protected:
  std::vector<Magican_Bullet*> Bolts() {
    std::vector<Magican_Bullet*> out;
    game->GetScene().FindObjectsOfType(out);
    return out;
  }
  Enemy_Normal_Human_Magican* Magican(float dx = 8) {
    return Build<Enemy_Normal_Human_Magican>(E_EnemyType::Magican, knight->Position().x + dx, -1);
  }
  // A bolt of the magican's template, sent off by `shooter` along `dir` from `at`.
  Magican_Bullet* Fire(Enemy_Normal_Human_Magican* mage, CharacterBase* shooter, float dir, vt::Vec2 at) {
    vt::GameObject* go = game->GetScene().Instantiate(mage->BulletGo);
    auto* b = go ? go->GetComponent<Magican_Bullet>() : nullptr;
    if (b) b->Init(shooter, {dir, 0}, at);
    return b;
  }
};

TEST_F(EnemyMageTest, VolleyIsTwoBoltsFromTheMuzzleThenARest) {
  auto* mage = Magican();
  ASSERT_NE(mage, nullptr);
  ASSERT_GE(Until([&] { return Events("boltFired").size() == 2; }, 200), 0);
  for (const auto& e : Events("boltFired")) {
    EXPECT_EQ(e["side"], "HumanEnemy");
    EXPECT_NEAR(e["x"].get<double>(), mage->GetBulletPos().x, 1e-3);
    EXPECT_EQ(e["dir"], -1.0);
  }
  EXPECT_EQ(mage->GetBulletPos().x, mage->Position().x - 1.47f);  // the orb, ahead of the facing
  ASSERT_GE(Until([&] { return mage->CurrentStateId() != E_CharacterState::ATTACK_RANGE; }, 120), 0);
  EXPECT_EQ(mage->CurrentStateId(), E_CharacterState::IDLE);
  EXPECT_EQ(Events("boltFired").size(), 2u);
  EXPECT_EQ(Events("sound", "name", "enemy_normal_human_magican_bullet").size(), 2u);
}

TEST_F(EnemyMageTest, BlockedBoltStopsWithoutRecoilAndADashedOneFliesOn) {
  struct Case {
    const char* what;
    const char* verb;
    bool stopped, perfectDash;
  } cases[] = {{"held shield", "shield", true, false}, {"dash through", "dash", false, true}};
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.what);
    auto* mage = Magican();
    ASSERT_NE(mage, nullptr);
    Frames(1);
    if (std::string(c.verb) == "shield") {
      Do("press", "shield");
      Frames(30);  // held well past the parry window
    }
    Magican_Bullet* bolt = Fire(mage, mage, -1, {knight->Position().x + 2.5f, knight->Position().y + 0.1f});
    ASSERT_NE(bolt, nullptr);
    const float hp = knight->CurHP();
    const float mageX = mage->Position().x;
    if (std::string(c.verb) == "dash") Do("press", "dash");
    Frames(20);
    EXPECT_EQ(bolt->IsStop(), c.stopped);
    EXPECT_EQ(Events("perfectDash").size(), c.perfectDash ? 1u : 0u);
    EXPECT_EQ(knight->CurHP(), hp);  // the block takes the whole bolt; the dash is never touched
    EXPECT_TRUE(Events("boltReflected").empty());
    EXPECT_NEAR(mage->Position().x, mageX, 0.05f);  // the shooter never recoils from a blocked bolt
    TearDown();
  }
}

TEST_F(EnemyMageTest, ReflectedBoltMeetingAnEnemyBoltStopsBoth) {
  auto* mage = Magican(12);
  ASSERT_NE(mage, nullptr);
  Frames(1);
  const float y = knight->Position().y + 0.1f;
  Magican_Bullet* mine = Fire(mage, knight, 1, {knight->Position().x + 2, y});
  Magican_Bullet* theirs = Fire(mage, mage, -1, {knight->Position().x + 8, y});
  ASSERT_TRUE(mine && theirs);
  EXPECT_EQ(mine->CurGroup(), E_Gruop::Player);
  EXPECT_EQ(mine->CurAtk(), 2 * knight->RunTimeBasicData.attack);
  ASSERT_GE(Until([&] { return mine->IsStop() || theirs->IsStop(); }, 30), 0);
  EXPECT_TRUE(mine->IsStop());
  EXPECT_TRUE(theirs->IsStop());
  // Both burst, then remove themselves.
  ASSERT_GE(Until([&] { return Bolts().empty(); }, 60), 0);
}

TEST_F(EnemyMageTest, NoBoltOutlivesTheRunThatFiredIt) {
  // Leaving or restarting the run clears its world; a new run's start clears it again.
  for (bool restart : {false, true}) {
    SetUp();
    SCOPED_TRACE(restart ? "start or restart" : "world cleared");
    auto* mage = Magican();
    ASSERT_NE(mage, nullptr);
    Frames(1);
    ASSERT_NE(Fire(mage, mage, -1, {knight->Position().x + 30, knight->Position().y}), nullptr);
    ASSERT_NE(Fire(mage, knight, 1, {knight->Position().x - 30, knight->Position().y}), nullptr);
    Frames(1);
    ASSERT_EQ(Bolts().size(), 2u);
    GameManager* gm = GameManager::Instance();
    if (restart) gm->ResetGame();
    else gm->PrepareGame();
    Frames(1);
    EXPECT_TRUE(Bolts().empty());
    TearDown();
  }
}

TEST_F(EnemyMageTest, HitsDoNotInterruptTheLightningButHurtAndItWaitsEightSecondsToCastAgain) {
  auto* lm = Build<Enemy_Normal_Human_LightningMage>(E_EnemyType::LightningMage, knight->Position().x + 6, -1);
  ASSERT_NE(lm, nullptr);
  ASSERT_GE(Until([&] { return lm->CurrentStateId() == E_CharacterState::ATTACK_MELEE_DERIVATIVE; }, 60), 0);
  EXPECT_TRUE(lm->LightningMarkShown());
  const float hp = lm->CurHP();
  bool dead = false;
  ASSERT_TRUE(lm->Hurt(dead, 10, false));
  lm->BeAttackOver();
  Frames(2);
  EXPECT_EQ(lm->CurrentStateId(), E_CharacterState::ATTACK_MELEE_DERIVATIVE);
  EXPECT_LT(lm->CurHP(), hp);
  // The mark is gone once it falls; the next cast waits 8 s from the end of this one.
  ASSERT_GE(Until([&] { return lm->CurrentStateId() != E_CharacterState::ATTACK_MELEE_DERIVATIVE; }, 120), 0);
  EXPECT_FALSE(lm->LightningMarkShown());
  const float ended = vt::Time::time();
  auto* strike = lm->Fsm()->GetTargetStateById(E_CharacterState::ATTACK_MELEE_DERIVATIVE);
  EXPECT_FALSE(strike->Condition());
  ASSERT_GE(Until([&] { return strike->Condition(); }, 600), 0);
  EXPECT_NEAR(vt::Time::time() - ended, 8.0f, 0.05f);
}

TEST_F(EnemyMageTest, AParkedBoltFliesAgainWholeAndStillHurts) {
  // A magican reuses its bolts: the one that burst on a guard comes back flying, with its hurt and
  // attack boxes, not stopped, and lands its blow on an open knight.
  auto* mage = Magican(12);
  ASSERT_NE(mage, nullptr);
  Frames(1);
  Do("press", "shield");
  Frames(30);
  const float y = knight->Position().y + 0.1f;
  Magican_Bullet* first = Fire(mage, mage, -1, {knight->Position().x + 2.5f, y});
  ASSERT_NE(first, nullptr);
  ASSERT_GE(Until([&] { return first->IsStop(); }, 30), 0);
  ASSERT_GE(Until([&] { return Bolts().empty(); }, 60), 0);  // burst and parked
  Do("release", "shield");
  Frames(10);

  // The magican keeps shooting too; whichever bolt it is, the pool builds none while one is parked.
  auto all = [&] {
    std::vector<Magican_Bullet*> out;
    game->GetScene().FindObjectsOfType(out, true);
    return out;
  };
  auto parked = [&] {
    for (auto* b : all())
      if (!b->gameObject().activeSelf()) return true;
    return false;
  };
  ASSERT_GE(Until(parked, 120), 0);
  const size_t built = all().size();
  const float hp = knight->CurHP();
  Magican_Bullet* again = Fire(mage, mage, -1, {knight->Position().x + 2.5f, y});
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(all().size(), built);
  EXPECT_FALSE(again->IsStop());
  EXPECT_TRUE(again->IsFlying());
  EXPECT_TRUE(again->gameObject().FindChild("Attackable")->activeSelf());
  EXPECT_TRUE(again->gameObject().FindChild("Damageable")->activeSelf());
  ASSERT_GE(Until([&] { return knight->CurHP() < hp; }, 30), 0);
  EXPECT_TRUE(again->IsStop());
}
