// AudioSource on the dummy driver with the mixer held, driven frame by frame: play and loop timing
// on the unscaled frame clock, overlapping one-shots on distinct channels, delayed plays, pause,
// stop on disable or destroy, missing clips, and mixer levels reaching the channels.
#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <set>

#include "tests/engine/audio/AudioTestSupport.h"

namespace vt::testing {
namespace {

// Drives AudioSource components one 0.1 s frame at a time and checks each result on the source, on
// the device's channels and play counts, and in the collected play records. A direct play takes
// effect within the call, while clip ends, delays and destruction need Frames to move the clock
// on. Record subscribes to the device that is open at that moment, so it has to follow any
// OpenDevice and come before the plays to be collected. The "short" clip lasts 0.5 s, which most
// of the timing below is built on.
class AudioSourceTest : public AudioSceneTest {
 protected:
  // Collects every play the device starts.
  std::vector<AudioPlayRecord> records;
  // Declared after records, so it is destroyed before the vector its callback writes to.
  Subscription recording;
  void Record() {
    recording = device->OnPlay.Subscribe([this](const AudioPlayRecord& r) { records.push_back(r); });
  }
};

TEST_F(AudioSourceTest, DefaultsPlayNothingUntilAsked) {
  auto* source = MakeSource("quiet");
  EXPECT_FALSE(source->playOnAwake());
  EXPECT_FALSE(source->loop());
  EXPECT_EQ(source->clip(), nullptr);
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);
  source->SetClip(Get("short"));
  // Switching the object off and on is what would set off play-on-awake, so this shows that an
  // assigned clip alone starts nothing.
  source->gameObject().SetActive(false);
  source->gameObject().SetActive(true);
  Frames(2);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(device->TotalPlayCount(), 0);

