// Settings and records in the store: defaults on a fresh install, records that only grow, the
// layout as "x_y" text with a damaged or off-screen one falling back, the scale's notch rule.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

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

// A finger in a window leaves a control at fractions of a unit: the text reads back as exactly
// the position saved, in plain decimals.
TEST_F(SettingsTest, AStoredPositionReadsBackExactlyAsSaved) {
  struct Case {
    vt::Vec2 saved;
    const char* text;
  } cases[] = {{{130.4f, 95.25f}, "130.4_95.25"},
               {{92.33333f, 186.66667f}, "92.33333_186.66667"},
               {{0.1f, 1079.9999f}, "0.1_1079.9999"},
               {{1e-5f, 540}, "0.00001_540"},
               {{370, 190}, "370_190"}};
  for (const Case& c : cases) {
    gm->SetVirtualVJAnchorPos(c.saved);
    EXPECT_EQ(store.GetString("SaveVirtualVJPosKey"), c.text);
    EXPECT_EQ(gm->VirtualVJAnchorPos(), c.saved) << c.text;
  }
}

TEST_F(SettingsTest, ScaleSavedOnlyFromANotchAndSwitchesRaiseOnChange) {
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

namespace {
// How many lines of `log` name `key`.
int LinesNaming(const std::string& log, const std::string& key) {
  int n = 0;
  for (size_t p = log.find(key); p != std::string::npos; p = log.find(key, p + 1)) ++n;
  return n;
}
}  // namespace

// Single-precision tenths are not a tenth apart (0.8f - 0.7f is just under 0.1f): every notch of
// the slider, up or down, must still be saved, and each one raises the HUD's notification.
TEST_F(SettingsTest, EveryNotchOfTheSliderIsSavedBothWays) {
  int events = 0;
  auto sub = gm->OnVirtualUIScaleChange.Subscribe([&](float) { ++events; });
  const int lo = static_cast<int>(std::lround(GameManager::c_minVirtualUIScale * 10));
  const int hi = static_cast<int>(std::lround(GameManager::c_maxVirtualUIScale * 10));
  ASSERT_LT(lo, hi);
  int expected = 0;
  for (int notch = lo; notch < hi; ++notch) {
    for (auto [from, to] : {std::pair{notch, notch + 1}, std::pair{notch + 1, notch}}) {
      store.SetFloat("SaveVirtualUIScaleKey", from / 10.0f);
      gm->SetVirtualUIScale(to / 10.0f);
      EXPECT_FLOAT_EQ(gm->VirtualUIScale(), to / 10.0f) << from << " -> " << to;
      EXPECT_EQ(events, ++expected) << from << " -> " << to;
    }
  }
}

TEST_F(SettingsTest, LessThanANotchIsNotSaved) {
  int events = 0;
  auto sub = gm->OnVirtualUIScaleChange.Subscribe([&](float) { ++events; });
  struct Case {
    float stored, offered;
  } cases[] = {{1.0f, 1.05f}, {1.0f, 0.95f}, {0.7f, 0.75f}, {1.2f, 1.2f}, {1.4f, 1.45f}, {0.6f, 0.54f}};
  for (const Case& c : cases) {
    store.SetFloat("SaveVirtualUIScaleKey", c.stored);
    gm->SetVirtualUIScale(c.offered);
    EXPECT_FLOAT_EQ(store.GetFloat("SaveVirtualUIScaleKey"), c.stored) << c.stored << " -> " << c.offered;
  }
  EXPECT_EQ(events, 0);
}

// A damaged store must never take a control away or mirror it: each bad value reads as the
// default and is logged once however often it is read; a bad scale also counts as different
// from any offered one, so the next save repairs it even at the default 1.
TEST_F(SettingsTest, ADamagedStoredScaleReadsAsOneOnceLoggedAndTheNextSaveRepairsIt) {
  const float inf = std::numeric_limits<float>::infinity();
  const float cases[] = {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 0.0f, -1.0f, 1e38f, 0.4f, 1.6f, 7.0f};
  for (float bad : cases) {
    store.SetFloat("SaveVirtualUIScaleKey", bad);
    ::testing::internal::CaptureStderr();
    EXPECT_FLOAT_EQ(gm->VirtualUIScale(), 1.0f) << bad;
    EXPECT_FLOAT_EQ(gm->VirtualUIScale(), 1.0f) << bad;
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(LinesNaming(log, "SaveVirtualUIScaleKey"), 1) << bad << "\n" << log;

    int events = 0;
    auto sub = gm->OnVirtualUIScaleChange.Subscribe([&](float) { ++events; });
    gm->SetVirtualUIScale(1.0f);
    EXPECT_FLOAT_EQ(store.GetFloat("SaveVirtualUIScaleKey", -1), 1.0f) << bad;
    EXPECT_EQ(events, 1) << bad;
  }
  // The ends of the range are good scales.
  for (float good : {GameManager::c_minVirtualUIScale, GameManager::c_maxVirtualUIScale}) {
    store.SetFloat("SaveVirtualUIScaleKey", good);
    EXPECT_FLOAT_EQ(gm->VirtualUIScale(), good);
  }
}

TEST_F(SettingsTest, AStoredPositionOffTheScreenReadsAsTheDefaultOnceLogged) {
  struct Case {
    const char* key;
    const char* stored;
    vt::Vec2 read;
  } cases[] = {
      {"SaveVirtualVJPosKey", "1e38_190", {370, 190}},
      {"SaveVirtualVJPosKey", "370_-1e38", {370, 190}},
      {"SaveVirtualVJPosKey", "inf_190", {370, 190}},
      {"SaveVirtualVJPosKey", "370_nan", {370, 190}},
      {"SaveVirtualVJPosKey", "-40_190", {370, 190}},    // the stick is pinned to the left: x below 0 is off-screen
      {"SaveVirtualVJPosKey", "5000_190", {370, 190}},
      {"SaveVirtualAtkPosKey", "171_202", {-171, 202}},  // the buttons to the right: x above 0 is off-screen
      {"SaveVirtualDefPosKey", "-383_2000", {-383, 195}},
      {"SaveVirtualDashPosKey", "-1921_415", {-171, 415}},
      {"SaveVirtualDashPosKey", "-171_-3", {-171, 415}},
      // On the screen, however odd, is the player's choice.
      {"SaveVirtualVJPosKey", "1920_1080", {1920, 1080}},
      {"SaveVirtualAtkPosKey", "-1920_0", {-1920, 0}},
      {"SaveVirtualDefPosKey", "0_540.5", {0, 540.5f}},
  };
  auto read = [&](const std::string& key) {
    if (key == "SaveVirtualVJPosKey") return gm->VirtualVJAnchorPos();
    if (key == "SaveVirtualAtkPosKey") return gm->VirtualAtkAnchorPos();
    if (key == "SaveVirtualDefPosKey") return gm->VirtualDefAnchorPos();
    return gm->VirtualDashAnchorPos();
  };
  for (const Case& c : cases) {
    store.SetString(c.key, c.stored);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(read(c.key), c.read) << c.key << " " << c.stored;
    EXPECT_EQ(read(c.key), c.read) << c.key << " " << c.stored;
    const std::string log = ::testing::internal::GetCapturedStderr();
    const bool fallsBack = c.read == vt::Vec2(370, 190) || c.read == vt::Vec2(-171, 202) ||
                           c.read == vt::Vec2(-383, 195) || c.read == vt::Vec2(-171, 415);
    EXPECT_EQ(LinesNaming(log, c.key), fallsBack ? 1 : 0) << c.key << " " << c.stored << "\n" << log;
  }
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
