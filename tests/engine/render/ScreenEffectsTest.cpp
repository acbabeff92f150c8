// The screen-space chain: off costs no pass at all, the chain itself copies the scene exactly,
// and each effect changes what it should and leaves the rest: the mask tints under the UI, the
// RGB split grows towards the edges, the ring moves pixels near its radius only, and the focus
// blur keeps the centre band sharp.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/PostProcessVolume.h"

namespace vt::rendertest {
namespace {

const Color kBlue{0, 0, 1, 1}, kRed{1, 0, 0, 1}, kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1};

class ScreenEffectsTest : public RenderFixture {
 protected:
  // Vertical black and white stripes over the whole view: any blur or shift shows.
  void Stripes(int width = 1) {
    Image& page = Page(160, 90, kBlack);
    for (int x = 0; x < 160; x += 2 * width) Fill(page, x, 0, width, 90, kWhite);
    Sprite(Frame(page, 0, 0, 160, 90, {80, 45}), {0, 0});
  }
  static int Differences(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += !Near(PixelUp(a, x, y), PixelUp(b, x, y), 2);
    return n;
  }
  PostProcessSettings& post() { return system->postProcess; }
};

TEST_F(ScreenEffectsTest, NothingOnMeansNoExtraPass) {
  Stripes();
  Draw();
  EXPECT_EQ(system->stats().drawCalls, 1);
  post().shockWaveDistance = PostProcessSettings::kShockWaveOff;  // the ring's resting value
  Draw();
  EXPECT_EQ(system->stats().drawCalls, 1);
  post().maskColor = Color{1, 0, 0, 0.5f};
  Draw();
  EXPECT_EQ(system->stats().drawCalls, 2) << "one composite pass";
  post().depthOfField = true;
  Draw();
  EXPECT_EQ(system->stats().drawCalls, 4) << "two blur passes and the composite";
}

TEST_F(ScreenEffectsTest, TheChainCopiesTheSceneExactlyAndZeroAberrationChangesNothing) {
  Stripes(2);
  const Image direct = Draw();
  renderer.SetAlwaysPostProcess(true);
  post().chromaticAberration = 0;
  const Image chained = Draw();
  EXPECT_EQ(system->stats().drawCalls, 2);
  EXPECT_EQ(Differences(direct, chained, 0, 0, kW, kH), 0);

  // At full strength the red and blue channels come from opposite sides: the split is largest at
  // the edges and vanishes towards the centre.
  post().chromaticAberration = 1;
  const Image split = Draw();
  auto splitIn = [&](int x0, int x1) {
    int most = 0;
    for (int x = x0; x < x1; ++x) {
      const Rgba p = PixelUp(split, x, 45);
      most = std::max(most, std::abs(p.r - p.b));
    }
    return most;
  };
  EXPECT_GT(splitIn(0, 12), 150);
  EXPECT_GT(splitIn(148, 160), 150);
  EXPECT_LT(splitIn(76, 84), 40);
}

TEST_F(ScreenEffectsTest, MaskTintsTheSceneButNotTheUi) {
  camera->backgroundColor = kBlue;
  post().maskColor = Color{1, 0, 0, 0.5f};
  DrawList2D ui;
  ui.Begin(nullptr, Material::Solid);
  ui.Rect2D({0, 0, 192, 108}, {0, 0, 1, 1}, kWhite);  // the canvas's bottom-left corner
  system->DrawOverlay(ui);
  const Image frame = Draw();
  EXPECT_RGB_NEAR(PixelUp(frame, 80, 45), (Color{0.5f, 0, 0.5f, 1}));
  EXPECT_RGB_NEAR(PixelUp(frame, 4, 4), kWhite);
  post().maskColor = Color{1, 0, 0, 1};
  EXPECT_RGB_NEAR(PixelUp(Draw(), 80, 45), kRed);
  post().maskColor.a = 0;
  EXPECT_RGB_NEAR(PixelUp(Draw(), 80, 45), kBlue);
}

TEST_F(ScreenEffectsTest, AnEnabledVolumeSuppliesTheSettings) {
  camera->backgroundColor = kBlue;
  post().maskColor = Color{0, 1, 0, 1};
  GameObject* holder = scene.CreateGameObject("GlobalVolume");
  holder->SetTag("GlobalVolumeSetting");
  PostProcessVolume* volume = holder->AddComponent<PostProcessVolume>();
  volume->settings.maskColor = kRed;
  EXPECT_RGB_NEAR(PixelUp(Draw(), 80, 45), kRed);
  holder->SetActive(false);
  EXPECT_RGB_NEAR(PixelUp(Draw(), 80, 45), (Color{0, 1, 0, 1})) << "back to the system's own settings";
  holder->SetActive(true);
  volume->settings.maskColor.a = 0;
  EXPECT_RGB_NEAR(PixelUp(Draw(), 80, 45), kBlue);
  scene.Destroy(holder);
  scene.FlushDestroyed();
  EXPECT_RGB_NEAR(PixelUp(Draw(), 80, 45), (Color{0, 1, 0, 1}));
}

TEST_F(ScreenEffectsTest, ShockWaveMovesPixelsNearItsRingOnly) {
  Stripes();
  const Image plain = Draw();
  post().SetVector("_RingSpawnPosition", {0.5f, 0.5f});
  ASSERT_TRUE(post().SetFloat("_WaveDistanceFromCenter", 0.3f));  // 27 px around the centre
  const Image ring = Draw();
  EXPECT_EQ(Differences(plain, ring, 76, 41, 84, 49), 0) << "inside the ring";
  EXPECT_EQ(Differences(plain, ring, 0, 0, 20, kH), 0) << "far outside the ring";
  EXPECT_GT(Differences(plain, ring, 80 + 22, 40, 80 + 32, 50), 5) << "on the ring";

  // The ring follows its spawn point.
  post().shockWaveCenter = {0.25f, 0.5f};
  const Image moved = Draw();
  EXPECT_GT(Differences(plain, moved, 40 + 22, 40, 40 + 32, 50), 5);
  EXPECT_EQ(Differences(plain, moved, 120, 0, kW, kH), 0);
}

TEST_F(ScreenEffectsTest, DepthOfFieldKeepsTheCentreBandSharp) {
  Stripes();
  const Image sharp = Draw();
  post().depthOfField = true;
  const Image focus = Draw();
  EXPECT_EQ(Differences(sharp, focus, 0, 40, kW, 50), 0) << "the band around the centre line";
  // Far from the band, stripes blur towards grey.
  const Rgba top = PixelUp(focus, 81, 88), bottom = PixelUp(focus, 80, 1);
  EXPECT_GT(top.r, 60);
  EXPECT_LT(top.r, 200);
  EXPECT_GT(bottom.r, 60);
  EXPECT_LT(bottom.r, 200);
}

}  // namespace
}  // namespace vt::rendertest
