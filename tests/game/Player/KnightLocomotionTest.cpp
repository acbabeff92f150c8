// The knight on its feet: the run's 0.15 s speed-up to 8 and slow-down to 0, the change to idle in
// the frame the speed reaches 0, a turn at full speed, the running sound that waits 0.2 s of real
// time, and the grounded transitions taken in table order (a dash still cooling down is passed
// over for the next true one).
#include "KnightFixture.h"

#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "game/Character/MoveComponent.h"
#include "game/Systems/AudioComponent.h"
#include "game/Systems/TimeMgr.h"

class KnightLocomotionTest : public KnightFixture {
 protected:
  float Vx() const { return knight->GetMoveComponent()->GetXVelocity(); }
  // The knight's running speed, frame by frame, for `n` frames.
  std::vector<float> Speeds(int n) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) {
      Frames(1);
      v.push_back(Vx());
    }
    return v;
  }
  static int RunPlays() { return vt::AudioDevice::Current()->PlayCount("player_run"); }
  vt::AudioSource* Music() const { return knight->GetAudioComponent()->MusicSource(); }
  void FaceRight() {
    if (knight->FacingDir() != 1) knight->GetMoveComponent()->Flip();
  }
  void SetUp() override {
    scarecrowX = 30;  // out of the way of every run here
    KnightFixture::SetUp();
  }
};

TEST_F(KnightLocomotionTest, RunSpeedsUpInCubicToExactlyEightWithinAQuarterSecond) {
  FaceRight();
  Do("stick", "1");
  Frames(1);
  ASSERT_EQ(KnightState(), E_CharacterState::RUN);
  const std::vector<float> v = Speeds(14);
  // In-cubic: a slow start, then faster; full speed exactly, 0.15 s after the start.
  EXPECT_LT(v[0], 0.5f);
  EXPECT_LT(v[4], 3.0f);  // about half the speed-up time: an eighth of the speed
  for (size_t i = 1; i < v.size(); ++i) EXPECT_GE(v[i], v[i - 1]) << i;
  int full = -1;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == Knight_Girls_RunState::c_moveState_MoveEndXVelocity) {
      full = static_cast<int>(i);
      break;
    }
  ASSERT_GE(full, 0) << "never reached full speed";
  EXPECT_GE(full, 7);
  EXPECT_LE(full, 10);
  EXPECT_EQ(v.back(), 8);
  EXPECT_EQ(knight->GetMoveComponent()->GetYVelocity(), 0);
}

TEST_F(KnightLocomotionTest, ReleasedStickSlowsToZeroAndIdlesInThatVeryFrame) {
  FaceRight();
  Do("stick", "1");
  Frames(30);
  ASSERT_EQ(Vx(), 8);
  Do("stick", "0");
  bool sawIdle = false;
  float last = 8;
  int frames = 0;
  for (; frames < 30 && !sawIdle; ++frames) {
    Frames(1);
    const float vx = Vx();
    EXPECT_LE(vx, last);
    last = vx;
    if (KnightState() == E_CharacterState::IDLE) {
      sawIdle = true;
      EXPECT_EQ(vx, 0);
    } else {
      ASSERT_EQ(KnightState(), E_CharacterState::RUN);
      EXPECT_GT(vx, 0) << "stopped but still running, frame " << frames;  // idles as soon as it is 0
    }
  }
  ASSERT_TRUE(sawIdle);
  EXPECT_GE(frames, 8);  // 0.15 s of slow-down
  EXPECT_LE(frames, 12);
}

TEST_F(KnightLocomotionTest, ReleaseInMidSpeedUpSlowsFromTheSpeedReached) {
  FaceRight();
  Do("stick", "1");
  Frames(5);
  // The body follows the run's speed one frame behind.
  const float reached = StateOf<Knight_Girls_RunState>(E_CharacterState::RUN)->CurXVelocity();
  ASSERT_GT(reached, 0);
  ASSERT_LT(reached, 6);
  Do("stick", "0");
  const std::vector<float> v = Speeds(20);
  EXPECT_FLOAT_EQ(v[0], reached);
  for (float s : v) EXPECT_LE(s, reached);
  EXPECT_EQ(v.back(), 0);
  EXPECT_EQ(KnightState(), E_CharacterState::IDLE);
}