  // Play-on-awake plays each time the source is enabled.
  auto* awake = MakeSource("awake", {.clip = Get("long"), .playOnAwake = true});
  // Adding the component to an active object enables it at once, so it plays before any frame has
  // run. That play and the one after re-enabling make the count of 2.
  EXPECT_TRUE(awake->isPlaying());
  awake->gameObject().SetActive(false);
  awake->gameObject().SetActive(true);
  EXPECT_TRUE(awake->isPlaying());
  EXPECT_EQ(device->PlayCount("long"), 2);
}

TEST_F(AudioSourceTest, PlayRunsOnTheRealClockAndEndsAtTheClipLength) {
  Time::SetTimeScale(0);  // paused game: sound still plays on
  auto* source = MakeSource("speaker", {.clip = Get("short")});
  source->Play();
  ASSERT_TRUE(source->isPlaying());
  // Saved now because the source reports -1 once the play ends, and the channel itself still has
  // to be checked after that.
  const int ch = source->channel();
  ASSERT_GE(ch, 0);
  EXPECT_TRUE(device->ChannelPlaying(ch));
  EXPECT_EQ(source->playingClip(), Get("short").get());
  EXPECT_EQ(device->PlayCount("short"), 1);

  Frames(4);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
  Frames(1);  // 0.5 s: the clip's end
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  EXPECT_EQ(source->channel(), -1);
  EXPECT_FALSE(device->ChannelPlaying(ch)) << "the ended play let its channel go";
  EXPECT_EQ(source->playingClip(), nullptr);
  EXPECT_EQ(source->clip(), Get("short"));  // the clip stays assigned

  // Play again starts from the beginning.
  source->Play();
  Frames(2);
  EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
  EXPECT_EQ(device->PlayCount("short"), 2);
}

TEST_F(AudioSourceTest, LoopingClipKeepsItsChannelAndWrapsItsTime) {
  auto* source = MakeSource("music", {.clip = Get("short"), .loop = true, .group = AudioGroup::Music});
  source->Play();
  const int ch = source->channel();
  ASSERT_GE(ch, 0);
  // 1.2 s less two passes of 0.5 s leaves a position of 0.2 s.
  Frames(12);  // 1.2 s: two passes and a bit
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
  EXPECT_EQ(source->channel(), ch);
  EXPECT_TRUE(device->ChannelPlaying(ch));
  EXPECT_EQ(device->PlayCount("short"), 1);  // one seamless play, not one per pass
}

TEST_F(AudioSourceTest, OneShotsInOneFrameAllPlayOnDistinctChannels) {
  Record();
  auto* source = MakeSource("knight", {.clip = Get("long"), .loop = true});
  source->Play();
  auto hit = Get("long");
  for (int i = 0; i < 4; ++i) source->PlayOneShot(hit, 0.5f);

  // Record 0 is the main play and records 1 to 4 are the one-shots, which is why the loop below
  // starts at 1.
  ASSERT_EQ(records.size(), 5u);
  std::set<int> channels;
  for (const auto& r : records) {
    EXPECT_GE(r.channel, 0);
    channels.insert(r.channel);
  }
  EXPECT_EQ(channels.size(), 5u);
  EXPECT_EQ(device->ChannelsPlaying(), 5);
  EXPECT_EQ(device->PlayCount("long"), 5);
  EXPECT_EQ(source->oneShotCount(), 4);
  for (size_t i = 1; i < records.size(); ++i) {
    EXPECT_TRUE(records[i].oneShot);
    EXPECT_FALSE(records[i].loop);
    EXPECT_EQ(records[i].channelVolume, 64);  // volume 1 * scale 0.5
  }
  // One-shots do not disturb the main play, and a new Play leaves them sounding.
  EXPECT_TRUE(source->isPlaying());
  // Restarting replaces only the main play; the four one-shots belong to no particular Play call.
  source->Play();
  EXPECT_EQ(source->oneShotCount(), 4);
}

TEST_F(AudioSourceTest, ChannelPoolGrowsWhenEveryChannelIsBusy) {
  AudioDeviceOptions options;
  // Seven plays against two channels force the pool to grow. A play that found no room would be
  // recorded with channel -1.
  options.mixChannels = 2;
  OpenDevice(options);
  Record();
  auto* source = MakeSource("crowd");
  for (int i = 0; i < 7; ++i) source->PlayOneShot(Get("long"));
  std::set<int> channels;
  for (const auto& r : records) channels.insert(r.channel);
  EXPECT_EQ(channels.size(), 7u);
  EXPECT_EQ(channels.count(-1), 0u);
  EXPECT_GE(device->mixChannels(), 7);
}

TEST_F(AudioSourceTest, PastTheChannelCapPlaysAreCountedButNotHeard) {
  AudioDeviceOptions options;
  options.mixChannels = 2;
  // With the cap equal to the starting size the pool cannot grow, so the third play gets no
  // channel. It is still recorded, counted and timed, so game logic that waits on it behaves the
  // same.
  options.maxMixChannels = 2;
  OpenDevice(options);
  Record();
  auto* source = MakeSource("crowd");
  for (int i = 0; i < 3; ++i) source->PlayOneShot(Get("long"));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].channel, -1);
  EXPECT_EQ(device->PlayCount("long"), 3);
  EXPECT_EQ(source->oneShotCount(), 3);  // still timed
}

