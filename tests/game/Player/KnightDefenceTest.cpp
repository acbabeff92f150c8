// The knight as a defender: guard arcs facing both ways, the parry window given by the shield
// clip's events, perfect dash before and after the switch to untargetable, hurt protection and a
// poise break. A small test attacker resolves blows with the same public rules enemies use.
#include "KnightFixture.h"

#include "game/Character/MoveComponent.h"

namespace {
enum class Outcome { Skipped, Hurt, Blocked, Parried, PerfectDash, Ignored };

// One enemy blow of `attack` with `poise` damage from `attacker` onto the knight.
Outcome Strike(CharacterBase* attacker, Knight_Girls* knight, float attack, float poise = 0) {
  if (knight->FullyNoHurtFlg()) return Outcome::Skipped;  // never gathered as a target
  const ShieldData* arc = nullptr;
  bool parried = false;
  const bool blocked = knight->IsShieldSuc(arc, parried, &attacker->gameObject(), false);
  if (!blocked && knight->CurCharacterActionState == E_CharacterActionState::Dash) {
    knight->PerfectDashSuc();
    return Outcome::PerfectDash;
  }
  if (parried) {
    auto [hurt, dead] = attacker->BeParryed(arc->parryKnockBackAngle, arc->parryKnockBackStrength, knight->FacingDir(),
                                            arc->parryKnockBackDuration, knight->RunTimeBasicData.attack,
                                            arc->parryAttackRatio, arc->parryPoise, knight);
    knight->ParrySuc(hurt, dead, attacker);
    return Outcome::Parried;
  }
  const float raw = BasicData::GetDamageValue(attack, knight->RunTimeBasicData.def);
  bool dead = false;
  const bool counted = knight->Hurt(dead, raw * (blocked ? 1 - arc->damageAbsorption : 1), blocked);
  knight->ReducePoise(poise * (blocked ? 1 - arc->poiseDamageAbsorption : 1));
  if (counted) knight->BeAttackOver();
  if (blocked) return Outcome::Blocked;
  return counted ? Outcome::Hurt : Outcome::Ignored;
}
}  // namespace

TEST_F(KnightFixture, GuardArcBlocksInFrontOnlyFacingEitherWay) {
  struct Case { int facing; float dx; Outcome want; } cases[] = {
      {1, 2.2f, Outcome::Blocked}, {1, -2.2f, Outcome::Hurt}, {-1, -2.2f, Outcome::Blocked}, {-1, 2.2f, Outcome::Hurt}};
  for (const auto& c : cases) {
    Do("release", "shield");
    Frames(60);
    if (knight->FacingDir() != c.facing) knight->GetMoveComponent()->Flip();
    Do("press", "shield");
    Frames(30);  // raised, parry window over: blocking
    ASSERT_EQ(knight->CurCharacterActionState, E_CharacterActionState::Shield);
    scarecrow->transform().SetPosition({knight->Position().x + c.dx, scarecrow->Position().y, 0});
    knight->ResetTempProtectFromHurtTimer();
    const float hp = knight->CurHP();
    EXPECT_EQ(Strike(scarecrow, knight, 20), c.want) << c.facing << " " << c.dx << " state " << ToString(KnightState())
                                                  << " action " << ToString(knight->CurCharacterActionState);
    if (c.want == Outcome::Blocked) {
      EXPECT_EQ(hp, knight->CurHP());  // a full block
    }
    if (c.want == Outcome::Hurt) {
      EXPECT_NEAR(hp - knight->CurHP(), 17, 1e-3);
    }
    knight->AddCurHp(100);
  }
}

TEST_F(KnightFixture, ParryOnlyInsideTheShieldClipsWindow) {
  // Frames after the press at which a blow lands: the window opens at "ShieldParryStart" and
  // closes at "ShieldParryEnd" of "shield_up".
  std::vector<std::pair<int, Outcome>> seen;
  for (int k = 1; k <= 20; ++k) {
    Do("release", "shield");
    Frames(40);
    knight->ResetTempProtectFromHurtTimer();
    scarecrow->ResetCharacter();
    Do("press", "shield");
    Frames(k);
    seen.emplace_back(k, Strike(scarecrow, knight, 20));
    Frames(40);
  }
  int first = -1, last = -1;
  for (auto& [k, o] : seen)
    if (o == Outcome::Parried) {
      if (first < 0) first = k;
      last = k;
    }
  ASSERT_GT(first, 0);
  // 0.05 s to 0.25 s at 60 frames a second: about frames 3 to 15, and contiguous.
  EXPECT_LE(first, 4);
  EXPECT_GE(last, 14);
  EXPECT_LE(last, 16);
  for (auto& [k, o] : seen) {
    if (k >= first && k <= last) {
      EXPECT_EQ(o, Outcome::Parried) << k;
    }
    if (k > last) {
      EXPECT_EQ(o, Outcome::Blocked) << k;  // too late: blocked, not parried
    }
  }
}