TEST_F(KnightLocomotionTest, TurningAtFullSpeedKeepsTheSpeed) {
  FaceRight();
  Do("stick", "1");
  Frames(30);
  ASSERT_EQ(Vx(), 8);
  Do("stick", "-1");
  Frames(1);
  EXPECT_EQ(knight->FacingDir(), -1);
  EXPECT_EQ(Vx(), -8);
  EXPECT_EQ(KnightState(), E_CharacterState::RUN);
}

TEST_F(KnightLocomotionTest, RunningSoundWaitsAFifthOfARealSecondAndPausesWhenTheRunEnds) {
  // A run left before the wait is over (here for the shield) never sounds.
  const int before = RunPlays();
  Do("stick", "1");
  Frames(6);  // 0.1 s
  ASSERT_EQ(KnightState(), E_CharacterState::RUN);
  Do("press", "shield");
  Frames(1);
  ASSERT_EQ(KnightState(), E_CharacterState::SHIELD);
  Frames(30);
  EXPECT_EQ(RunPlays(), before);
  Do("release", "shield");
  Do("stick", "0");
  ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::IDLE; }, 120), 0);

  // Held: the loop starts 0.2 s after the run began, and pauses (not stops) when it ends.
  Do("stick", "1");
  Frames(1);
  ASSERT_EQ(KnightState(), E_CharacterState::RUN);
  Frames(10);  // 0.18 s into the run
  EXPECT_EQ(RunPlays(), before);
  ASSERT_GE(Until([&] { return RunPlays() == before + 1; }, 4), 0);
  EXPECT_TRUE(knight->GetAudioComponent()->IsExitMusic("player_run"));
  EXPECT_TRUE(Music()->loop());
  EXPECT_TRUE(Music()->isPlaying());
  Do("stick", "0");
  ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::IDLE; }, 60), 0);
  EXPECT_TRUE(Music()->isPaused());
  Frames(30);
  EXPECT_EQ(RunPlays(), before + 1);

  // The wait counts real time: with the game frozen the loop still starts on time.
  Do("stick", "1");
  Frames(1);
  ASSERT_EQ(KnightState(), E_CharacterState::RUN);
  TimeMgr::Instance()->Pause();
  Frames(14);
  EXPECT_EQ(RunPlays(), before + 2);
  EXPECT_TRUE(Music()->isPlaying());
  TimeMgr::Instance()->UnPause();
}

TEST_F(KnightLocomotionTest, GroundedTransitionsFollowTheTableAndPassOverACoolingDash) {
  struct Case {
    const char* name;
    bool attack, shield, dash;
    int stick;
    E_CharacterState want;
  } cases[] = {
      {"attack before shield", true, true, false, 0, E_CharacterState::ATTACK_MELEE},
      {"shield before dash", false, true, true, 0, E_CharacterState::SHIELD},
      {"shield before run", false, true, false, 1, E_CharacterState::SHIELD},
      {"dash before run", false, false, true, 1, E_CharacterState::DASH},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Do("stick", "0");
    Do("release", "shield");
    ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::IDLE; }, 300), 0);
    Frames(30);  // past the dash cooldown
    if (c.attack) Do("press", "attack");
    if (c.shield) Do("press", "shield");
    if (c.dash) Do("press", "dash");
    Do("stick", std::to_string(c.stick));
    Frames(1);
    EXPECT_EQ(KnightState(), c.want);
  }

  // Just after a dash its state refuses entry: the press is passed over and the stick runs.
  Do("release", "shield");
  Do("stick", "0");
  ASSERT_GE(Until([&] { return KnightState() == E_CharacterState::IDLE; }, 300), 0);
  Frames(2);
  ASSERT_LT(vt::Time::time(), StateOf<Knight_Girls_Dash>(E_CharacterState::DASH)->CooldownUntil());
  Do("press", "dash");
  Do("stick", "1");
  Frames(1);
  EXPECT_EQ(KnightState(), E_CharacterState::RUN);
}