TEST_F(AudioSourceTest, PlayDelayedStartsOnTheFrameTheRealDelayRunsOut) {
  Time::SetTimeScale(0.25f);  // slow motion must not stretch the delay
  // The start frame is the delay divided by 0.1 s, rounded up: 0.35 s needs 4 frames. 0.3 s falls
  // exactly on frame 3, so rounding error in the summed clock must not push it to frame 4.
  struct Case { float delay; int startFrame; } const cases[] = {{0.05f, 1}, {0.3f, 3}, {0.35f, 4}, {1.0f, 10}};
  for (const auto& c : cases) {
    auto* source = MakeSource("delayed", {.clip = Get("long")});
    // The cases share one device, so the count is compared with its value before this case.
    const int before = device->PlayCount("long");
    source->PlayDelayed(c.delay);
    // The state is checked before each frame runs, which catches a start that comes too early as
    // well as one that is late.
    for (int frame = 1; frame <= c.startFrame; ++frame) {
      EXPECT_TRUE(source->isScheduled()) << c.delay << " frame " << frame;
      EXPECT_FALSE(source->isPlaying()) << c.delay << " frame " << frame;
      EXPECT_EQ(source->channel(), -1);
      Frames(1);
    }
    EXPECT_FALSE(source->isScheduled()) << c.delay;
    EXPECT_TRUE(source->isPlaying()) << c.delay;
    EXPECT_GE(source->channel(), 0) << c.delay;
    EXPECT_EQ(device->PlayCount("long"), before + 1) << c.delay;
    // The play starts at its beginning even when the delay ran out partway through the frame, as
    // with 0.05 s.
    EXPECT_FLOAT_EQ(source->time(), 0.0f) << c.delay;
    source->Stop();
  }
}

// Calls PlayDelayed on `target` from its own Update on the first frame.
class DelayRequester : public Component {
 public:
  // Must be set before the first frame, since Update uses it without a null check.
  AudioSource* target = nullptr;
  // Limits the request to one frame; asking again in each Update would keep setting a new delay.
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    target->PlayDelayed(0.2f);
  }
};

TEST_F(AudioSourceTest, PlayDelayedDoesNotDependOnUpdateOrder) {
  // The requester runs before the source on one object and after it on the other.
  GameObject* early = scene->CreateGameObject("early");
  auto* earlyRequester = early->AddComponent<DelayRequester>();
  auto* earlySource = early->AddComponent<AudioSource>(AudioSourceDef{.clip = Get("long")});
  earlyRequester->target = earlySource;
  GameObject* late = scene->CreateGameObject("late");
  auto* lateSource = late->AddComponent<AudioSource>(AudioSourceDef{.clip = Get("long")});
  late->AddComponent<DelayRequester>()->target = lateSource;

  // If each source counted the delay down in its own Update, the one updated after its requester
  // would lose 0.1 s in the requesting frame and start a frame early. Measuring from the frame's
  // clock gives both the same due time.
  Frames(2);  // requested at 0.1 s, due at 0.3 s
  EXPECT_FALSE(earlySource->isPlaying());
  EXPECT_FALSE(lateSource->isPlaying());
  Frames(1);
  EXPECT_TRUE(earlySource->isPlaying());
  EXPECT_TRUE(lateSource->isPlaying());
}

