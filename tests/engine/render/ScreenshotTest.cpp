// Screenshots: the final frame, bars included, top row first, as a PNG of the drawable's size.
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "RenderTestSupport.h"
#include "engine/render/ImageIO.h"

namespace vt::rendertest {
namespace {

TEST_F(RenderFixture, ScreenshotIsTheLetterboxedFrameTopRowFirst) {
  camera->backgroundColor = Color{0, 0, 1, 1};
  Image& page = Page(10, 10, Color{1, 0, 0, 1});
  Sprite(Frame(page, 0, 0, 10, 10, {5, 5}), {-0.7f, 0.35f});  // the picture's top-left corner
  system->postProcess.maskColor = Color{0, 1, 0, 0.25f};      // post effects are in the shot
  DrawList2D ui;
  ui.Begin(nullptr, Material::Solid);
  ui.Rect2D({1728, 0, 192, 108}, {0, 0, 1, 1}, Color::White());  // the UI too
  system->DrawOverlay(ui);

  // A 4:3 drawable: 15 px bars above and below the 160 x 90 picture.
  system->Render(160, 120);
  const auto path = std::filesystem::temp_directory_path() /
                    ("vt_shot_" + std::to_string(::getpid())) / "frame.png";
  ASSERT_TRUE(renderer.SaveScreenshot(path.string()));

  Image shot;
  std::string error;
  ASSERT_TRUE(LoadImageFile(path.string(), shot, error)) << error;
  std::filesystem::remove_all(path.parent_path());
  ASSERT_EQ(shot.width, 160);
  ASSERT_EQ(shot.height, 120);
  auto at = [&](int x, int yFromTop) { return PixelUp(shot, x, shot.height - 1 - yFromTop); };
  EXPECT_RGB_NEAR(at(80, 5), Color::Black()) << "top bar";
  EXPECT_RGB_NEAR(at(80, 115), Color::Black()) << "bottom bar";
  EXPECT_RGB_NEAR(at(10, 15 + 10), (Color{0.75f, 0.25f, 0, 1})) << "the sprite near the top, under the mask";
  EXPECT_RGB_NEAR(at(80, 60), (Color{0, 0.25f, 0.75f, 1}));
  EXPECT_RGB_NEAR(at(155, 15 + 88), Color::White()) << "the UI over the mask, bottom-right";
  EXPECT_EQ(shot.rgba[3], 255);
}

}  // namespace
}  // namespace vt::rendertest
