// A boss's entrance and its bar on the HUD: announced once per life (a pool's first copy starts
// a life before the spawner places it), with the entrance horn; the bar sweeps up to the boss's
// health, follows its losses and goes when it dies; a second life raises it again.
#include "EnemyFixture.h"

#include "game/Enemies/BossStatus.h"
#include "game/Enemies/Enemy_Boss_Minotaur.h"
#include "engine/ui/Text.h"
#include "game/UI/BossHpBar.h"

class EnemyBossPresenceTest : public EnemyFixture {
 protected:
  BossHpBar* Bar() { return game->GetScene().FindObjectOfType<BossHpBar>(); }
  int Announced() const { return static_cast<int>(Events("bossEnter").size()); }
  int Horns() const { return static_cast<int>(Events("sound", "name", EnemyCharacterBase::c_bossEnterSound).size()); }
};

TEST_F(EnemyBossPresenceTest, EachLifeIsAnnouncedOnceAndItsBarFollowsItsHealth) {
  BossHpBar* bar = Bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->Shown(0));
  for (int life = 1; life <= 2; ++life) {
    SCOPED_TRACE(life);
    EnemyCharacterBase* m = Spawn(E_EnemyType::Minoraur, knight->Position().x + 20, -1);
    ASSERT_NE(m, nullptr);
    Frames(2);
    EXPECT_EQ(Announced(), life);
    EXPECT_EQ(Horns(), life);
    ASSERT_TRUE(bar->Shown(0));
    EXPECT_EQ(bar->BossAt(0), m);
    EXPECT_FALSE(bar->Shown(1));
    EXPECT_EQ(bar->slots[0].name->text(), "牛头人");
    // The entrance sweeps the bar up over its intro, not at once.
    EXPECT_LT(bar->ValueAt(0), 0.2f);
    Frames(static_cast<int>(BossHpBar::c_introDuration * 60) + 2);
    EXPECT_FLOAT_EQ(bar->ValueAt(0), 1.0f);
    bool dead = false;
    m->Hurt(dead, m->RunTimeBasicData.maxHp / 4, false);
    Frames(1);
    EXPECT_NEAR(bar->ValueAt(0), 0.75f, 1e-4);
    m->Dead();
    Frames(1);
    EXPECT_FALSE(bar->Shown(0)) << "the bar goes with the boss";
    ASSERT_GE(Until([&] { return !m->gameObject().activeInHierarchy(); }, 400), 0) << "back to its pool";
    EXPECT_EQ(Announced(), life) << "no second entrance for one life";
  }
}

TEST_F(EnemyBossPresenceTest, OrdinaryEnemiesAreNotAnnounced) {
  ASSERT_NE(Spawn(E_EnemyType::Skeleton, knight->Position().x + 20, -1), nullptr);
  Frames(5);
  EXPECT_EQ(Announced(), 0);
  EXPECT_EQ(Horns(), 0);
  EXPECT_FALSE(Bar()->Shown(0));
}

// Two bosses at once (the later phases allow two) get a bar each; one dying leaves the other's.
TEST_F(EnemyBossPresenceTest, TwoBossesGetABarEach) {
  BossHpBar* bar = Bar();
  auto* a = Build(E_EnemyType::Minoraur, knight->Position().x + 20, -1);
  auto* b = Build(E_EnemyType::Minoraur, knight->Position().x - 20, 1);
  ASSERT_TRUE(a && b);
  Frames(2);
  ASSERT_TRUE(bar->Shown(0) && bar->Shown(1));
  EXPECT_NE(bar->BossAt(0), bar->BossAt(1));
  EnemyCharacterBase* first = bar->BossAt(0);
  EnemyCharacterBase* second = bar->BossAt(1);
  first->Dead();
  Frames(1);
  EXPECT_FALSE(bar->Shown(0));
  EXPECT_TRUE(bar->Shown(1));
  EXPECT_EQ(bar->BossAt(1), second);
}
