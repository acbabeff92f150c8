// Clips read on worker threads: the bank ends up holding exactly what a folder load on the main
// thread gives (names, lengths, the converted samples byte for byte), a clip asked for while its
// file is still being read is waited for, and a bad file is one warning among good clips.
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "tests/engine/audio/AudioTestSupport.h"

namespace vt::testing {
namespace {

// A tone, so a conversion that drops, shifts or resamples wrongly shows.
void WriteTone(const std::filesystem::path& path, int rate, int channels, int frames) {
  WriteWav(path, rate, channels, frames,
           [](int f, int c) { return static_cast<int16_t>(12000 * std::sin(f * 0.05 * (c + 1))); });
}

struct ToneCase {
  const char* name;
  int rate, channels, frames;
};
constexpr ToneCase kTones[] = {
    {"long_music", 44100, 2, 44100 * 3},  // the biggest file: read first
    {"mono8k", 8000, 1, 4000},
    {"stereo48k", 48000, 2, 4800},
    {"mono22k", 22050, 1, 3307},
    {"tiny", 11025, 1, 11},
};

class AudioClipBankAsyncTest : public AudioTest, public ::testing::WithParamInterface<bool> {
 protected:
  AudioDeviceOptions Options() const {
    AudioDeviceOptions o;
    o.silent = !GetParam();
    return o;
  }
  void WriteTones() {
    for (const ToneCase& c : kTones) WriteTone(Root() / "sounds" / (std::string(c.name) + ".wav"), c.rate, c.channels, c.frames);
  }
};

TEST_P(AudioClipBankAsyncTest, WorkersGiveWhatAFolderLoadGives) {
  WriteTones();
  AudioDevice device(Options());
  ASSERT_EQ(device.audible(), GetParam());
  AudioClipBank& sync = device.clips();
  ASSERT_EQ(sync.LoadAll("sounds"), static_cast<int>(std::size(kTones)));

  AudioClipBank async(device.audible());
  async.BeginLoadAll("sounds");
  EXPECT_TRUE(async.Loading());
  // Asked for mid-load (one by Get, one by Find): waited for, never missing.
  ASSERT_NE(async.Get("mono8k"), nullptr);
  ASSERT_NE(async.Find("long_music"), nullptr);
  EXPECT_EQ(async.FinishLoading(), static_cast<int>(std::size(kTones)));
  EXPECT_FALSE(async.Loading());
  EXPECT_EQ(async.Count(), std::size(kTones));

  for (const ToneCase& c : kTones) {
    auto a = sync.Find(c.name), b = async.Find(c.name);
    ASSERT_NE(a, nullptr) << c.name;
    ASSERT_NE(b, nullptr) << c.name;
    EXPECT_EQ(b->name(), c.name);
    EXPECT_FLOAT_EQ(b->length(), a->length()) << c.name;
    ASSERT_EQ(b->hasSamples(), a->hasSamples()) << c.name;
    if (!a->hasSamples()) continue;
    ASSERT_EQ(b->chunk()->alen, a->chunk()->alen) << c.name;
    EXPECT_EQ(std::memcmp(b->chunk()->abuf, a->chunk()->abuf, a->chunk()->alen), 0) << c.name << ": samples differ";
  }
  async.Clear();
}

TEST_P(AudioClipBankAsyncTest, AClipAlreadyHeldIsKeptAndABadFileIsOneWarning) {
  WriteTones();
  std::ofstream(Root() / "sounds" / "broken.wav", std::ios::binary) << "RIFF\x04\0\0\0WAVEjunk";
  AudioDevice device(Options());
  AudioClipBank& bank = device.clips();
  auto held = bank.Get("tiny");
  ASSERT_NE(held, nullptr);
  LogCapture log;
  bank.BeginLoadAll("sounds");
  EXPECT_EQ(bank.Get("broken"), nullptr);
  EXPECT_EQ(bank.FinishLoading(), static_cast<int>(std::size(kTones)) - 1);
  log.Stop();
  EXPECT_EQ(bank.Get("tiny"), held);  // the same clip: sources holding it keep it
  ASSERT_EQ(log.Lines().size(), 1u) << log.Joined();
  EXPECT_NE(log.Lines()[0].find("broken"), std::string::npos) << log.Joined();
  EXPECT_EQ(bank.Count(), std::size(kTones));
}

// A device closed while its files are still being read waits for them and frees every sample
// (the leak checker of the sanitizer build sees the rest).
TEST_P(AudioClipBankAsyncTest, ClosingTheDeviceMidLoadLeavesNothingBehind) {
  WriteTones();
  for (int round = 0; round < 3; ++round) {
    AudioDevice device(Options());
    device.clips().BeginLoadAll("sounds");
  }
  AudioDevice device(Options());
  device.clips().BeginLoadAll("sounds");
  device.clips().BeginLoadAll("sounds");  // a second call first finishes the first
  EXPECT_EQ(device.clips().Count(), std::size(kTones));
}

INSTANTIATE_TEST_SUITE_P(Output, AudioClipBankAsyncTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Dummy" : "Silent"; });

}  // namespace
}  // namespace vt::testing
