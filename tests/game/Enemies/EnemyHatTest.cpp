// The hat's stun: a heavy shielded block on the "Ground" layer that the knight stands on, kept down
// longer by each blow up to a cap, and never left untargetable when it ends mid-knockback.
#include "EnemyFixture.h"

#include "engine/core/Layers.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/Character/CollisionCheckComponent.h"
#include "game/Enemies/Enemy_Normal_Monster_Hat.h"
#include "game/Enemies/Enemy_Normal_Monster_Hat_States.h"

class EnemyHatTest : public EnemyFixture {
 protected:
  Enemy_Normal_Monster_Hat* StunnedHat(float dx) {
    auto* hat = Build<Enemy_Normal_Monster_Hat>(E_EnemyType::Hat, knight->Position().x + dx, 1);
    if (!hat) return nullptr;
    Frames(2);
    hat->ReducePoise(1000);
    EXPECT_EQ(hat->CurrentStateId(), E_CharacterState::STUN);
    return hat;
  }
  Enemy_Normal_Monster_Hat_StunState* Stun(Enemy_Normal_Monster_Hat* hat) const {
    return dynamic_cast<Enemy_Normal_Monster_Hat_StunState*>(hat->Fsm()->GetTargetStateById(E_CharacterState::STUN));
  }
  static vt::Rigidbody2D* Body(CharacterBase* c) { return c->GetMoveComponent()->Rig(); }
};

TEST_F(EnemyHatTest, StunnedHatIsAShieldedBlockOnTheGroundThatCarriesTheKnight) {
  auto* hat = StunnedHat(6);
  ASSERT_NE(hat, nullptr);
  EXPECT_TRUE(hat->FullyNoHurtFlg());  // untouchable while it settles
  EXPECT_EQ(hat->CurCharacterActionState, E_CharacterActionState::Shield);
  Frames(20);
  const int ground = vt::Layers::NameToLayer("Ground");
  ASSERT_EQ(hat->gameObject().layer(), ground);
  EXPECT_FALSE(hat->FullyNoHurtFlg());
  EXPECT_NE(hat->CollCheckComponent()->IsGrounded(), nullptr);
  EXPECT_FLOAT_EQ(Body(hat)->mass(), Enemy_Normal_Monster_Hat::c_blockMass);
  EXPECT_TRUE(vt::HasConstraint(Body(hat)->constraints(), vt::RigidbodyConstraints2D::FreezePositionX));
  const float feetY = hat->Position().y;

  // Dropped onto the block, the knight lands on its flat top and stays there.
  knight->transform().SetPosition({hat->Position().x, feetY + 1.56f + 1.41f + 0.6f, 0});
  ASSERT_GE(Until([&] { return knight->CurrentStateId() == E_CharacterState::IDLE && knight->CollCheckComponent()->IsGrounded(); }, 120), 0);
  Frames(30);
  EXPECT_EQ(knight->CollCheckComponent()->IsGrounded(), hat->CollCheckComponent()->Col());
  EXPECT_NEAR(knight->Position().y - 1.41f, feetY + 1.56f, 0.08f);
  EXPECT_NEAR(hat->Position().y, feetY, 0.02f);  // the heavy block does not sink under the knight

  // The stun ends: the hat is a fighter again and the knight drops through it to the ground.
  ASSERT_GE(Until([&] { return hat->CurrentStateId() != E_CharacterState::STUN; }, 400), 0);
  EXPECT_EQ(hat->gameObject().layer(), vt::Layers::NameToLayer("Enemy"));
  EXPECT_FALSE(vt::HasConstraint(Body(hat)->constraints(), vt::RigidbodyConstraints2D::FreezePositionX));
  ASSERT_GE(Until([&] { return knight->Position().y - 1.41f < feetY + 0.1f; }, 120), 0);
}

TEST_F(EnemyHatTest, EveryBlowWhileStunnedExtendsTheStunUpToThreeSeconds) {
  auto* hat = StunnedHat(8);
  ASSERT_NE(hat, nullptr);
  auto* stun = Stun(hat);
  bool dead = false;
  const float hp = hat->CurHP();
  hat->Hurt(dead, 0, true);  // fully absorbed: still counts
  EXPECT_FLOAT_EQ(stun->AddedStunTime(), 1);
  for (int i = 0; i < 3; ++i) hat->Hurt(dead, 0, true);
  EXPECT_FLOAT_EQ(stun->AddedStunTime(), 3);
  EXPECT_EQ(hat->CurHP(), hp);
  const int frames = Until([&] { return hat->CurrentStateId() != E_CharacterState::STUN; }, 600);
  EXPECT_NEAR(frames / 60.0f, Enemy_Normal_Monster_Hat_StunState::c_minStunTime + 3, 0.1f);
}

TEST_F(EnemyHatTest, StunEndingMidKnockbackLeavesTheHatTargetable) {
  auto* hat = StunnedHat(8);
  ASSERT_NE(hat, nullptr);
  ASSERT_TRUE(hat->FullyNoHurtFlg());
  hat->KnockBack({1, 0}, 0.5f, 1, 10);  // a slow shove that outlasts the whole stun
  ASSERT_GE(Until([&] { return hat->CurrentStateId() != E_CharacterState::STUN; }, 400), 0);
  EXPECT_TRUE(hat->KnockBackFlg());
  EXPECT_FALSE(hat->FullyNoHurtFlg());
  EXPECT_EQ(hat->gameObject().layer(), vt::Layers::NameToLayer("Enemy"));

}

TEST_F(EnemyHatTest, ParriedHatFliesUpAtFortyFiveDegreesTwiceAsHard) {
  auto* hat = Build<Enemy_Normal_Monster_Hat>(E_EnemyType::Hat, knight->Position().x + 8, 1);
  ASSERT_NE(hat, nullptr);
  Frames(2);
  hat->BeParryed({1, 0}, 6, -1, 0.2f, 0, 0, 0, knight);
  const vt::Vec2 v = hat->GetMoveComponent()->GetVelocity();
  EXPECT_NEAR(std::atan2(v.y, -v.x) * 57.29578f, 44.7f, 0.5f);
  EXPECT_NEAR(v.Length(), 2 * 6 / hat->RunTimeBasicData.weight, 1e-3);
}
