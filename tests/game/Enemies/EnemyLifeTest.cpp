// An enemy's life through its pool: killed, it plays its death and goes back; the next spawn is
// the same instance, whole again, starting its charge or chase, its health bar up and full.
#include "EnemyFixture.h"

#include "engine/core/Layers.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Character/RenderComponent.h"
#include "game/UI/EnemyHpWorldUI.h"
#include "game/UI/WorldFillImage.h"

class EnemyLifeTest : public EnemyFixture {};

TEST_F(EnemyLifeTest, KilledEnemiesGoBackToTheirPoolAndComeBackWhole) {
  for (E_EnemyType type : {E_EnemyType::Soul, E_EnemyType::Wolf, E_EnemyType::Skeleton, E_EnemyType::Hat}) {
    SCOPED_TRACE(ToString(type));
    EnemyPool* pool = Pool(type);
    EnemyCharacterBase* e = Spawn(type, knight->Position().x + 9, -1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->EnemyType(), type);
    EXPECT_EQ(e->CurrentStateId(), E_CharacterState::RUN);
    const float maxHp = e->RunTimeBasicData.maxHp;
    ASSERT_GT(maxHp, 0);
    Frames(10);
    e->ReducePoise(1000);  // the hat turns to its block, the wolf and skeleton reel: all die from there
    bool dead = false;
    e->Hurt(dead, 1000, false);
    ASSERT_TRUE(dead);
    EXPECT_EQ(e->CurrentStateId(), E_CharacterState::DEAD);
    EXPECT_TRUE(e->FullyNoHurtFlg());
    ASSERT_GE(Until([&] { return pool->InactiveCount() == 1; }, 180), 0) << "the death never handed it back";
    EXPECT_FALSE(e->gameObject().activeSelf());
    EXPECT_EQ(pool->TotalCount(), 1);

    EnemyCharacterBase* again = Spawn(type, knight->Position().x - 9, 1);
    ASSERT_EQ(again, e);
    EXPECT_EQ(again->CurHP(), maxHp);
    EXPECT_FALSE(again->IsDead());
    EXPECT_FALSE(again->FullyNoHurtFlg());
    EXPECT_EQ(again->CurrentStateId(), E_CharacterState::RUN);
    EXPECT_FLOAT_EQ(again->GetRenderComponent()->Color().a, 1);  // the death fade is undone
    EXPECT_EQ(again->gameObject().layer(), vt::Layers::NameToLayer("Enemy"));
    if (type == E_EnemyType::Soul) {
      EXPECT_EQ(again->GetMoveComponent()->Rig()->gravityScale(), 0);
    }
    if (type == E_EnemyType::Hat) {
      EXPECT_FLOAT_EQ(again->GetMoveComponent()->Rig()->mass(), 1);
    }
    Frames(5);
    EXPECT_TRUE(again->gameObject().activeInHierarchy());
    EXPECT_FALSE(again->IsDead());
  }
}

TEST_F(EnemyLifeTest, UnpooledEnemyIsRemovedWhenItsDeathEnds) {
  auto* e = Build(E_EnemyType::Skeleton, knight->Position().x + 12, -1);
  ASSERT_NE(e, nullptr);
  Frames(2);
  vt::ObjectRef<EnemyCharacterBase> ref(e);
  bool dead = false;
  e->Hurt(dead, 1000, false);
  ASSERT_TRUE(dead);
  // The death's first exit event inside 0.1 s is ignored; the clip's end finishes it.
  e->Fsm()->CurrentState()->AnimationExitTriggerAction("true");
  Frames(30);  // longer than the fade, shorter than the death clip
  ASSERT_NE(ref.Get(), nullptr);
  ASSERT_GE(Until([&] { return ref.Get() == nullptr; }, 180), 0);
}

TEST_F(EnemyLifeTest, TheHealthBarFollowsEachLifeOfAPooledEnemy) {
  EnemyPool* pool = Pool(E_EnemyType::Skeleton);
  EnemyCharacterBase* e = Spawn(E_EnemyType::Skeleton, knight->Position().x + 12, -1);
  ASSERT_NE(e, nullptr);
  auto* bar = e->gameObject().GetComponentInChildren<EnemyHpWorldUI>(true);
  ASSERT_NE(bar, nullptr);
  auto fill = [&] { return bar->m_sliderValue.Get() ? bar->m_sliderValue->fillAmount() : -1.0f; };
  Frames(2);
  EXPECT_TRUE(bar->gameObject().activeSelf());
  bool dead = false;
  e->Hurt(dead, e->RunTimeBasicData.maxHp / 4, false);
  EXPECT_NEAR(fill(), 0.75f, 0.01f);

  e->Hurt(dead, 1000, false);
  ASSERT_TRUE(dead);
  ASSERT_GE(Until([&] { return pool->InactiveCount() == 1; }, 180), 0);
  ASSERT_EQ(Spawn(E_EnemyType::Skeleton, knight->Position().x - 12, 1), e);
  EXPECT_TRUE(bar->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(fill(), 1.0f);
}
