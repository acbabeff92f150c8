// An enemy's stun after a poise break: the stun mark shown on entry and hidden on exit, a fixed
// time of game time standing still (unless a knockback moves it), blows that hurt without a
// flinch or a second break, and the way out: a skeleton swings at once if the knight is in reach,
// otherwise it runs, and so does a wolf.
#include "EnemyFixture.h"

#include <vector>

#include "game/Systems/TimeMgr.h"

class EnemyStunTest : public EnemyFixture {
 protected:
  // `e` with its poise broken, logging its stun-mark events into `marks`.
  vt::Subscription Stun(EnemyCharacterBase* e, std::vector<bool>& marks) {
    auto sub = e->OnStunEvent.Subscribe([&marks](bool on) { marks.push_back(on); });
    e->ReducePoise(1000);
    EXPECT_EQ(e->CurrentStateId(), E_CharacterState::STUN);
    return sub;
  }
};

TEST_F(EnemyStunTest, StunLastsItsTimeThenTheKindMovesOn) {
  struct Case {
    const char* name;
    E_EnemyType type;
    float dx;
    float seconds;
    E_CharacterState next;
  } cases[] = {
      {"skeleton far off: runs", E_EnemyType::Skeleton, 12, 2.5f, E_CharacterState::RUN},
      {"skeleton in reach: swings", E_EnemyType::Skeleton, 2.2f, 2.5f, E_CharacterState::ATTACK_MELEE},
      {"wolf: runs", E_EnemyType::Wolf, 14, 2.0f, E_CharacterState::RUN},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    auto* e = Build(c.type, knight->Position().x + c.dx, -1);
    ASSERT_NE(e, nullptr);
    Frames(2);
    std::vector<bool> marks;
    auto sub = Stun(e, marks);
    EXPECT_EQ(marks, std::vector<bool>{true});
    EXPECT_EQ(e->CurCharacterActionState, E_CharacterActionState::Normal);
    int frames = 0;
    while (e->CurrentStateId() == E_CharacterState::STUN && frames < 400) {
      Frames(1);
      ++frames;
      if (e->CurrentStateId() == E_CharacterState::STUN) {
        EXPECT_EQ(e->GetMoveComponent()->GetXVelocity(), 0) << frames;
      }
    }
    EXPECT_NEAR(frames, c.seconds * 60, 2);
    EXPECT_EQ(e->CurrentStateId(), c.next);
    EXPECT_EQ(marks, (std::vector<bool>{true, false}));
    TearDown();
  }
}

TEST_F(EnemyStunTest, BlowsOnAStunnedEnemyHurtWithoutAFlinchOrASecondBreak) {
  for (E_EnemyType type : {E_EnemyType::Skeleton, E_EnemyType::Wolf}) {
    SetUp();
    SCOPED_TRACE(ToString(type));
    auto* e = Build(type, knight->Position().x + 12, -1);
    ASSERT_NE(e, nullptr);
    Frames(2);
    std::vector<bool> marks;
    auto sub = Stun(e, marks);
    Frames(30);
    const float hp = e->CurHP(), poise = e->CurPoise();
    bool dead = false;
    EXPECT_TRUE(e->Hurt(dead, 5, false));
    e->ReducePoise(1000);
    EXPECT_LT(e->CurHP(), hp);
    EXPECT_EQ(e->CurPoise(), poise);
    EXPECT_EQ(e->CurrentStateId(), E_CharacterState::STUN);
    EXPECT_EQ(marks, std::vector<bool>{true});  // the same stun, not a new one
    TearDown();
  }
}

TEST_F(EnemyStunTest, StunCountsGameTimeAndLeavesAKnockbackAlone) {
  auto* e = Build(E_EnemyType::Skeleton, knight->Position().x + 12, -1);
  ASSERT_NE(e, nullptr);
  Frames(2);
  std::vector<bool> marks;
  auto sub = Stun(e, marks);
  e->KnockBack({1, 0}, 6, 1, 0.3f);
  Frames(3);
  EXPECT_GT(e->GetMoveComponent()->GetXVelocity(), 1);  // the stun does not stop the push
  TimeMgr::Instance()->Pause();
  Frames(200);
  EXPECT_EQ(e->CurrentStateId(), E_CharacterState::STUN);
  TimeMgr::Instance()->UnPause();
  const int more = Until([&] { return e->CurrentStateId() != E_CharacterState::STUN; }, 300);
  EXPECT_NEAR(3 + more, 2.5f * 60, 2);
}
