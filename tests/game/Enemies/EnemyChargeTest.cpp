// The charging kinds: a charge through the knight strikes once per pass, however many frames the
// bodies overlap; every charge, from rest or straight after a spawn, a hurt or a stun, opens on a
// wind-up the knight can read and hear; a parried soul dies, with the kill credited only when the
// counter emptied it.
#include "EnemyFixture.h"

#include "engine/physics/Rigidbody2D.h"
#include "game/Enemies/EnemyChargerBase.h"
#include "game/Enemies/Enemy_Easy_Soul.h"
#include "game/Enemies/Enemy_Easy_Wolf.h"
#include "game/GameFlow/GameManager.h"

class EnemyChargeTest : public EnemyFixture {
 protected:
  std::vector<nlohmann::json> HurtsOfKnight() const { return Events("hurt", "target", knight->gameObject().name()); }
  // Frames until `e` is at least `gap` past the knight on the side away from `from`, keeping the
  // knight's hurt protection off so that every contact the charge makes would land.
  int ChargePast(EnemyCharacterBase* e, float from, float gap) {
    return Until(
        [&] {
          knight->ResetTempProtectFromHurtTimer();
          const float d = e->Position().x - knight->Position().x;
          return from > 0 ? d < -gap : d > gap;
        },
        400);
  }
};

TEST_F(EnemyChargeTest, ChargingWolfStrikesOncePerPass) {
  auto* wolf = Build<Enemy_Easy_Wolf>(E_EnemyType::Wolf, knight->Position().x + 7, 1);
  ASSERT_NE(wolf, nullptr);
  Frames(1);
  ASSERT_EQ(wolf->CurrentStateId(), E_CharacterState::RUN);
  EXPECT_EQ(wolf->FacingDir(), -1);  // turned to the knight on its first frame
  ASSERT_GE(ChargePast(wolf, +1, 3), 0);
  EXPECT_EQ(HurtsOfKnight().size(), 1u);
  EXPECT_EQ(Events("hit", "attacker", wolf->gameObject().name()).size(), 1u);
  EXPECT_EQ(Events("sound", "name", "enemy_easy_wolf_bite").size(), 1u);  // its own bite, once

  // It overruns, rests with its bite off, turns and charges back: one more strike.
  ASSERT_GE(Until([&] { return wolf->CurrentStateId() == E_CharacterState::IDLE; }, 300), 0);
  EXPECT_FALSE(wolf->AttackGoActive());
  ASSERT_GE(Until([&] { return wolf->CurrentStateId() == E_CharacterState::RUN; }, 300), 0);
  EXPECT_TRUE(wolf->AttackGoActive());
  ASSERT_GE(ChargePast(wolf, -1, 3), 0);
  EXPECT_EQ(HurtsOfKnight().size(), 2u);
}

TEST_F(EnemyChargeTest, EveryChargeFromRestOpensOnAWindUpFacingTheKnightWithItsOwnSound) {
  struct Case {
    E_EnemyType type;
    const char* chargeSound;
  } cases[] = {{E_EnemyType::Soul, "enemy_easy_soul_charge"}, {E_EnemyType::Wolf, "enemy_easy_wolf_charge"}};
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(static_cast<int>(c.type));
    auto* e = static_cast<EnemyChargerBase*>(Spawn(c.type, knight->Position().x + 7, 1));
    ASSERT_NE(e, nullptr);
    const auto* anim = e->gameObject().GetComponent<vt::Animator>();
    ASSERT_NE(anim, nullptr);
    ASSERT_GE(ChargePast(e, +1, 3), 0);
    ASSERT_GE(Until([&] { return e->CurrentStateId() == E_CharacterState::IDLE; }, 300), 0);
    EXPECT_EQ(anim->CurrentStateName(), "idle");
    EXPECT_EQ(Events("sound", "name", c.chargeSound).size(), 1u) << "only the first charge's own wind-up";
    // Twice round: each rest ends on its own wind-up.
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass);
      ASSERT_GE(Until([&] { return anim->CurrentStateName() == EnemyChargerBase::c_windUpAnim; }, 300), 0);
      EXPECT_EQ(e->CurrentStateId(), E_CharacterState::IDLE);
      EXPECT_EQ(Events("sound", "name", c.chargeSound).size(), static_cast<size_t>(pass + 2));
      const int toward = knight->Position().x > e->Position().x ? 1 : -1;
      EXPECT_EQ(e->FacingDir(), toward);
      const float start = vt::Time::time();
      ASSERT_GE(Until([&] {
                  if (e->CurrentStateId() == E_CharacterState::RUN) return true;
                  EXPECT_FALSE(e->AttackGoActive()) << "harmless while it gathers";
                  return false;
                }, 120), 0);
      EXPECT_GE(vt::Time::time() - start, 0.35f);
      EXPECT_EQ(e->FacingDir(), toward) << "charges the way it wound up";
      EXPECT_TRUE(e->AttackGoActive());
      ASSERT_GE(ChargePast(e, -toward, 3), 0);
      ASSERT_GE(Until([&] { return e->CurrentStateId() == E_CharacterState::IDLE; }, 300), 0);
    }
    TearDown();
  }
}