TEST_F(AudioSourceTest, PauseFreezesThePlayAndTheDelay) {
  auto* source = MakeSource("speaker", {.clip = Get("short")});
  source->Play();
  const int ch = source->channel();
  Frames(2);
  source->Pause();
  EXPECT_TRUE(source->isPaused());
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(device->ChannelPaused(ch));
  // One second of pause is longer than the whole 0.5 s clip, so a clock that kept running would
  // have ended the play.
  Frames(10);
  EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
  EXPECT_TRUE(device->ChannelPlaying(ch));  // a paused channel is kept, not reused
  auto* other = MakeSource("other", {.clip = Get("long")});
  other->Play();
  EXPECT_GE(other->channel(), 0);
  EXPECT_NE(other->channel(), ch);
  source->UnPause();
  EXPECT_FALSE(device->ChannelPaused(ch));
  Frames(2);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
  // 0.2 s before the pause and 0.3 s after it add up to the clip's 0.5 s.
  Frames(1);  // the pause pushed the end back by its length
  EXPECT_FALSE(source->isPlaying());

  // A pending delay is frozen too.
  source->PlayDelayed(0.3f);
  // Uses 0.1 s of the 0.3 s delay. The five paused frames must use none, which leaves two more
  // frames to run after UnPause.
  Frames(1);
  source->Pause();
  Frames(5);
  EXPECT_FALSE(source->isPlaying());
  source->UnPause();
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
  Frames(1);
  EXPECT_TRUE(source->isPlaying());
  // The first play and the delayed one; pausing and resuming start no new play.
  EXPECT_EQ(device->PlayCount("short"), 2);

  // Play while paused restarts from the start.
  Frames(2);
  source->Pause();
  // Play also clears the pause, so no UnPause is needed first.
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, APauseWhileSdlsClockStillReadsZeroHolds) {
  // SDL_mixer marks a paused channel with the millisecond of the pause, so at 0 ms the mark is no
  // mark: a bare pause in SDL's first millisecond leaves the channel playing.
  auto* bare = MakeSource("bare", {.clip = Get("long"), .loop = true});
  bare->Play();
  // Makes the next clock read return zero, so the pause below is marked with 0.
  ReadZeroTicks(1);
  // Goes straight to SDL_mixer, past the source, to show the behaviour that the source has to work
  // around.
  Mix_Pause(bare->channel());
  // The zero must have been used up by Mix_Pause; otherwise the next check would say nothing about
  // a pause at 0 ms.
  ASSERT_EQ(ZeroTickReadsLeft(), 0) << "SDL_mixer reads the clock the test sets";
  ASSERT_FALSE(device->ChannelPaused(bare->channel()));

  // The source's pause waits that millisecond out, for its main play and its one-shots.
  auto* source = MakeSource("speaker", {.clip = Get("long")});
  source->Play();
  source->PlayOneShot(Get("long"));
  const int ch = source->channel();
  ASSERT_GE(ch, 0);
  ReadZeroTicks(1);
  // The first clock read gives zero here too, so Pause must not settle for a mark made at that
  // moment.
  source->Pause();
  EXPECT_TRUE(device->ChannelPaused(ch));
  EXPECT_TRUE(source->isPaused());
  source->UnPause();
  EXPECT_FALSE(device->ChannelPaused(ch));
  // The looping bare play, plus the source's main play and its one-shot. Paused or not, none of
  // them lost its channel.
  EXPECT_EQ(device->ChannelsPlaying(), 3);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheMainPlay) {
  auto* source = MakeSource("speaker", {.clip = Get("long"), .loop = true});
  source->Play();
  source->PlayOneShot(Get("long"));
  const int ch = source->channel();
  // Only the main play depends on the assigned clip, so the one-shot goes on sounding.
  source->SetClip(Get("short"));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(device->ChannelPlaying(ch));
  EXPECT_EQ(source->oneShotCount(), 1);
  source->SetClip(Get("short"));  // same clip: nothing to stop
  source->Play();
  source->SetClip(Get("short"));
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, APlayFromAClosedDeviceNeverTouchesTheNextDevicesChannels) {
  auto* old = MakeSource("old", {.clip = Get("long"), .loop = true});
  old->Play();
  const int oldChannel = old->channel();
  ASSERT_GE(oldChannel, 0);
  // The scene outlives the device, so the old source still exists and may remember a channel
  // number from the closed one.
  ReopenDevice();
  auto* fresh = MakeSource("fresh", {.clip = Get("long"), .loop = true});
  fresh->Play();
  // A precondition: with different numbers, the calls below could not show whether the old source
  // reaches into the new play.
  ASSERT_EQ(fresh->channel(), oldChannel);  // the same channel number, a different play

  // If the source went by channel number alone, these calls would mute, pause and then halt the
  // fresh play.
  old->SetVolume(0);
  old->Pause();
  EXPECT_FALSE(device->ChannelPaused(oldChannel));
  old->Stop();
  EXPECT_TRUE(device->ChannelPlaying(oldChannel));
  EXPECT_EQ(device->ChannelVolume(oldChannel), 128);
  EXPECT_TRUE(fresh->isPlaying());
}

