// The knight as a defender against the game's own hit resolution: guard arcs facing both ways,
// the parry window given by the shield clip's events, perfect dash before and after the switch to
// untargetable, hurt protection and a poise break; then the resolution's three looks one physics
// step apart, and the landings it leaves out. The scarecrow swings a test blow.
#include "KnightFixture.h"

#include "engine/core/Layers.h"
#include "game/Character/HitResolution.h"
#include "game/Character/MoveComponent.h"

namespace {
enum class Outcome { Skipped, Hurt, Blocked, Parried, PerfectDash, Ignored };

const char* ToString(Outcome o) {
  static const char* names[] = {"Skipped", "Hurt", "Blocked", "Parried", "PerfectDash", "Ignored"};
  return names[static_cast<int>(o)];
}

vt::LayerMask Damageable() { return vt::Layers::GetMask({"Damageable"}); }

// A blow of `poise` poise damage and no knockback, reaching 4 units both ways from the
// attacker's feet.
AttackData Blow(float poise = 0) {
  AttackData a;
  a.attackRect = {-4, 0, 8, 3};
  a.attackPoise = poise;
  return a;
}

// What the resolution made of the knight.
Outcome Seen(const HitResolution& hit, const Knight_Girls* knight) {
  if (hit.TargetCount() == 0) return Outcome::Skipped;
  if (hit.DashedThrough(knight)) return Outcome::PerfectDash;
  if (hit.Landings().empty()) return Outcome::Skipped;
  const HitResolution::Landing& l = hit.Landings().front();
  if (l.outcome.parried) return Outcome::Parried;
  if (l.outcome.shielded) return Outcome::Blocked;
  return l.counted ? Outcome::Hurt : Outcome::Ignored;
}

// One blow of `attack` from the scarecrow, resolved at once: one look, then the landing (the
// steps a swing takes one physics step apart).
Outcome Strike(TestScarecrow* attacker, Knight_Girls* knight, float attack, float poise = 0) {
  attacker->RunTimeBasicData.attack = attack;
  HitResolution hit(*attacker, Blow(poise), 0);
  if (!hit.FindTargets(Damageable())) return Outcome::Skipped;  // untargetable: never gathered
  hit.Observe();
  hit.Land();
  return Seen(hit, knight);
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
    scarecrow->transform().SetPosition({scarecrowX, scarecrow->Position().y, 0});  // back from the counter's push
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
      EXPECT_EQ(o, Outcome::Parried) << k << " " << ToString(o);
    }
    if (k > last) {
      EXPECT_EQ(o, Outcome::Blocked) << k << " " << ToString(o);  // too late: blocked, not parried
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
  EXPECT_TRUE(scarecrow->KnockBackFlg());  // sent back the way it came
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
  EXPECT_EQ(Strike(scarecrow, knight, 20), Outcome::Skipped);
  Frames(200);
  auto* deadState = StateOf<Knight_Girls_DeadState>(E_CharacterState::DEAD);
  EXPECT_EQ(deadState->EndCalls(), 1);
  knight->AddCurHp(50);
  EXPECT_EQ(knight->CurHP(), 0);  // no healing after death
  knight->Revive();
  EXPECT_EQ(knight->CurHP(), knight->RunTimeBasicData.maxHp);
  EXPECT_TRUE(knight->HurtProtected());
}

// The knight's guard at each of the three looks, and what the blow did once it landed: the
// latest guard wins over an open look, a guard lowered later keeps its block, a dash at any look
// makes the knight immune for good.
TEST_F(KnightFixture, TheSwingWatchesThreePhysicsStepsThenLandsOnTheFourth) {
  using A = E_CharacterActionState;
  struct Case {
    const char* name;
    A looks[3];
    Outcome want;
  } cases[] = {
      {"open throughout", {A::Normal, A::Normal, A::Normal}, Outcome::Hurt},
      {"guard raised at the second look", {A::Normal, A::Shield, A::Normal}, Outcome::Blocked},
      {"guard raised at the last look", {A::Normal, A::Normal, A::Shield}, Outcome::Blocked},
      {"guard lowered after the first look", {A::Shield, A::Normal, A::Normal}, Outcome::Blocked},
      {"parry after a block", {A::Shield, A::Normal, A::Parry}, Outcome::Parried},
      {"dash after a block", {A::Shield, A::Dash, A::Shield}, Outcome::PerfectDash},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    scarecrow->RunTimeBasicData.attack = 20;
    // A frame of exactly one physics step, so each frame is one look (nothing here slows time
    // before the landing).
    const float step = vt::Time::fixedDeltaTime();
    HitResolution hit(*scarecrow, Blow(), 0);
    knight->CurCharacterActionState = c.looks[0];
    scarecrow->StartCoroutine(hit.Run(Damageable()));  // the first look at once
    for (int look = 1; look < 3; ++look) {
      knight->CurCharacterActionState = c.looks[look];
      game->RunFrame(step);
      EXPECT_FALSE(hit.Done()) << "look " << look;
    }
    knight->CurCharacterActionState = A::Normal;
    EXPECT_EQ(Count("\"kind\":\"hit\""), 0);
    game->RunFrame(step);
    ASSERT_TRUE(hit.Done());
    EXPECT_EQ(Seen(hit, knight), c.want) << ToString(Seen(hit, knight));
    EXPECT_EQ(Count("\"kind\":\"perfectDash\""), c.want == Outcome::PerfectDash ? 1 : 0);
    EXPECT_EQ(Count("\"kind\":\"hit\""), c.want == Outcome::PerfectDash ? 0 : 1);
    if (c.want != Outcome::Hurt) {
      EXPECT_EQ(knight->CurHP(), knight->RunTimeBasicData.maxHp);
    }
  }
}

// Targets the landing leaves out though they were found and watched, and the guards that turn a
// parry into a block.
TEST_F(KnightFixture, TheLandingPassesOverTheDeadAndTheClashProtected) {
  struct Case {
    const char* name;
    std::function<void(Knight_Girls*)> between;  // after the looks, before the landing
  } cases[] = {
      {"died since the trigger", [](Knight_Girls* k) { bool dead = false; k->Hurt(dead, 1000, false); }},
      {"protected by a clash with another swing", [](Knight_Girls* k) { k->HoldParrySuc(k->Position()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    scarecrow->RunTimeBasicData.attack = 20;
    HitResolution hit(*scarecrow, Blow(30), 0);
    ASSERT_TRUE(hit.FindTargets(Damageable()));
    hit.Observe();
    c.between(knight);
    EventLog::ClearMemory();
    const float hp = knight->CurHP(), poise = knight->CurPoise();
    hit.Land();
    EXPECT_TRUE(hit.Landings().empty());
    EXPECT_EQ(Count("\"kind\":\"hit\""), 0);
    EXPECT_EQ(knight->CurHP(), hp);
    EXPECT_EQ(knight->CurPoise(), poise);
  }
}

TEST_F(KnightFixture, AParryOfABlowOrAnAttackerThatCannotBeParriedSendsNoCounter) {
  struct Case {
    const char* name;
    bool blowCantBeParry, attackerCantBeParryed, onlyAfterTheLook;
    bool parried;  // what the guard recorded
  } cases[] = {
      {"a blow that cannot be parried is blocked", true, false, false, false},
      {"an attacker that cannot be parried is blocked", false, true, false, false},
      {"an attacker unparriable by the landing only recoils", false, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Do("press", "shield");
    Frames(6);
    ASSERT_EQ(knight->CurCharacterActionState, E_CharacterActionState::Parry);
    scarecrow->RunTimeBasicData.attack = 20;
    scarecrow->RunTimeBasicData.cantBeParryed = c.attackerCantBeParryed && !c.onlyAfterTheLook;
    AttackData blow = Blow(30);
    blow.isCantBeParry = c.blowCantBeParry;
    const float scarecrowHp = scarecrow->CurHP(), poise = knight->CurPoise();
    HitResolution hit(*scarecrow, blow, 0);
    ASSERT_TRUE(hit.FindTargets(Damageable()));
    hit.Observe();
    scarecrow->RunTimeBasicData.cantBeParryed = c.attackerCantBeParryed;
    hit.Land();
    ASSERT_EQ(hit.Landings().size(), 1u);
    EXPECT_TRUE(hit.Landings()[0].outcome.shielded);
    EXPECT_EQ(hit.Landings()[0].outcome.parried, c.parried);
    // No counter: the attacker only recoils off the guard, and the knight does not bash.
    EXPECT_EQ(scarecrow->CurHP(), scarecrowHp);
    EXPECT_TRUE(scarecrow->KnockBackFlg());
    EXPECT_FALSE(knight->ParrySucFlg);
    EXPECT_EQ(Count("\"kind\":\"parry\""), 0);
    EXPECT_EQ(knight->CurHP(), knight->RunTimeBasicData.maxHp);
    // A recorded parry keeps the parry's absorption (all of the poise); a block takes 60 %.
    EXPECT_NEAR(poise - knight->CurPoise(), c.parried ? 0 : 30 * (1 - 0.6f), 1e-3);
  }
}
