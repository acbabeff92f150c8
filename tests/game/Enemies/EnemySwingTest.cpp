// The knight against a skeleton's swing: block, parry timed to the strike, a parry too late, a
// blow that cannot be parried, a dash through the swing, and the swing's resolution keeping its
// own step and victims.
#include "EnemyFixture.h"

#include "game/Enemies/EnemyBaseAttackState.h"
#include "game/Enemies/Enemy_Normal_Monster_Skeleton.h"
#include "game/Systems/GameStateMgr.h"

namespace {
constexpr float kStrike0 = 0.45f;  // "strike" of attack_melee_0
constexpr float kFrame = 1.0f / 60;
}  // namespace

class EnemySwingTest : public EnemyFixture {
 protected:
  // A skeleton within reach in front of the knight: it swings step 0 on its first frames.
  Enemy_Normal_Monster_Skeleton* Skeleton(float dx = 2.4f) {
    auto* s = Build<Enemy_Normal_Monster_Skeleton>(E_EnemyType::Skeleton, knight->Position().x + dx, 1);
    if (s) Until([&] { return s->CurrentStateId() == E_CharacterState::ATTACK_MELEE; }, 30);
    return s;
  }
  // Frames until the skeleton's swing clip has played `t` seconds.
  void UntilClip(CharacterBase* s, float t) {
    ASSERT_GE(Until([&] { return ClipTime(s) >= t - 1e-4f; }, 120), 0);
  }
  std::vector<nlohmann::json> HitsOnKnight() const { return Events("hit", "target", knight->gameObject().name()); }
};

TEST_F(EnemySwingTest, HeldShieldBlocksTheSwingForChipDamageOnly) {
  Do("press", "shield");
  Frames(30);  // raised, the parry window long past
  ASSERT_EQ(knight->CurCharacterActionState, E_CharacterActionState::Shield);
  auto* s = Skeleton();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->CurrentStateId(), E_CharacterState::ATTACK_MELEE);
  const float hp = knight->CurHP();
  ASSERT_GE(Until([&] { return !HitsOnKnight().empty(); }, 90), 0);
  const auto hit = HitsOnKnight().front();
  EXPECT_TRUE(hit["blocked"].get<bool>());
  EXPECT_FALSE(hit["counted"].get<bool>());
  // The knight's guard takes the whole blow: no health lost; the swing records the block.
  EXPECT_EQ(hp, knight->CurHP());
  EXPECT_EQ(knight->CurrentStateId(), E_CharacterState::SHIELD);
  EXPECT_FALSE(knight->HurtProtected());  // no counted hit, no blink
  EXPECT_TRUE(s->KnockBackFlg());          // the skeleton recoils off the shield
}

TEST_F(EnemySwingTest, ShieldRaisedJustBeforeTheStrikeParriesOneRaisedAfterItIsHit) {
  struct Case {
    float pressBeforeStrike;  // seconds before the strike mark the shield goes up
    bool cantBeParry;
    bool parried, blocked;
  } cases[] = {
      {0.12f, false, true, false},   // "ShieldParryStart" lands a few frames before the strike
      {0.12f, true, false, true},    // the same timing against a blow that cannot be parried
      {-0.02f, false, false, false}, // raised after the strike: too late, the blow lands
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(testing::Message() << "press " << c.pressBeforeStrike << " s before, cantBeParry " << c.cantBeParry);
    std::string error;
    vt::GameObject* go = BuildEnemy(game->GetScene(), E_EnemyType::Skeleton, error);
    ASSERT_NE(go, nullptr) << error;
    auto* s = go->GetComponent<Enemy_Normal_Monster_Skeleton>();
    if (c.cantBeParry) {
      auto data = std::make_shared<CharacterData>(*s->GetCharacterData());
      for (AttackData& a : data->attackDataList) a.isCantBeParry = true;
      s->m_characterData = data;
    }
    Place(go, knight->Position().x + 2.4f, 1);
    ASSERT_GE(Until([&] { return s->CurrentStateId() == E_CharacterState::ATTACK_MELEE; }, 30), 0);
    const float hp = knight->CurHP(), skeletonHp = s->CurHP();
    UntilClip(s, kStrike0 - c.pressBeforeStrike - kFrame);
    Do("press", "shield");
    ASSERT_GE(Until([&] { return !HitsOnKnight().empty(); }, 90), 0);
    const auto hit = HitsOnKnight().front();
    EXPECT_EQ(hit["step"].get<int>(), 0);
    EXPECT_EQ(hit["parried"].get<bool>(), c.parried);
    EXPECT_EQ(hit["blocked"].get<bool>(), c.blocked);
    if (c.parried) {
      EXPECT_EQ(knight->CurHP(), hp);
      EXPECT_EQ(Events("parry", "attacker", s->gameObject().name()).size(), 1u);
      auto* shield = dynamic_cast<Knight_Girls_ShieldState*>(knight->Fsm()->GetTargetStateById(E_CharacterState::SHIELD));
      EXPECT_EQ(shield->ShieldPhase(), Knight_Girls_ShieldState::E_ShieldPhase::Bash);
      EXPECT_LT(s->CurHP(), skeletonHp);                          // took the counter blow
      EXPECT_EQ(s->CurrentStateId(), E_CharacterState::STUN);     // and its poise broke
    } else if (c.blocked) {
      EXPECT_GT(knight->CurHP(), hp - knight->MinNotHurtTriggerDamage());
      EXPECT_EQ(s->CurHP(), skeletonHp);
      EXPECT_TRUE(Events("parry").empty());
    } else {
      const float raw = BasicData::GetDamageValue(s->RunTimeBasicData.attack, knight->RunTimeBasicData.def);
      EXPECT_NEAR(hp - knight->CurHP(), raw, 1e-3);
      EXPECT_TRUE(hit["counted"].get<bool>());
    }
    TearDown();
  }
}

