// What an enemy state knows of the knight at the edges of its rules: the near-overlap facing
// rule, the half-unit swing that ignores facing, turning only beyond half a unit, the reach per
// state, and a knight that is down.
#include "EnemyFixture.h"

#include "game/Enemies/EnemyStateBase.h"
#include "game/Enemies/Enemy_Normal_Monster_Skeleton.h"
#include "game/Systems/GameStateMgr.h"

class EnemySenseTest : public EnemyFixture {
 protected:
  void SetUp() override {
    EnemyFixture::SetUp();
    // Whole-number positions keep the edge distances exact.
    knight->transform().SetPosition({0, knight->Position().y, 0});
    skeleton = Build<Enemy_Normal_Monster_Skeleton>(E_EnemyType::Skeleton, knight->Position().x + 20, 1);
    ASSERT_NE(skeleton, nullptr);
    Frames(1);
  }
  EnemyStateBase* State(E_CharacterState id) const {
    return dynamic_cast<EnemyStateBase*>(skeleton->Fsm()->GetTargetStateById(id));
  }
  // The skeleton `dx` to the left of the knight, facing it (+1) or away (-1).
  void Stand(float dx, int facing) {
    Place(&skeleton->gameObject(), knight->Position().x - dx, facing);
    skeleton->GetMoveComponent()->ResetFacingDir();
  }
  Enemy_Normal_Monster_Skeleton* skeleton = nullptr;
};

TEST_F(EnemySenseTest, FacingAndSwingRulesAtTheirEdges) {
  EnemyStateBase* run = State(E_CharacterState::RUN);
  EnemyStateBase* idle = State(E_CharacterState::IDLE);
  const float reach = run->GetAttackXDis();
  EXPECT_NEAR(reach, (2.6f + 2.4f + 3.0f) / 3, 1e-4);   // the mean width, no offset while running
  EXPECT_NEAR(idle->GetAttackXDis(), reach + 2, 1e-4);  // idle keeps the default offset
  struct Case { float dx; int facing; bool facingPlayer, canAttack; } cases[] = {
      {0.09f, -1, true, true},   // all but overlapping: facing whichever way
      {0.1f, -1, false, true},   // the overlap rule ends; within half a unit it may still swing
      {0.5f, -1, false, true},
      {0.51f, -1, false, false}, // back turned beyond half a unit: no swing
      {0.51f, 1, true, true},
      {reach - 0.01f, 1, true, true},
      {reach + 0.01f, 1, true, false},
  };
  for (const auto& c : cases) {
    Stand(c.dx, c.facing);
    EXPECT_EQ(run->IsFacingToPlayer(), c.facingPlayer) << c.dx << " facing " << c.facing;
    EXPECT_EQ(run->CanAttack(), c.canAttack) << c.dx << " facing " << c.facing;
  }
  GameStateMgr::Instance()->SetCurPlayerState(E_PlayerState::Down);
  Stand(0.3f, 1);
  EXPECT_FALSE(run->CanAttack());  // nobody swings at a knight that is down
}

TEST_F(EnemySenseTest, TurnsToTheKnightOnlyBeyondHalfAUnit) {
  EnemyStateBase* run = State(E_CharacterState::RUN);
  for (float dx : {0.3f, 0.5f}) {
    Stand(dx, -1);
    run->FaceToPlayer();
    EXPECT_EQ(skeleton->FacingDir(), -1) << dx;
  }
  Stand(0.6f, -1);
  run->FaceToPlayer();
  EXPECT_EQ(skeleton->FacingDir(), 1);
  EXPECT_GT(skeleton->transform().localScale().x, 0);  // shown facing the way it faces
}
