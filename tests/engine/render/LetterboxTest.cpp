// Letterboxing: the 16:9 picture fits any window with bars on one pair of sides, and points map
// between window pixels (top-left origin), canvas units and viewport coordinates consistently.
#include <gtest/gtest.h>

#include "engine/render/Letterbox.h"

namespace vt {
namespace {

struct BoxCase {
  int w, h;
  PixelRect expected;
};

TEST(LetterboxTest, PicturesKeepSixteenByNineCentredWithBars) {
  const BoxCase cases[] = {
      {1920, 1080, {0, 0, 1920, 1080}},   // exact: no bars
      {1280, 720, {0, 0, 1280, 720}},
      {2400, 1080, {240, 0, 1920, 1080}},  // wide phone: bars left and right
      {1024, 768, {0, 96, 1024, 576}},     // 4:3: bars top and bottom
      {1000, 700, {0, 68, 1000, 563}},     // odd sizes round to whole pixels
      {0, -5, {0, 0, 1, 1}},               // degenerate sizes count as 1 x 1
  };
  for (const BoxCase& c : cases) {
    Letterbox box(c.w, c.h);
    EXPECT_EQ(box.viewport(), c.expected) << c.w << "x" << c.h;
  }
}

TEST(LetterboxTest, WindowCanvasAndViewportPointsAgree) {
  Letterbox box(2400, 1080);  // bars of 240 px at both sides
  // The window's top-left corner of the picture is the canvas's top-left corner.
  EXPECT_FLOAT_EQ(box.WindowToCanvas({240, 0}).x, 0);
  EXPECT_FLOAT_EQ(box.WindowToCanvas({240, 0}).y, 1080);
  // The window's bottom-right corner of the picture.
  EXPECT_FLOAT_EQ(box.WindowToCanvas({2160, 1080}).x, 1920);
  EXPECT_FLOAT_EQ(box.WindowToCanvas({2160, 1080}).y, 0);
  const Vec2 centre = box.WindowToViewport({1200, 540});
  EXPECT_FLOAT_EQ(centre.x, 0.5f);
  EXPECT_FLOAT_EQ(centre.y, 0.5f);
  // A tap on a bar is outside the picture.
  EXPECT_FALSE(box.Contains({100, 540}));
  EXPECT_TRUE(box.Contains({300, 540}));
  EXPECT_FLOAT_EQ(box.canvasScale(), 1.0f);

  Letterbox small(1024, 768);
  EXPECT_FLOAT_EQ(small.canvasScale(), 576.0f / 1080.0f);
  for (Vec2 p : {Vec2{0, 0}, Vec2{1920, 1080}, Vec2{123.5f, 987.25f}}) {
    const Vec2 back = small.WindowToCanvas(small.CanvasToWindow(p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
  }
  const Vec2 v = small.ViewportToWindow({0, 0});  // bottom-left of the picture, above the lower bar
  EXPECT_FLOAT_EQ(v.x, 0);
  EXPECT_FLOAT_EQ(v.y, 768 - 96);
}

}  // namespace
}  // namespace vt