// The ways a source can go silent without a call to Stop. The switch in the test and the name
// generator below both need a case for each value.
enum class Silencing { DeactivateObject, DeactivateParent, DisableComponent, DestroyObject, DestroyComponent };

class AudioSourceStopTest : public AudioSourceTest, public ::testing::WithParamInterface<Silencing> {};

TEST_P(AudioSourceStopTest, EverythingStopsWhenTheSourceGoesAway) {
  GameObject* parent = scene->CreateGameObject("parent");
  GameObject* go = scene->CreateGameObject("speaker", parent);
  auto* looping = go->AddComponent<AudioSource>(AudioSourceDef{.clip = Get("long"), .loop = true});
  // A second source on the same object holds a pending delay, so one run covers a loop, a one-shot
  // and a scheduled play.
  auto* delayed = go->AddComponent<AudioSource>(AudioSourceDef{.clip = Get("long")});
  looping->Play();
  looping->PlayOneShot(Get("long"));
  delayed->PlayDelayed(0.3f);
  // The loop and the one-shot; a delay that is still pending holds no channel.
  ASSERT_EQ(device->ChannelsPlaying(), 2);

  switch (GetParam()) {
    case Silencing::DeactivateObject: go->SetActive(false); break;
    case Silencing::DeactivateParent: parent->SetActive(false); break;
    case Silencing::DisableComponent: looping->SetEnabled(false); delayed->SetEnabled(false); break;
    case Silencing::DestroyObject: scene->Destroy(go); break;
    case Silencing::DestroyComponent: scene->Destroy(looping); scene->Destroy(delayed); break;
  }
  Frames(1);  // destruction completes at the end of the frame
  EXPECT_EQ(device->ChannelsPlaying(), 0);
  const bool destroyed = GetParam() == Silencing::DestroyObject || GetParam() == Silencing::DestroyComponent;
  // The component pointers are no longer valid after destruction, so only the device could be
  // checked in those cases.
  if (destroyed) return;
  EXPECT_FALSE(looping->isPlaying());
  EXPECT_EQ(looping->oneShotCount(), 0);
  EXPECT_FALSE(delayed->isScheduled());

  // Back on, the cancelled delayed play never starts and nothing resumes.
  go->SetActive(true);
  parent->SetActive(true);
  looping->SetEnabled(true);
  delayed->SetEnabled(true);
  // 0.5 s is past the 0.3 s delay, so a request that had survived would have started by now.
  Frames(5);
  EXPECT_FALSE(looping->isPlaying());
  EXPECT_FALSE(delayed->isPlaying());
  EXPECT_EQ(device->ChannelsPlaying(), 0);
  EXPECT_EQ(device->PlayCount("long"), 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, AudioSourceStopTest,
                         ::testing::Values(Silencing::DeactivateObject, Silencing::DeactivateParent,
                                           Silencing::DisableComponent, Silencing::DestroyObject,
                                           Silencing::DestroyComponent),
                         [](const auto& param) {
                           // The returned text becomes part of the test's name, so it must be
                           // unique and free of spaces and punctuation.
                           switch (param.param) {
                             case Silencing::DeactivateObject: return "DeactivateObject";
                             case Silencing::DeactivateParent: return "DeactivateParent";
                             case Silencing::DisableComponent: return "DisableComponent";
                             case Silencing::DestroyObject: return "DestroyObject";
                             case Silencing::DestroyComponent: return "DestroyComponent";
                           }
                           return "Unknown";
                         });

TEST_F(AudioSourceTest, MissingClipPlaysNothing) {
  Record();
  // An unknown name yields a null clip, and a source accepts that as its clip.
  auto* source = MakeSource("empty", {.clip = Get("no_such_clip")});
  ASSERT_EQ(source->clip(), nullptr);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->PlayDelayed(0.2f);
  EXPECT_FALSE(source->isScheduled());
  source->PlayOneShot(Get("no_such_clip"));
  // Runs well past the 0.2 s delay, so a play scheduled in spite of the null clip would show up.
  Frames(5);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->oneShotCount(), 0);
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(device->TotalPlayCount(), 0);
  EXPECT_EQ(device->ChannelsPlaying(), 0);
}

