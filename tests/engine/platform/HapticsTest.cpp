// Haptics: presets are counted and raised when the switch is on, reach the device as their own
// pulse, do nothing when switched off, and without a device play silently with one log line only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"

namespace vt {
namespace {

// Presets are played through the static Haptics interface, and the play counts, the OnPlayed
// event, the pulses handed to a backend and the log are checked. That state is shared by the whole
// process, so it is reset before and after each test. The log level is saved, set to Message so
// the no-device line can be captured, and restored afterwards.
class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Haptics::Reset();
    level = Log::GetLevel();
    Log::SetLevel(Log::Level::Message);
  }
  void TearDown() override {
    Haptics::Reset();
    Log::SetLevel(level);
  }
  Log::Level level{};
};

// Counts occurrences by restarting the search one character after each match, so overlapping
// matches count too.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(HapticsTest, WithoutADeviceEveryPresetIsCountedAndTheLogSaysSoOnce) {
  std::vector<HapticPreset> raised;
  // The handler writes to raised, which is declared first and therefore outlives the subscription.
  Subscription sub = Haptics::OnPlayed().Subscribe([&](HapticPreset p) { raised.push_back(p); });
  ::testing::internal::CaptureStderr();
  Haptics::PlayPreset(HapticPreset::LightImpact);
  Haptics::PlayPreset(HapticPreset::LightImpact);
  Haptics::PlayPreset(HapticPreset::Selection);
  // A backend returning false is treated like having no device: the preset is still counted and
  // raised, and no second log line appears.
  Haptics::SetBackend([](const HapticPulse&) { return false; });  // a backend whose pad went away
  Haptics::PlayPreset(HapticPreset::RigidImpact);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Count(log, "\n"), 1) << log;
  EXPECT_EQ(Count(log, "haptics"), 1) << log;
  EXPECT_EQ(Haptics::playedCount(), 4);
  EXPECT_EQ(Haptics::playedCount(HapticPreset::LightImpact), 2);
  EXPECT_EQ(Haptics::playedCount(HapticPreset::Success), 0);
  // Compares order as well as content, so the repeated preset must be raised twice.
  EXPECT_EQ(raised, (std::vector<HapticPreset>{HapticPreset::LightImpact, HapticPreset::LightImpact,
                                               HapticPreset::Selection, HapticPreset::RigidImpact}));
}

TEST_F(HapticsTest, TheSwitchStopsPlayingAndCounting) {
  int calls = 0;
  // The comma expression counts the call and then returns true, meaning the pulse was played. The
  // lambda refers to a local, so it must not be called after the test body ends.
  Haptics::SetBackend([&](const HapticPulse&) { return ++calls, true; });
  Haptics::SetEnabled(false);
  Haptics::PlayPreset(HapticPreset::Warning);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Haptics::playedCount(), 0);
  Haptics::SetEnabled(true);
  Haptics::PlayPreset(HapticPreset::Warning);
  // Still one call: the preset played while switched off was dropped, not kept for later.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Haptics::playedCount(HapticPreset::Warning), 1);
}

TEST_F(HapticsTest, EachPresetReachesTheDeviceAsItsOwnPulse) {
  std::vector<HapticPulse> sent;
  Haptics::SetBackend([&](const HapticPulse& p) { return sent.push_back(p), true; });
  const HapticPreset all[] = {HapticPreset::Selection, HapticPreset::Success, HapticPreset::Warning,
                              HapticPreset::LightImpact, HapticPreset::RigidImpact};
  ::testing::internal::CaptureStderr();
  for (HapticPreset p : all) Haptics::PlayPreset(p);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a device: nothing to report";
  // An assertion rather than an expectation, because the loop uses the same index into all, which
  // has five entries.
  ASSERT_EQ(sent.size(), 5u);
  for (size_t i = 0; i < sent.size(); ++i) {
    const HapticPulse want = Haptics::PresetPulse(all[i]);
    EXPECT_EQ(sent[i].milliseconds, want.milliseconds) << Haptics::PresetName(all[i]);
    EXPECT_GT(sent[i].milliseconds, 0);
    // At least one of the two strengths must be above zero, or the pulse could not be felt.
    EXPECT_GT(sent[i].lowFrequency + sent[i].highFrequency, 0);
  }
  // The heavy presets are felt more than the light ones.
  auto energy = [](HapticPulse p) { return (p.lowFrequency + p.highFrequency) * p.milliseconds; };
  // Strength times duration is compared, so a short strong pulse can rank against a long weak one.
  // The two checks together give RigidImpact above LightImpact above Selection.
  EXPECT_GT(energy(Haptics::PresetPulse(HapticPreset::RigidImpact)), energy(Haptics::PresetPulse(HapticPreset::LightImpact)));
  EXPECT_GT(energy(Haptics::PresetPulse(HapticPreset::LightImpact)), energy(Haptics::PresetPulse(HapticPreset::Selection)));
}

}  // namespace
}  // namespace vt
