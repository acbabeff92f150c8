// The knight's power gauge: it waits at its maximum while health is full and turns into 40 health
// at the next gain after a hurt, never leaves 0..max, fills by the knight's own rules (parry,
// clash, perfect dash, kills by kind), and after 12 s of game time without a restart drains 5 a
// second until it is empty.
#include "../Player/KnightFixture.h"

#include <functional>
#include <vector>

#include "game/GameFlow/GameManager.h"
#include "game/Systems/TimeMgr.h"

class PowerGaugeTest : public KnightFixture {
 protected:
  // Frames until the gauge moves off `from` (at most `limit`), or -1.
  int UntilPowerMoves(float from, int limit) {
    return Until([&] { return knight->CurPower() != from; }, limit);
  }
};

TEST_F(PowerGaugeTest, FullGaugeWaitsAtFullHealthAndHealsFortyAtTheNextGainAfterAHurt) {
  ASSERT_FLOAT_EQ(knight->RunTimeBasicData.maxPower, 100);
  ASSERT_FLOAT_EQ(knight->RunTimeBasicData.maxHp, 100);
  struct Case {
    const char* name;
    float start, hurt, gain;
    float power, hp;
  } cases[] = {
      {"full health: clamped at the top, no heal", 98, 0, 5, 100, 100},
      {"full health: clamped at the bottom", 3, 0, -5, 0, 100},
      {"hurt: the overflow is kept", 98, 50, 5, 3, 90},
      {"hurt: exactly full", 95, 50, 5, 0, 90},
      {"hurt: the heal stops at full health", 99, 10, 2.5f, 1.5f, 100},
      {"hurt: short of full, no heal", 90, 50, 5, 95, 50},
      {"hurt: never below empty", 3, 50, -5, 0, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    knight->ResetCharacter();
    knight->AddCurPower(c.start);
    ASSERT_FLOAT_EQ(knight->CurPower(), c.start);
    if (c.hurt > 0) {
      bool dead = false;
      knight->Hurt(dead, c.hurt, false);
    }
    std::vector<std::pair<float, float>> shown;
    auto sub = knight->OnUpdatePowerEvent.Subscribe([&](float cur, float max) { shown.emplace_back(cur, max); });
    EventLog::ClearMemory();
    knight->AddCurPower(c.gain);
    EXPECT_FLOAT_EQ(knight->CurPower(), c.power);
    EXPECT_FLOAT_EQ(knight->CurHP(), c.hp);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FLOAT_EQ(shown[0].first, c.power);
    EXPECT_FLOAT_EQ(shown[0].second, 100);
    const bool healed = c.hurt > 0 && c.hp > 100 - c.hurt;
    EXPECT_EQ(Count("\"name\":\"heal\""), healed ? 1 : 0);
  }
}

TEST_F(PowerGaugeTest, KnightsGainsAndKillsByKind) {
  struct Case {
    const char* name;
    std::function<void()> act;
    float gain;
  } cases[] = {
      {"a parry", [this] { knight->ParrySuc(false, false, scarecrow); }, 5},
      {"a clash", [this] { knight->HoldParrySuc(knight->Position()); }, 2.5f},
      {"a perfect dash", [this] {
         Do("press", "dash");
         Frames(1);
         ASSERT_EQ(KnightState(), E_CharacterState::DASH);
         knight->PerfectDashSuc();
       }, 2.5f},
      {"a dash that is not on: nothing", [this] { knight->PerfectDashSuc(); }, 0},
      {"a soul killed", [this] { GameManager::Instance()->CreditKill(*knight, E_EnemyType::Soul); }, 2},
      {"a wolf killed", [this] { GameManager::Instance()->CreditKill(*knight, E_EnemyType::Wolf); }, 3},
      {"a skeleton killed", [this] { GameManager::Instance()->CreditKill(*knight, E_EnemyType::Skeleton); }, 4},
      {"a hat killed", [this] { GameManager::Instance()->CreditKill(*knight, E_EnemyType::Hat); }, 7},
      {"the scarecrow: no kind, no power", [this] { GameManager::Instance()->CreditKill(*knight, E_EnemyType::None); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    knight->ResetCharacter();
    Frames(30);
    knight->AddCurPower(10);
    c.act();
    EXPECT_FLOAT_EQ(knight->CurPower(), 10 + c.gain);
  }
}

TEST_F(PowerGaugeTest, DrainsFiveASecondAfterTwelveSecondsOfGameTime) {
  knight->AddCurPower(12);
  knight->ResetPowerReduceTimer();
  // The countdown is game time: five real seconds of pause in the middle add nothing to it.
  Frames(300);
  TimeMgr::Instance()->Pause();
  Frames(300);
  TimeMgr::Instance()->UnPause();
  const int first = UntilPowerMoves(12, 900);
  EXPECT_NEAR(300 + first, 13 * 60, 2);  // 12 s of countdown, then a second of drain
  EXPECT_FLOAT_EQ(knight->CurPower(), 7);
  EXPECT_NEAR(UntilPowerMoves(7, 120), 60, 2);
  EXPECT_FLOAT_EQ(knight->CurPower(), 2);
  EXPECT_NEAR(UntilPowerMoves(2, 120), 60, 2);
  EXPECT_FLOAT_EQ(knight->CurPower(), 0);  // never below empty

  // Emptied, the drain has ended for good: later gains stay until the countdown restarts.
  knight->HoldParrySuc(knight->Position());
  ASSERT_FLOAT_EQ(knight->CurPower(), 2.5f);
  EXPECT_EQ(UntilPowerMoves(2.5f, 20 * 60), -1);
  knight->ResetPowerReduceTimer();
  EXPECT_NEAR(UntilPowerMoves(2.5f, 15 * 60), 13 * 60, 2);
  EXPECT_FLOAT_EQ(knight->CurPower(), 0);
}

TEST_F(PowerGaugeTest, AParryRestartsTheCountdown) {
  knight->AddCurPower(20);
  knight->ResetPowerReduceTimer();
  Frames(11 * 60);
  knight->ParrySuc(false, false, scarecrow);  // +5 and a fresh 12 s
  ASSERT_FLOAT_EQ(knight->CurPower(), 25);
  // Without the restart it would drain in two seconds; the parry's bullet time adds a little.
  const int frames = UntilPowerMoves(25, 15 * 60);
  EXPECT_GE(frames, 13 * 60);
  EXPECT_LE(frames, 13 * 60 + 60);
  EXPECT_FLOAT_EQ(knight->CurPower(), 20);
}
