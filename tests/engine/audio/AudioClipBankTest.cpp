// Clips by name from the asset roots: length of generated WAVs with and without an output device,
// missing names, whole-folder loading and unreadable files.
#include <gtest/gtest.h>
#include <SDL2/SDL_mixer.h>
#include <malloc.h>

#include "tests/engine/audio/AudioTestSupport.h"

namespace vt::testing {
namespace {

class AudioClipBankTest : public AudioTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The parameter: with an output device (samples decoded) or silent (metadata only).
  AudioDeviceOptions Options() const {
    AudioDeviceOptions o;
    o.silent = !GetParam();
    return o;
  }
};

TEST_P(AudioClipBankTest, LengthOfAGeneratedWavInSeconds) {
  struct Case { const char* name; int rate, channels, frames; float seconds; } const cases[] = {
      {"mono8k", 8000, 1, 4000, 0.5f},
      {"stereo44k", 44100, 2, 22050, 0.5f},
      {"mono22k", 22050, 1, 33075, 1.5f},
      {"stereo48k", 48000, 2, 96000, 2.0f},
      {"tiny", 11025, 1, 110, 0.009977f},
  };
  for (const auto& c : cases) WriteWav(Root() / "sounds" / (std::string(c.name) + ".wav"), c.rate, c.channels, c.frames);
  AudioDevice device(Options());
  ASSERT_EQ(device.audible(), GetParam());
  for (const auto& c : cases) {
    auto clip = device.clips().Get(c.name);
    ASSERT_NE(clip, nullptr) << c.name;
    EXPECT_EQ(clip->name(), c.name);
    EXPECT_EQ(clip->hasSamples(), GetParam()) << c.name;
    // Resampling to the device rate may round by a frame or so.
    EXPECT_NEAR(clip->length(), c.seconds, 1e-3f) << c.name;
  }
}

// A clip the game asks for and the folder lacks is a fault of the build: a warning, once, however
// often it is played.
TEST_P(AudioClipBankTest, MissingNameIsNullWithOneWarning) {
  Clip("present", 0.1f);
  AudioDevice device(Options());
  LogCapture log;
  for (int play = 0; play < 5; ++play) EXPECT_EQ(device.clips().Get("no_such_clip"), nullptr);
  log.Stop();
  ASSERT_EQ(log.Lines().size(), 1u) << log.Joined();
  EXPECT_NE(log.Lines()[0].find("no_such_clip"), std::string::npos);
  EXPECT_NE(log.Lines()[0].find("warn"), std::string::npos) << log.Joined();
  EXPECT_EQ(device.clips().Count(), 0u);
}

// Without the folder every clip is missing: one line names the folder, none names each clip.
TEST_P(AudioClipBankTest, MissingFolderIsOneWarningNamingIt) {
  AudioDevice device(Options());
  LogCapture log;
  EXPECT_EQ(device.clips().LoadAll("sounds"), 0);
  for (int play = 0; play < 3; ++play)
    for (const char* name : {"sword_0", "hitshield", "gamescene_bgm"}) EXPECT_EQ(device.clips().Get(name), nullptr);
  EXPECT_EQ(device.clips().LoadAll("sounds"), 0);
  log.Stop();
  ASSERT_EQ(log.Lines().size(), 1u) << log.Joined();
  EXPECT_NE(log.Lines()[0].find("'sounds'"), std::string::npos) << log.Joined();
  EXPECT_NE(log.Lines()[0].find("warn"), std::string::npos) << log.Joined();
  EXPECT_EQ(log.Lines()[0].find("sword_0"), std::string::npos) << log.Joined();
}

TEST_P(AudioClipBankTest, GetLoadsOnceAndSharesTheClip) {
  Clip("hit", 0.2f);
  AudioDevice device(Options());
  auto a = device.clips().Get("hit");
  auto b = device.clips().Get("hit");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(device.clips().Find("hit"), a);
  EXPECT_EQ(device.clips().Count(), 1u);
}

TEST_P(AudioClipBankTest, LoadAllTakesEveryWavDirectlyInTheFolder) {
  Clip("alpha", 0.1f);
  Clip("beta", 0.3f);
  WriteWav(Root() / "sounds" / "UPPER.WAV", 8000, 1, 800);
  WriteWav(Root() / "sounds" / "nested" / "deep.wav", 8000, 1, 800);
  std::ofstream(Root() / "sounds" / "notes.txt") << "not a clip";
  AudioDevice device(Options());

  // A name looked up before its file exists is remembered as missing until a folder load finds it.
  EXPECT_EQ(device.clips().Get("late"), nullptr);
  Clip("late", 0.4f);
  EXPECT_EQ(device.clips().Get("late"), nullptr);

  EXPECT_EQ(device.clips().LoadAll("sounds"), 4);
  for (const char* name : {"alpha", "beta", "UPPER", "late"}) EXPECT_NE(device.clips().Find(name), nullptr) << name;
  EXPECT_EQ(device.clips().Find("deep"), nullptr);
  EXPECT_EQ(device.clips().Find("notes"), nullptr);
  ASSERT_NE(device.clips().Get("late"), nullptr);
  EXPECT_NEAR(device.clips().Get("beta")->length(), 0.3f, 1e-3f);
  EXPECT_EQ(device.clips().LoadAll("sounds"), 0);  // nothing new
  EXPECT_EQ(device.clips().LoadAll("no_folder"), 0);
}

TEST_P(AudioClipBankTest, UnreadableFileIsNullWithAWarning) {
  std::filesystem::create_directories(Root() / "sounds");
  std::ofstream(Root() / "sounds" / "broken.wav", std::ios::binary) << "RIFF\x04\0\0\0WAVEjunk";
  AudioDevice device(Options());
  LogCapture log;
  EXPECT_EQ(device.clips().Get("broken"), nullptr);
  log.Stop();
  ASSERT_EQ(log.Lines().size(), 1u) << log.Joined();
  EXPECT_NE(log.Lines()[0].find("broken"), std::string::npos);
  EXPECT_NE(log.Lines()[0].find("warn"), std::string::npos) << log.Joined();
}

// A clip converted to the device's rate and channels holds its samples and little more: SDL's
// converter asks for several times the result, which a bank of long clips would keep for the run.
// Both ways a clip is read: asked for by name, and from the workers' folder load.
TEST_P(AudioClipBankTest, AConvertedClipKeepsNoConverterSlack) {
  if (!GetParam()) GTEST_SKIP() << "metadata only: nothing is converted";
  WriteWav(Root() / "sounds" / "mono22k.wav", 22050, 1, 22050);
  WriteWav(Root() / "sounds" / "stereo44k.wav", 44100, 2, 44100);
  for (bool workers : {false, true}) {
    AudioDevice device(Options());
    ASSERT_TRUE(device.audible());
    if (workers) device.clips().BeginLoadAll("sounds");
    for (const char* name : {"mono22k", "stereo44k"}) {
      auto clip = device.clips().Get(name);
      ASSERT_TRUE(clip && clip->chunk()) << name;
      const size_t held = malloc_usable_size(clip->chunk()->abuf), used = clip->chunk()->alen;
      EXPECT_LT(held, used + used / 8 + 64) << name << (workers ? " from the workers" : " by name");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Output, AudioClipBankTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Dummy" : "Silent"; });

}  // namespace
}  // namespace vt::testing
