// Mixer levels: decibels to linear gain and back, group routing through the master, the clamp at
// SDL_mixer's full scale, and exposed parameter names (default and configured).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioMixer.h"

namespace vt {
namespace {

// Checks the mixer's arithmetic and naming without opening an audio device. The level tests call
// the static conversions directly; the group tests set decibel levels and read back the combined
// gain and the 0 to 128 channel volume; the parameter tests reach the same levels through exposed
// names. A test that needs a mixer builds its own, so no level or name carries over from one test
// to another.
constexpr float kHalfDb = -6.0206f;  // 20*log10(0.5)

TEST(AudioMixerLevels, DecibelsToGainFollowsTheTwentyLogRuleAndClampsAtBothEnds) {
  struct Case { float db, gain; } const cases[] = {
      {-80.0f, 0.0f},   // the floor is silence
      {-120.0f, 0.0f},  // below the floor too
      {-40.0f, 0.01f},  {-20.0f, 0.1f}, {kHalfDb, 0.5f}, {0.0f, 1.0f},
      {-kHalfDb, 2.0f}, {20.0f, 10.0f},
      {45.0f, 10.0f},   // past the ceiling: +20 dB
  };
  // The tolerance is 1e-4 up to gain 1 and grows with the gain above it, so 10.0 may be off by
  // 1e-3.
  for (const auto& c : cases)
    EXPECT_NEAR(AudioMixer::DecibelsToGain(c.db), c.gain, 1e-4f * std::max(1.0f, c.gain)) << c.db << " dB";
}

TEST(AudioMixerLevels, GainToDecibelsInvertsAndFloorsSilenceAtMinusEighty) {
  // The error allowed is relative here, because a fixed 1e-4 would be loose for a gain of 0.01.
  for (float gain : {0.01f, 0.1f, 0.5f, 1.0f, 2.0f, 10.0f})
    EXPECT_NEAR(AudioMixer::DecibelsToGain(AudioMixer::GainToDecibels(gain)), gain, 1e-4f * gain) << gain;
  EXPECT_FLOAT_EQ(AudioMixer::GainToDecibels(0.0f), -80.0f);
  // 1e-6 works out at -120 dB and 1000 at +60 dB, so both meet a clamp. Zero and negative gains
  // have no finite logarithm and must give the floor instead.
  EXPECT_FLOAT_EQ(AudioMixer::GainToDecibels(1e-6f), -80.0f);
  EXPECT_FLOAT_EQ(AudioMixer::GainToDecibels(-1.0f), -80.0f);
  EXPECT_FLOAT_EQ(AudioMixer::GainToDecibels(1000.0f), 20.0f);
  EXPECT_NEAR(AudioMixer::GainToDecibels(0.5f), kHalfDb, 1e-4f);
}

TEST(AudioMixerLevels, ChannelVolumeIsGainTimesFullScaleClampedToIt) {
  // Full scale is 128, so 0.25 gives 32. Negative gain is held at 0 and anything over 1 at 128.
  struct Case { float gain; int volume; } const cases[] = {
      {0.0f, 0}, {-1.0f, 0}, {0.25f, 32}, {0.5f, 64}, {1.0f, 128}, {1.5f, 128}, {10.0f, 128}};
  for (const auto& c : cases) EXPECT_EQ(AudioMixer::GainToChannelVolume(c.gain), c.volume) << c.gain;
}

TEST(AudioMixerGroups, GroupGainIsItsOwnTimesTheMasters) {
  AudioMixer mixer;
  mixer.SetLevel(AudioGroup::Master, kHalfDb);
  // Both levels halve the signal, so Effects ends at 0.5 * 0.5 = 0.25. That is 32 of 128, or 16
  // once a source volume of 0.5 is applied.
  mixer.SetLevel(AudioGroup::Effects, kHalfDb);
  EXPECT_NEAR(mixer.Gain(AudioGroup::Master), 0.5f, 1e-4f);
  EXPECT_NEAR(mixer.Gain(AudioGroup::Effects), 0.25f, 1e-4f);
  EXPECT_NEAR(mixer.Gain(AudioGroup::Music), 0.5f, 1e-4f);  // untouched group: master only
  EXPECT_EQ(mixer.ChannelVolume(AudioGroup::Effects, 1.0f), 32);
  EXPECT_EQ(mixer.ChannelVolume(AudioGroup::Effects, 0.5f), 16);
  EXPECT_EQ(mixer.ChannelVolume(AudioGroup::Music, 1.0f), 64);

  // +20 dB on a group lifts it past full scale: the channel volume stops at 128.
  mixer.SetLevel(AudioGroup::Master, 0.0f);
  mixer.SetLevel(AudioGroup::Music, 20.0f);
  EXPECT_NEAR(mixer.Gain(AudioGroup::Music), 10.0f, 1e-3f);
  // The clamp comes after the source volume: 10 * 0.05 = 0.5 gives 64. Clamping the group gain to
  // 1 first would leave only about 6.
  EXPECT_EQ(mixer.ChannelVolume(AudioGroup::Music, 0.05f), 64);
  EXPECT_EQ(mixer.ChannelVolume(AudioGroup::Music, 0.5f), 128);

  // A silenced master mutes every group whatever their own level.
  mixer.SetLevel(AudioGroup::Master, -80.0f);
  EXPECT_EQ(mixer.ChannelVolume(AudioGroup::Music, 1.0f), 0);
  EXPECT_EQ(mixer.ChannelVolume(AudioGroup::Effects, 1.0f), 0);
}

TEST(AudioMixerParameters, DefaultNamesDriveTheirGroupsInDecibels) {
  AudioMixer mixer;
  struct Case { const char* name; AudioGroup group; } const cases[] = {
      {"GlobalVolume", AudioGroup::Master},
      {"BGVolume", AudioGroup::Music},
      {"SoundVolume", AudioGroup::Effects},
  };
  // The loop sets -10, -17 and -24 in turn, so a name wired to the wrong group leaves the expected
  // group at another value.
  float value = -3.0f;
  for (const auto& c : cases) {
    value -= 7.0f;
    ASSERT_TRUE(mixer.SetFloat(c.name, value)) << c.name;
    EXPECT_FLOAT_EQ(mixer.Level(c.group), value) << c.name;
    float read = 99;
    ASSERT_TRUE(mixer.GetFloat(c.name, read)) << c.name;
    EXPECT_FLOAT_EQ(read, value) << c.name;
  }
  // Levels stay inside -80..+20; NaN is refused.
  ASSERT_TRUE(mixer.SetFloat("BGVolume", -300.0f));
  EXPECT_FLOAT_EQ(mixer.Level(AudioGroup::Music), -80.0f);
  ASSERT_TRUE(mixer.SetFloat("BGVolume", 300.0f));
  EXPECT_FLOAT_EQ(mixer.Level(AudioGroup::Music), 20.0f);
  // NaN fails every ordered comparison and could slip through a plain clamp. The level must stay
  // at the +20 set just before.
  mixer.SetFloat("BGVolume", std::nanf(""));
  EXPECT_FLOAT_EQ(mixer.Level(AudioGroup::Music), 20.0f);
}

TEST(AudioMixerParameters, UnknownNameIsFalseAndTouchesNothing) {
  AudioMixer mixer;
  int raised = 0;
  auto sub = mixer.OnLevelsChanged.Subscribe([&] { ++raised; });
  // Matching is exact: an empty name, a different case and a trailing space are all unknown.
  for (const char* name : {"", "MasterVolume", "soundvolume", "SoundVolume "}) {
    EXPECT_FALSE(mixer.SetFloat(name, -30.0f)) << name;
    // A failed read must leave the caller's variable alone, so it starts at a value that no level
    // here has.
    float out = 7.5f;
    EXPECT_FALSE(mixer.GetFloat(name, out)) << name;
    EXPECT_FLOAT_EQ(out, 7.5f) << name;
  }
  for (AudioGroup g : {AudioGroup::Master, AudioGroup::Music, AudioGroup::Effects})
    EXPECT_FLOAT_EQ(mixer.Level(g), 0.0f);
  EXPECT_EQ(raised, 0);
}

TEST(AudioMixerParameters, NamesAreConfigurable) {
  // The list given replaces the default names, and Effects has no name at all until one is
  // exposed.
  AudioMixer mixer({{"Main", AudioGroup::Master}, {"Tunes", AudioGroup::Music}});
  EXPECT_FALSE(mixer.HasParameter("GlobalVolume"));
  EXPECT_FALSE(mixer.SetFloat("SoundVolume", -10.0f));
  ASSERT_TRUE(mixer.SetFloat("Tunes", -10.0f));
  EXPECT_FLOAT_EQ(mixer.Level(AudioGroup::Music), -10.0f);

  // Exposing a name again moves it to the new group.
  mixer.ExposeParameter("Tunes", AudioGroup::Effects);
  ASSERT_TRUE(mixer.SetFloat("Tunes", -20.0f));
  EXPECT_FLOAT_EQ(mixer.Level(AudioGroup::Effects), -20.0f);
  // Moving the name carries no level with it: Music keeps its -10. The size stays 2 because the
  // entry is replaced, not added.
  EXPECT_FLOAT_EQ(mixer.Level(AudioGroup::Music), -10.0f);
  EXPECT_EQ(mixer.parameters().size(), 2u);
}

TEST(AudioMixerParameters, LevelsChangedIsRaisedOnlyForARealChange) {
  AudioMixer mixer;
  int raised = 0;
  auto sub = mixer.OnLevelsChanged.Subscribe([&] { ++raised; });
  mixer.SetFloat("SoundVolume", -5.0f);
  mixer.SetFloat("SoundVolume", -5.0f);
  mixer.SetLevel(AudioGroup::Master, 0.0f);  // already 0
  mixer.SetFloat("SoundVolume", 400.0f);     // clamps to +20: a change
  mixer.SetFloat("SoundVolume", 500.0f);     // still +20
  // The comparison is made on the clamped level, so only 0 to -5 and -5 to +20 count.
  EXPECT_EQ(raised, 2);
}

TEST(AudioMixerGroups, GroupNamesRoundTrip) {
  for (AudioGroup g : {AudioGroup::Master, AudioGroup::Music, AudioGroup::Effects}) {
    AudioGroup parsed = AudioGroup::Master;
    ASSERT_TRUE(ParseAudioGroup(AudioGroupName(g), parsed));
    EXPECT_EQ(parsed, g);
  }
  AudioGroup untouched = AudioGroup::Music;
  // Parsing is case-sensitive, and a failure leaves the output as it was.
  EXPECT_FALSE(ParseAudioGroup("music", untouched));
  EXPECT_EQ(untouched, AudioGroup::Music);
  EXPECT_STREQ(AudioGroupName(AudioGroup::Effects), "Effects");
}

}  // namespace
}  // namespace vt
