// Opening the output: the dummy driver, the fall-back when no device opens, silent mode when no
// driver opens at all (with every API still working), and one log line saying which was chosen.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "tests/engine/audio/AudioTestSupport.h"

namespace vt::testing {
namespace {

using AudioDeviceTest = AudioTest;

TEST_F(AudioDeviceTest, DummyDriverOpensAMixingDeviceAndSaysSoOnce) {
  LogCapture log;
  {
    AudioDevice device;
    log.Stop();
    EXPECT_EQ(device.output(), AudioOutput::Dummy);
    EXPECT_TRUE(device.audible());
    EXPECT_EQ(device.driver(), "dummy");
    EXPECT_TRUE(device.frequency() == 44100 || device.frequency() == 48000) << device.frequency();
    EXPECT_GE(device.mixChannels(), 32);
    EXPECT_EQ(AudioDevice::Current(), &device);
  }
  ASSERT_EQ(log.Lines().size(), 1u) << log.Joined();
  EXPECT_NE(log.Lines()[0].find("dummy"), std::string::npos) << log.Joined();
  // Closing hands the audio subsystem back.
  EXPECT_EQ(AudioDevice::Current(), nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(AudioDeviceTest, WithoutADriverItRunsSilentAndEveryApiStillWorks) {
  Clip("ping", 0.75f);
  ScopedEnv noDriver("SDL_AUDIODRIVER", "no_such_driver");
  LogCapture log;
  AudioDevice device;
  log.Stop();

  EXPECT_EQ(device.output(), AudioOutput::Silent);
  EXPECT_FALSE(device.audible());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  ASSERT_EQ(log.Lines().size(), 1u) << log.Joined();
  EXPECT_NE(log.Lines()[0].find("silent"), std::string::npos) << log.Joined();

  // Clips load as metadata, sources are timed, plays are counted; nothing owns a channel.
  auto clip = device.clips().Get("ping");
  ASSERT_NE(clip, nullptr);
  EXPECT_FALSE(clip->hasSamples());
  EXPECT_NEAR(clip->length(), 0.75f, 1e-3f);

  Scene scene;
  FrameLoop loop(scene);
  auto* source = scene.CreateGameObject("speaker")->AddComponent<AudioSource>();
  source->SetClip(clip);
  int heard = 0;
  auto sub = device.OnPlay.Subscribe([&](const AudioPlayRecord& r) { heard += r.channel >= 0; });
  source->Play();
  source->PlayOneShot(clip);
  source->PlayOneShot(clip);
  EXPECT_EQ(device.PlayCount("ping"), 3);
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->channel(), -1);
  EXPECT_EQ(source->oneShotCount(), 2);
  for (int i = 0; i < 5; ++i) loop.RunFrame(0.1f);
  EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
  for (int i = 0; i < 3; ++i) loop.RunFrame(0.1f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->oneShotCount(), 0);
  EXPECT_TRUE(device.mixer().SetFloat("SoundVolume", -10.0f));
  EXPECT_EQ(device.ChannelsPlaying(), 0);
}

TEST_F(AudioDeviceTest, NoDriverRequestedNeverEndsSilent) {
  // On a machine without a sound card the normal driver fails to open and the device falls back
  // to the dummy driver; with a card it opens the card. Either way it is audible.
  ScopedEnv anyDriver("SDL_AUDIODRIVER", std::nullopt);
  LogCapture log;
  {
    AudioDevice device;
    log.Stop();
    EXPECT_NE(device.output(), AudioOutput::Silent);
    EXPECT_FALSE(device.driver().empty());
  }
  EXPECT_EQ(log.Lines().size(), 1u) << log.Joined();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(AudioDeviceTest, RequestedSilenceNeverTouchesSdl) {
  AudioDeviceOptions options;
  options.silent = true;
  AudioDevice device(options);
  EXPECT_EQ(device.output(), AudioOutput::Silent);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_EQ(AudioDevice::Current(), &device);
}

TEST_F(AudioDeviceTest, ASecondDeviceStaysSilentAndLeavesTheFirstCurrent) {
  AudioDevice first;
  ASSERT_TRUE(first.audible());
  {
    AudioDevice second;
    EXPECT_EQ(second.output(), AudioOutput::Silent);
    EXPECT_EQ(AudioDevice::Current(), &first);
  }
  // Closing the second must not close the first's SDL audio.
  EXPECT_EQ(AudioDevice::Current(), &first);
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_EQ(first.ChannelsPlaying(), 0);
  EXPECT_EQ(first.ChannelVolume(0), 128);
}

TEST_F(AudioDeviceTest, ClosingFreesSamplesOfClipsStillHeldElsewhere) {
  Clip("held", 0.25f);
  std::shared_ptr<AudioClip> clip;
  {
    AudioDevice device;
    clip = device.clips().Get("held");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->hasSamples());
  }
  EXPECT_FALSE(clip->hasSamples());
  EXPECT_NEAR(clip->length(), 0.25f, 1e-3f);
}

}  // namespace
}  // namespace vt::testing