TEST_F(EnemyChargeTest, AChargeStraightAfterASpawnAHurtOrAStunWindsUpFirst) {
  enum class From { Spawn, Hurt, Stun };
  struct Case {
    const char* name;
    E_EnemyType type;
    From from;
    const char* chargeSound;
  } cases[] = {
      {"soul after its spawn", E_EnemyType::Soul, From::Spawn, "enemy_easy_soul_charge"},
      {"wolf after its spawn", E_EnemyType::Wolf, From::Spawn, "enemy_easy_wolf_charge"},
      {"wolf after a hurt", E_EnemyType::Wolf, From::Hurt, "enemy_easy_wolf_charge"},
      {"wolf after a stun", E_EnemyType::Wolf, From::Stun, "enemy_easy_wolf_charge"},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    auto* e = static_cast<EnemyChargerBase*>(Spawn(c.type, knight->Position().x + 9, 1));
    ASSERT_NE(e, nullptr);
    const auto* anim = e->gameObject().GetComponent<vt::Animator>();
    ASSERT_NE(anim, nullptr);
    Frames(1);
    if (c.from != From::Spawn) {
      // Let the spawn's wind-up play out and the charge begin, then break it off.
      ASSERT_GE(Until([&] { return e->AttackGoActive(); }, 60), 0);
      if (c.from == From::Hurt) e->HurtAction(false);
      else e->ReducePoise(1000);
      const E_CharacterState broken = c.from == From::Hurt ? E_CharacterState::HURT : E_CharacterState::STUN;
      ASSERT_EQ(e->CurrentStateId(), broken);
      ASSERT_GE(Until([&] { return e->CurrentStateId() != broken; }, 200), 0);
      Frames(1);  // the crouch shows from the charge state's first update
    }
    ASSERT_EQ(e->CurrentStateId(), E_CharacterState::RUN);
    const size_t sounds = Events("sound", "name", c.chargeSound).size();
    EXPECT_GE(sounds, 1u);
    const int toward = knight->Position().x > e->Position().x ? 1 : -1;
    EXPECT_EQ(e->FacingDir(), toward);
    EXPECT_EQ(anim->CurrentStateName(), EnemyChargerBase::c_windUpAnim);
    // It stands in its crouch, harmless, for the whole wind-up; then it charges.
    const float start = vt::Time::time(), x0 = e->Position().x;
    ASSERT_GE(Until([&] {
                if (e->AttackGoActive()) return true;
                EXPECT_NEAR(e->Position().x, x0, 0.05f) << "stands while it gathers";
                return false;
              }, 120), 0);
    EXPECT_GE(vt::Time::time() - start, 0.35f);
    EXPECT_EQ(anim->CurrentStateName(), "run");
    Frames(10);
    EXPECT_GT((e->Position().x - x0) * toward, 0.5f) << "on its way to the knight";
    TearDown();
  }
}

TEST_F(EnemyChargeTest, ParriedSoulDiesAndIsCreditedOnlyWhenTheCounterKilledIt) {
  struct Case { float hp; bool credited; } cases[] = {{1000, false}, {1, true}};
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(testing::Message() << "soul hp " << c.hp);
    EnemyCharacterBase* soul = Spawn(E_EnemyType::Soul, knight->Position().x + 6, 1);
    ASSERT_NE(soul, nullptr);
    soul->AddMaxHp(c.hp - soul->RunTimeBasicData.maxHp);
    ASSERT_EQ(soul->CurHP(), c.hp);
    EXPECT_EQ(soul->GetMoveComponent()->Rig()->gravityScale(), 0);  // floats
    const int kills = GameManager::Instance()->CurKills();
    // Raise the shield so that the parry window (0.05 s to 0.25 s after it goes up) is open when
    // the soul's bite first touches the knight's hurt box.
    const float touch = 0.8f / 2 + 1.25f / 2;
    ASSERT_GE(Until([&] {
                const float v = std::fabs(soul->GetMoveComponent()->GetXVelocity());
                return v > 0 && soul->Position().x - knight->Position().x < touch + v * (0.15f + 1.0f / 60);
              }, 200), 0);
    Do("press", "shield");
    ASSERT_GE(Until([&] { return soul->CurrentStateId() == E_CharacterState::DEAD; }, 60), 0);
    EXPECT_EQ(Events("parry", "attacker", soul->gameObject().name()).size(), 1u);
    EXPECT_EQ(soul->GetMoveComponent()->Rig()->gravityScale(), Enemy_Easy_Soul::c_deadGravityScale);
    EXPECT_EQ(GameManager::Instance()->CurKills() - kills, c.credited ? 1 : 0);
    // Its death plays out and it goes back to its pool, floating again for its next life.
    ASSERT_GE(Until([&] { return Pool(E_EnemyType::Soul)->InactiveCount() == 1; }, 120), 0);
    EXPECT_EQ(soul->GetMoveComponent()->Rig()->gravityScale(), 0);
    TearDown();
  }
}
