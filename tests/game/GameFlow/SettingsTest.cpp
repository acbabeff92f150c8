// Settings and records in the store: defaults on a fresh install, records that only grow, the
// layout as "x_y" text with a damaged one falling back, the scale threshold.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameFlow/GameManager.h"
#include "game/Systems/PlayerPrefs.h"
#include "tests/TestFolder.h"

namespace {
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.Open(dir.string());
    PlayerPrefs::Attach(&store);
    GameManager::ResetInstance();
    gm = scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
  }
  void TearDown() override { PlayerPrefs::Attach(nullptr); }
  vt::testing::TestFolder dir;  // outlives the store that writes into it
  vt::KeyValueStore store;
  vt::Scene scene;
  GameManager* gm = nullptr;
};
}  // namespace

TEST_F(SettingsTest, FreshInstallDefaults) {
  EXPECT_EQ(gm->BestScore(), 0);
  EXPECT_EQ(gm->BestPhase(), 0);
  EXPECT_TRUE(gm->IsOnEnemyHpUI());
  EXPECT_TRUE(gm->IsOnVibration());
  EXPECT_FLOAT_EQ(gm->VirtualUIScale(), 1.0f);
  EXPECT_EQ(gm->VirtualVJAnchorPos(), vt::Vec2(370, 190));
  EXPECT_EQ(gm->VirtualAtkAnchorPos(), vt::Vec2(-171, 202));
  EXPECT_EQ(gm->VirtualDefAnchorPos(), vt::Vec2(-383, 195));
  EXPECT_EQ(gm->VirtualDashAnchorPos(), vt::Vec2(-171, 415));
}

TEST_F(SettingsTest, RecordsOnlyGrowAndEachIsComparedAlone) {
  gm->SetBestScore(500);
  gm->SetBestKill(10);
  gm->SetBestScore(300);  // lower: untouched
  gm->SetBestKill(12);    // higher kills in the same run still count
  EXPECT_EQ(store.GetInt("SaveScoreKey", -1), 500);
  EXPECT_EQ(store.GetInt("SaveKillKey", -1), 12);
}

TEST_F(SettingsTest, LayoutTextRoundTripsAndDamagedTextFallsBack) {
  gm->SetVirtualAtkAnchorPos({-180.5f, 210});
  EXPECT_EQ(store.GetString("SaveVirtualAtkPosKey"), "-180.5_210");
  EXPECT_EQ(gm->VirtualAtkAnchorPos(), vt::Vec2(-180.5f, 210));
  for (const char* bad : {"garbage", "12_", "_5", "1_2x", "nan_3", ""}) {
    store.SetString("SaveVirtualVJPosKey", bad);
    EXPECT_EQ(gm->VirtualVJAnchorPos(), vt::Vec2(370, 190)) << bad;
  }
  gm->DeleteAtkKey();
  EXPECT_FALSE(store.HasKey("SaveVirtualAtkPosKey"));
  EXPECT_EQ(gm->VirtualAtkAnchorPos(), vt::Vec2(-171, 202));
}

TEST_F(SettingsTest, ScaleSavedOnlyBeyondATenthAndSwitchesRaiseOnChange) {
  int scaleEvents = 0, hpEvents = 0;
  auto a = gm->OnVirtualUIScaleChange.Subscribe([&](float) { ++scaleEvents; });
  auto b = gm->OnEnemyUpUIStateChange.Subscribe([&](bool) { ++hpEvents; });
  gm->SetVirtualUIScale(1.05f);
  EXPECT_FLOAT_EQ(gm->VirtualUIScale(), 1.0f);
  EXPECT_EQ(scaleEvents, 0);
  gm->SetVirtualUIScale(1.2f);
  EXPECT_FLOAT_EQ(gm->VirtualUIScale(), 1.2f);
  EXPECT_EQ(scaleEvents, 1);
  gm->SetIsOnEnemyHpUI(true);  // unchanged: nothing
  gm->SetIsOnEnemyHpUI(false);
  EXPECT_EQ(hpEvents, 1);
  EXPECT_EQ(store.GetInt("SaveEnemyHpUIKey", -1), 0);
}

TEST_F(SettingsTest, ShakeStrengthAndReducedFlashesAreStoredReadBackAndKeptInRange) {
  // A fresh install: full shakes, flashes as authored, nothing stored.
  EXPECT_FLOAT_EQ(gm->CameraShakeStrength(), 1.0f);
  EXPECT_FALSE(gm->IsReducedFlashes());
  EXPECT_FALSE(store.HasKey("SaveCameraShakeKey"));
  EXPECT_FALSE(store.HasKey("SaveReducedFlashKey"));

  struct Case {
    float offered, stored;
  } cases[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.7f, 1.0f}, {-0.3f, 0.0f}, {0.7f, 0.7f}};
  for (const Case& c : cases) {
    gm->SetCameraShakeStrength(c.offered);
    EXPECT_FLOAT_EQ(store.GetFloat("SaveCameraShakeKey", -1), c.stored) << c.offered;
    EXPECT_FLOAT_EQ(gm->CameraShakeStrength(), c.stored) << c.offered;
  }
  gm->SetCameraShakeStrength(std::nanf(""));  // a broken slider value changes nothing
  EXPECT_FLOAT_EQ(gm->CameraShakeStrength(), 0.7f);
  // A damaged store reads in range.
  store.SetFloat("SaveCameraShakeKey", 4);
  EXPECT_FLOAT_EQ(gm->CameraShakeStrength(), 1.0f);

  gm->SetIsReducedFlashes(true);
  EXPECT_EQ(store.GetInt("SaveReducedFlashKey", -1), 1);
  EXPECT_TRUE(gm->IsReducedFlashes());
  store.SetInt("SaveReducedFlashKey", 2);  // only exactly 1 reads as on, like the other switches
  EXPECT_FALSE(gm->IsReducedFlashes());
  gm->SetIsReducedFlashes(true);
  gm->SetIsReducedFlashes(false);
  EXPECT_EQ(store.GetInt("SaveReducedFlashKey", -1), 0);

  // Written through to disk: a second store on the same folder reads them.
  gm->SetCameraShakeStrength(0.3f);
  gm->SetIsReducedFlashes(true);
  vt::KeyValueStore again;
  ASSERT_TRUE(again.Open(dir.string()));
  EXPECT_FLOAT_EQ(again.GetFloat("SaveCameraShakeKey", -1), 0.3f);
  EXPECT_EQ(again.GetInt("SaveReducedFlashKey", -1), 1);
}