TEST_F(KnightFixture, ParryMakesTheKnightBashAndTheAttackerTakesTheCounter) {
  Do("press", "shield");
  Frames(6);
  const float hp = scarecrow->CurHP();
  ASSERT_EQ(Strike(scarecrow, knight, 20), Outcome::Parried);
  auto* shield = StateOf<Knight_Girls_ShieldState>(E_CharacterState::SHIELD);
  EXPECT_EQ(shield->ShieldPhase(), Knight_Girls_ShieldState::E_ShieldPhase::Bash);
  EXPECT_TRUE(knight->ParrySucFlg);
  EXPECT_LT(scarecrow->CurHP(), hp);
  EXPECT_EQ(Strike(scarecrow, knight, 20), Outcome::Parried);  // the bash parries again
  EXPECT_EQ(knight->CurHP(), knight->RunTimeBasicData.maxHp);
}

TEST_F(KnightFixture, PerfectDashBeforeTheUntargetableSwitchOnly) {
  Do("press", "dash");
  Frames(1);
  ASSERT_EQ(KnightState(), E_CharacterState::DASH);
  EXPECT_EQ(Strike(scarecrow, knight, 20), Outcome::PerfectDash);
  EXPECT_TRUE(StateOf<Knight_Girls_Dash>(E_CharacterState::DASH)->IsPerfect());
  ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::IDLE; }), 0);
  Frames(30);
  Do("press", "dash");
  Frames(12);  // past 8 physics steps: no longer found at all
  ASSERT_EQ(KnightState(), E_CharacterState::DASH);
  EXPECT_EQ(Strike(scarecrow, knight, 20), Outcome::Skipped);
  EXPECT_EQ(knight->CurHP(), knight->RunTimeBasicData.maxHp);
}

TEST_F(KnightFixture, HurtProtectionThenPoiseBreakStuns) {
  EXPECT_EQ(Strike(scarecrow, knight, 20), Outcome::Hurt);
  EXPECT_EQ(Strike(scarecrow, knight, 20), Outcome::Ignored);  // 1.2 s of protection
  EXPECT_TRUE(knight->IsBlinking());
  ASSERT_GE(Until([&] { return !knight->HurtProtected(); }, 120), 60);  // about 1.2 s of game time
  EXPECT_EQ(Strike(scarecrow, knight, 20, 1000), Outcome::Hurt);
  EXPECT_EQ(KnightState(), E_CharacterState::STUN);
  EXPECT_TRUE(knight->FullyNoHurtFlg());
  ASSERT_GE(Until([&] { return KnightState() != E_CharacterState::STUN; }, 300), 0);
  EXPECT_FALSE(knight->FullyNoHurtFlg());
}

TEST_F(KnightFixture, DeathEndsTheRunOnceAndADyingKnightStaysUntargetable) {
  knight->ReducePoise(1000);
  ASSERT_EQ(KnightState(), E_CharacterState::STUN);
  bool dead = false;
  knight->Hurt(dead, 1000, false);
  ASSERT_TRUE(dead);
  EXPECT_EQ(KnightState(), E_CharacterState::DEAD);
  EXPECT_TRUE(knight->FullyNoHurtFlg());  // leaving the stun did not expose it
  Frames(200);
  auto* deadState = StateOf<Knight_Girls_DeadState>(E_CharacterState::DEAD);
  EXPECT_EQ(deadState->EndCalls(), 1);
  knight->AddCurHp(50);
  EXPECT_EQ(knight->CurHP(), 0);  // no healing after death
  knight->Revive();
  EXPECT_EQ(knight->CurHP(), knight->RunTimeBasicData.maxHp);
  EXPECT_TRUE(knight->HurtProtected());
}