TEST_F(AudioSourceTest, InactiveSourceRefusesToPlay) {
  auto* source = MakeSource("off", {.clip = Get("long")});
  source->gameObject().SetActive(false);
  source->Play();
  source->PlayOneShot(Get("long"));
  source->PlayDelayed(0.1f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(source->isScheduled());
  // A refused play is not counted at all, unlike a play past the channel cap.
  EXPECT_EQ(device->TotalPlayCount(), 0);
  EXPECT_EQ(device->ChannelsPlaying(), 0);
}

TEST_F(AudioSourceTest, MixerLevelsReachPlayingAndNewChannels) {
  Record();
  auto* music = MakeSource("bgm", {.clip = Get("long"), .loop = true, .group = AudioGroup::Music});
  auto* effects = MakeSource("sfx", {.clip = Get("long"), .loop = true, .group = AudioGroup::Effects});
  music->Play();
  effects->Play();
  const int mc = music->channel(), ec = effects->channel();
  EXPECT_EQ(device->ChannelVolume(mc), 128);
  EXPECT_EQ(device->ChannelVolume(ec), 128);

  AudioMixer& mixer = device->mixer();
  // -6.0206 dB is a gain of 0.5, so Effects falls from 128 to 64 on a channel that is already
  // playing, and Music does not move.
  ASSERT_TRUE(mixer.SetFloat("SoundVolume", -6.0206f));
  EXPECT_EQ(device->ChannelVolume(ec), 64);
  EXPECT_EQ(device->ChannelVolume(mc), 128);
  // The master halves both groups: Effects 0.5 * 0.5 * 128 = 32, Music 0.5 * 128 = 64.
  ASSERT_TRUE(mixer.SetFloat("GlobalVolume", -6.0206f));
  EXPECT_EQ(device->ChannelVolume(ec), 32);
  EXPECT_EQ(device->ChannelVolume(mc), 64);
  ASSERT_TRUE(mixer.SetFloat("BGVolume", 20.0f));  // 0.5 * 10: clamped at full scale
  EXPECT_EQ(device->ChannelVolume(mc), 128);
  EXPECT_FALSE(mixer.SetFloat("NoSuchVolume", -80.0f));
  EXPECT_EQ(device->ChannelVolume(mc), 128);

  // The source's own volume scales on top, while playing and for new plays.
  effects->SetVolume(0.5f);
  // Source volume 0.5 times group gain 0.25 times 128.
  EXPECT_EQ(device->ChannelVolume(ec), 16);
  // Drops the two main plays, so the one-shot is record 0.
  records.clear();
  // A scale above 1 is allowed and makes up for the source's lower volume: 0.25 * 128 = 32.
  effects->PlayOneShot(Get("short"), 2.0f);  // 0.5 * 2 * 0.25
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].channelVolume, 32);
  EXPECT_EQ(device->ChannelVolume(records[0].channel), 32);

  // Moving a source to another group re-routes what it plays.
  ASSERT_TRUE(mixer.SetFloat("BGVolume", 0.0f));
  effects->SetOutputGroup(AudioGroup::Music);  // volume 0.5 * master 0.5
  EXPECT_EQ(device->ChannelVolume(ec), 32);
  // Silencing the group it has left must not affect it any more; only the new group's level
  // counts.
  ASSERT_TRUE(mixer.SetFloat("SoundVolume", -80.0f));
  EXPECT_EQ(device->ChannelVolume(ec), 32);
  ASSERT_TRUE(mixer.SetFloat("BGVolume", -80.0f));
  EXPECT_EQ(device->ChannelVolume(ec), 0);
}

}  // namespace
}  // namespace vt::testing