TEST_F(EnemySwingTest, DashThroughTheSwingIsAPerfectDash) {
  auto* s = Skeleton();
  ASSERT_NE(s, nullptr);
  const float hp = knight->CurHP();
  UntilClip(s, kStrike0 - 3 * kFrame);
  Do("press", "dash");
  ASSERT_GE(Until([&] { return s->AttackTriggerFlg; }, 30), 0);
  Frames(10);  // the three passes and the resolution
  ASSERT_EQ(Events("perfectDash", "who", knight->gameObject().name()).size(), 1u);
  EXPECT_TRUE(HitsOnKnight().empty());
  EXPECT_EQ(knight->CurHP(), hp);
  auto* dash = dynamic_cast<Knight_Girls_Dash*>(knight->Fsm()->GetTargetStateById(E_CharacterState::DASH));
  EXPECT_TRUE(dash->IsPerfect());
}

TEST_F(EnemySwingTest, ResolutionKeepsItsStepWhenTheNextStepStartsAndSkipsADeadDefender) {
  // The next combo step begins while the swing is still resolving: the blow lands as step 0.
  auto* s = Skeleton();
  ASSERT_NE(s, nullptr);
  const float hp = knight->CurHP();
  ASSERT_GE(Until([&] { return s->AttackTriggerFlg; }, 60), 0);
  s->Fsm()->ChangeState(E_CharacterState::ATTACK_MELEE);  // re-entered: plays step 1
  ASSERT_EQ(ClipName(s), "attack_melee_1");
  Frames(10);
  auto hits = HitsOnKnight();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["step"].get<int>(), 0);
  const float raw0 = BasicData::GetDamageValue(s->RunTimeBasicData.attack * (1 + s->AttackAt(0)->attackRatio / 100),
                                               knight->RunTimeBasicData.def);
  EXPECT_NEAR(hp - knight->CurHP(), raw0, 1e-3);

  // A knight that dies between the strike and the resolution is left alone.
  TearDown();
  SetUp();
  s = Skeleton();
  ASSERT_NE(s, nullptr);
  ASSERT_GE(Until([&] { return s->AttackTriggerFlg; }, 60), 0);
  bool dead = false;
  knight->Hurt(dead, 1000, false);
  ASSERT_TRUE(dead);
  Frames(10);
  EXPECT_TRUE(HitsOnKnight().empty());
  EXPECT_FALSE(knight->KnockBackFlg());
}

TEST_F(EnemySwingTest, ComboStepsFollowEachOtherWithinTheContinueTime) {
  GameStateMgr::Instance()->SetCurPlayerState(E_PlayerState::Down);  // the skeleton only rests between swings
  auto* s = Build<Enemy_Normal_Monster_Skeleton>(E_EnemyType::Skeleton, knight->Position().x + 20, 1);
  ASSERT_NE(s, nullptr);
  Frames(2);
  std::vector<std::string> played;
  auto swing = [&](int restFrames) {
    Frames(restFrames);
    s->Fsm()->ChangeState(E_CharacterState::ATTACK_MELEE);
    played.push_back(ClipName(s));
    ASSERT_GE(Until([&] { return s->CurrentStateId() == E_CharacterState::IDLE; }, 120), 0);
  };
  for (int rest : {0, 60, 60, 60, 200}) swing(rest);  // 1 s rests, then one longer than 3 s
  EXPECT_EQ(played, (std::vector<std::string>{"attack_melee_0", "attack_melee_1", "attack_melee_2", "attack_melee_0",
                                              "attack_melee_0"}));
}
