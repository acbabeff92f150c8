// Sound by name: every clip of the vocabulary is generated, volumes map to decibels and survive in
// the store, and the music channel only answers to the clip it holds.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Assets.h"
#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "game/Systems/AudioMgr.h"
#include "game/Systems/PlayerPrefs.h"
#include "tests/TestFolder.h"

namespace {
vt::AudioDeviceOptions Silent() {
  vt::AudioDeviceOptions o;
  o.silent = true;
  return o;
}
}  // namespace

TEST(AudioVocabularyTest, EveryClipNameHasAGeneratedFile) {
  // Clip names resolve against the build directory's assets folder, and Resolve gives an empty
  // path when no file matches, so one missing clip fails under its own name.
  vt::Assets::SetRoots({std::string(VANTOREL_BINARY_DIR) + "/assets"});
  for (const auto& [name, factor] : AudioMgr::s_audioVolumeSettingDic()) {
    EXPECT_FALSE(vt::Assets::Resolve("sounds/" + name + ".wav").empty()) << name;
    EXPECT_GT(factor, 0) << name;
  }
  EXPECT_FLOAT_EQ(AudioMgr::GetAudioVolume("sword_3"), 0.9f);
  // A name outside the table still gets a volume, 0.8, rather than silence.
  EXPECT_FLOAT_EQ(AudioMgr::GetAudioVolume("not_a_clip"), 0.8f);
}

TEST(AudioVolumeTest, SettingsMapToDecibelsAndRoundTripThroughTheStore) {
  // The scale is 100 dB per unit around 0.8, which is 0 dB: 0.5 gives (0.5 - 0.8) * 100 = -30, and
  // 1 gives 20. Input is held to the range 0 to 1, so 1.5 maps like 1 and -1 like 0.
  struct Case { float v, db; } cases[] = {{0, -80}, {0.8f, 0}, {1, 20}, {0.5f, -30}, {1.5f, 20}, {-1, -80}};
  for (auto c : cases) EXPECT_NEAR(AudioMgr::VolumeToDecibels(c.v), c.db, 1e-4) << c.v;
  EXPECT_NEAR(AudioMgr::DecibelsToVolume(0), 0.8f, 1e-6);

  // The folder outlives both stores below, which is how the second one finds what the first one
  // saved.
  const vt::testing::TestFolder dir;
  {
    // This inner block is the first launch. Leaving it destroys the store, the device and the
    // scene before the second set opens the same folder.
    vt::KeyValueStore store;
    store.Open(dir.string());
    // PlayerPrefs is given the address of a local store, so it is attached before Init and
    // detached before that store goes out of scope.
    PlayerPrefs::Attach(&store);
    vt::AudioDevice device(Silent());
    vt::Scene scene;
    // The manager is reached through a static instance, so that is reset before another one is
    // built in a new scene.
    AudioMgr::ResetInstance();
    auto* mgr = scene.CreateGameObject("AudioMgr")->AddComponent<AudioMgr>();
    mgr->Init();
    EXPECT_NEAR(mgr->GlobalVolmue(), 0.8f, 1e-5);  // fresh install: the default
    mgr->SetGlobalVolmue(0.3f);
    mgr->SetBGVolmue(0.6f);
    mgr->SetSoundVolmue(1.0f);
    EXPECT_NEAR(mgr->GlobalVolmue(), 0.3f, 1e-5);
    float db = 0;
    ASSERT_TRUE(device.mixer().GetFloat("GlobalVolume", db));
    // 0.3 lies 0.5 below the 0 dB point, hence -50 in the mixer.
    EXPECT_NEAR(db, -50, 1e-3);
    PlayerPrefs::Attach(nullptr);
  }
  vt::KeyValueStore store;
  store.Open(dir.string());
  PlayerPrefs::Attach(&store);
  vt::AudioDevice device(Silent());
  vt::Scene scene;
  AudioMgr::ResetInstance();
  auto* mgr = scene.CreateGameObject("AudioMgr")->AddComponent<AudioMgr>();
  mgr->Init();  // the next launch reads the store
  EXPECT_NEAR(mgr->GlobalVolmue(), 0.3f, 1e-5);
  EXPECT_NEAR(mgr->BGVolmue(), 0.6f, 1e-5);
  EXPECT_NEAR(mgr->SoundVolmue(), 1.0f, 1e-5);
  mgr->ResetMusic();
  // ResetMusic also writes the default back to the store. The fallback of -1 would show up if the
  // key were missing.
  EXPECT_NEAR(store.GetFloat("SoundVolume", -1), 0.8f, 1e-6);
  PlayerPrefs::Attach(nullptr);
}

TEST(AudioComponentTest, MusicChannelAnswersOnlyToItsClip) {
  vt::Assets::SetRoots({std::string(VANTOREL_BINARY_DIR) + "/assets"});
  vt::AudioDevice device(Silent());
  vt::Scene scene;
  auto* a = scene.CreateGameObject("knight")->AddComponent<AudioComponent>();
  a->m_clip = {"player_run", "sword_0", "enemy_damage"};
  a->ReplayMusic("player_run", 1, true, 0);  // nothing loaded yet
  EXPECT_FALSE(a->IsExitMusic("player_run"));
  a->PlayMusic("player_run", 1, true, 0);
  EXPECT_TRUE(a->IsExitMusic("player_run"));
  // sword_0 is in the component's list, but the channel holds player_run, so the request leaves
  // the music running.
  a->PauseMusic("sword_0");
  EXPECT_FALSE(a->MusicSource()->isPaused());
  a->PauseMusic("player_run");
  EXPECT_TRUE(a->MusicSource()->isPaused());
  a->StopMusic("player_run");
  EXPECT_FALSE(a->IsExitMusic("player_run"));
  // The count is taken as a difference, so only the three calls below matter.
  const int before = device.PlayCount("enemy_damage");
  for (int i = 0; i < 3; ++i) a->PlaySound("enemy_damage", 1);  // overlapping one-shots all play
  EXPECT_EQ(device.PlayCount("enemy_damage") - before, 3);
  a->PlaySound("not_in_the_list", 1);
  EXPECT_EQ(device.PlayCount("not_in_the_list"), 0);
}
