// Materials on real pixels: the hit flash replaces colour but keeps coverage, the dissolve goes
// from intact at 0 to nothing at 1 (noise or top-down), text uses texture alpha as coverage.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"

namespace vt::rendertest {
namespace {

const Color kGrey{0.5f, 0.5f, 0.5f, 1}, kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

class MaterialTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;  // no context: nothing to set up
    camera->backgroundColor = kGrey;
    // 40 x 40 px: an opaque red core, a half-transparent red ring, a transparent border.
    Image& page = Page(40, 40, Color{1, 0, 0, 0});
    Fill(page, 5, 5, 30, 30, Color{1, 0, 0, 0.5f});
    Fill(page, 10, 10, 20, 20, kRed);
    sprite = Sprite(Frame(page, 0, 0, 40, 40, {20, 20}), {0, 0});
  }
  // Counts the pixels of the sprite's area that differ from the background.
  int Covered(const Image& frame) const {
    int n = 0;
    for (int y = 25; y < 65; ++y)
      for (int x = 60; x < 100; ++x) n += !Near(PixelUp(frame, x, y), ToRgba(kGrey), 3);
    return n;
  }
  SpriteRenderer* sprite = nullptr;
};

TEST_F(MaterialTest, FullHitFlashTakesTheFlashColourAndKeepsAlpha) {
  sprite->SetColor("_HitEffectColor", kBlue);
  sprite->SetFloat("_HitEffectAmount", 1);
  const Image frame = Draw();
  // The sprite covers pixels 60..99: transparent border 60..64, half-alpha ring 65..69, core.
  EXPECT_RGB_NEAR(PixelUp(frame, 80, 45), kBlue);
  EXPECT_RGB_NEAR(PixelUp(frame, 67, 45), (Color{0.25f, 0.25f, 0.75f, 1}));  // half alpha: half blue
  EXPECT_RGB_NEAR(PixelUp(frame, 62, 45), kGrey);                            // transparent stays so

  sprite->SetFloat("_HitEffectAmount", 0.5f);
  EXPECT_RGB_NEAR(PixelUp(Draw(), 80, 45), (Color{0.5f, 0, 0.5f, 1}));
  sprite->SetFloat("_HitEffectAmount", 0);
  const Image plain = Draw();
  EXPECT_RGB_NEAR(PixelUp(plain, 80, 45), kRed);
  EXPECT_RGB_NEAR(PixelUp(plain, 67, 45), (Color{0.75f, 0.25f, 0.25f, 1}));  // straight alpha blended once
}

TEST_F(MaterialTest, DissolveRunsFromIntactToNothing) {
  const int intact = Covered(Draw());
  ASSERT_GT(intact, 800);
  sprite->SetMaterial(Material::Dissolve);
  sprite->SetColor("_OutlineColor", kBlue);

  struct Case {
    const char* property;
    float amount;
    int minCovered, maxCovered;
  };
  const Case cases[] = {
      {"_DissolveAmount", 0, intact, intact},
      {"_DissolveAmount", 0.5f, intact / 5, intact * 4 / 5},
      {"_DissolveAmount", 1, 0, 0},
      {"_DissolveAmount", 1.1f, 0, 0},
      {"_VerticalDissolve", 0, intact, intact},
      {"_VerticalDissolve", 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " " + std::to_string(c.amount));
    sprite->SetFloat("_DissolveAmount", 0);
    sprite->SetFloat("_VerticalDissolve", 0);
    sprite->SetFloat(c.property, c.amount);
    const int covered = Covered(Draw());
    EXPECT_GE(covered, c.minCovered);
    EXPECT_LE(covered, c.maxCovered);
  }

  // Half way vertically: the top of the core is gone, its bottom stays, a rim burns between.
  sprite->SetFloat("_DissolveAmount", 0);
  sprite->SetFloat("_VerticalDissolve", 0.5f);
  const Image half = Draw();
  EXPECT_RGB_NEAR(PixelUp(half, 80, 45 + 9), kGrey);
  EXPECT_RGB_NEAR(PixelUp(half, 80, 45 - 9), kRed);
  int rim = 0;
  for (int y = 35; y < 55; ++y) rim += Near(PixelUp(half, 80, y), ToRgba(kBlue), 3);
  EXPECT_GT(rim, 0) << "the edge is drawn in the outline colour";
}

TEST_F(RenderFixture, TextCoverageAndSolidColour) {
  camera->backgroundColor = Color::Black();
  Image& glyphs = Page(4, 4, Color{0.2f, 0.9f, 0.1f, 0.5f});  // only the alpha counts
  DrawList2D list;
  list.Begin(&glyphs, Material::Text);
  list.Rect2D({0, 0, 960, 1080}, {0, 0, 1, 1}, Color{0, 1, 0, 1});
  list.Begin(&glyphs, Material::Solid);  // the texture is ignored
  list.Rect2D({960, 0, 960, 1080}, {0, 0, 1, 1}, Color{1, 0, 0, 1});
  system->DrawOverlay(list);
  const Image frame = Draw();
  EXPECT_RGB_NEAR(PixelUp(frame, 40, 45), (Color{0, 0.5f, 0, 1}));
  EXPECT_RGB_NEAR(PixelUp(frame, 120, 45), (Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace vt::rendertest
