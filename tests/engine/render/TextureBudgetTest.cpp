// Atlas pages held to a texture budget: over it, the page least recently used that nobody drew or
// kept for a while is evicted and drawn again from its file; a page in use, on screen or kept by a
// live sprite anywhere, is never evicted (the budget gives way instead); an evicted page that a
// live sprite just off-screen shows is read ahead, so it is ready when the sprite comes in, and a
// read ahead nobody comes to take is dropped.
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "engine/render/ImageIO.h"
#include "engine/render/PageLoader.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace vt::rendertest {
namespace {

namespace fs = std::filesystem;

constexpr int kPageW = 16, kPageH = 8;
constexpr size_t kPageBytes = kPageW * kPageH * 4;
// The view is 1.6 x 0.9 at the origin: just off-screen is within a view's width of it, far is not.
const Vec2 kInView{0, 0}, kOffScreen{2, 0}, kFar{10, 0};

class TextureBudgetTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped()) return;
    dir = fs::temp_directory_path() / ("vt_budget_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const Color colours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) {
      const Image& pixels = Page(kPageW, kPageH, colours[i]);
      Image& page = pages[i];
      page.name = std::string(1, static_cast<char>('A' + i));
      page.width = kPageW;
      page.height = kPageH;
      page.file = (dir / (page.name + ".png")).string();
      std::string error;
      ASSERT_TRUE(SaveImagePng(pixels, page.file, error)) << error;
      frames[i] = Frame(page, 0, 0, kPageW, kPageH, {kPageW / 2.0f, kPageH / 2.0f});
      colour[i] = ToRgba(colours[i]);
    }
    renderer.SetTextureBudget(2 * kPageBytes);
    shown = Sprite(frames[0], kInView, "shown");
  }
  void TearDown() override {
    PageLoader::Clear();
    RenderFixture::TearDown();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Shows page i in view for this many frames; the colour at the centre of the last.
  Rgba Show(int i, uint64_t frameCount = 1) {
    shown->SetSprite(frames[i]);
    Image last;
    for (uint64_t f = 0; f < frameCount; ++f) last = Draw();
    return PixelUp(last, kW / 2, kH / 2);
  }
  // Page A up, then B alone past the idle time, then C: A is evicted to make room.
  void EvictA() {
    ASSERT_EQ(Show(0), colour[0]);
    ASSERT_EQ(Show(1, Renderer::kPageIdleFrames + 1), colour[1]);
    ASSERT_EQ(Show(2), colour[2]);
    ASSERT_EQ(renderer.pagesEvicted(), 1);
    ASSERT_EQ(renderer.textureBytes(), 2 * kPageBytes);
  }

  fs::path dir;
  Image pages[3];
  const SpriteFrame* frames[3] = {};
  Rgba colour[3];
  SpriteRenderer* shown = nullptr;
};

TEST_F(TextureBudgetTest, TheOldestIdlePageIsEvictedAndDrawnAgainFromItsFile) {
  EvictA();
  EXPECT_EQ(renderer.textureCount(), 2);
  // B was drawn a frame ago and C is drawn now: A comes back over the budget, and nothing is lost.
  EXPECT_EQ(Show(0), colour[0]);
  EXPECT_EQ(renderer.pagesEvicted(), 1);
  EXPECT_EQ(renderer.pagesReloaded(), 1);
  EXPECT_EQ(renderer.textureBytes(), 3 * kPageBytes);
  // Once B and C have idled the frames shed pages back to the budget, the older first: B goes.
  EXPECT_EQ(Show(0, Renderer::kPageIdleFrames + 1), colour[0]);
  EXPECT_EQ(renderer.pagesEvicted(), 2);
  EXPECT_EQ(renderer.textureBytes(), 2 * kPageBytes);
  // B comes back in place of C, now the oldest idle page.
  EXPECT_EQ(Show(1), colour[1]);
  EXPECT_EQ(renderer.pagesEvicted(), 3);
  EXPECT_EQ(renderer.pagesReloaded(), 2);
  EXPECT_EQ(renderer.textureBytes(), 2 * kPageBytes);
  EXPECT_EQ(renderer.peakTextureBytes(), 3 * kPageBytes);
}

TEST_F(TextureBudgetTest, APageKeptByALiveSpriteOffScreenIsNotEvicted) {
  ASSERT_EQ(Show(0), colour[0]);
  Sprite(frames[0], kFar, "waiting");  // alive, far out of view
  ASSERT_EQ(Show(1, Renderer::kPageIdleFrames + 1), colour[1]);
  EXPECT_EQ(Show(2), colour[2]);
  EXPECT_EQ(renderer.pagesEvicted(), 0);
  EXPECT_EQ(renderer.textureBytes(), 3 * kPageBytes);
  EXPECT_EQ(PageLoader::Pending(), 0u) << "nothing to read for it";
}

TEST_F(TextureBudgetTest, AnEvictedPageShownOffScreenIsReadAheadAndTakenWhenItComesIn) {
  EvictA();
  SpriteRenderer* coming = Sprite(frames[0], kOffScreen, "coming");
  Draw();
  EXPECT_EQ(PageLoader::Pending(), 1u) << "A is read while its sprite is still out of view";
  EXPECT_EQ(renderer.textureCount(), 2);
  coming->gameObject().transform().SetPosition({kInView, 0});
  shown->gameObject().SetActive(false);
  EXPECT_EQ(PixelUp(Draw(), kW / 2, kH / 2), colour[0]);
  EXPECT_EQ(PageLoader::Pending(), 0u);
  EXPECT_EQ(renderer.pagesReloaded(), 1);
}

TEST_F(TextureBudgetTest, AReadAheadThatNobodyTakesIsDropped) {
  EvictA();
  GameObject* far = &Sprite(frames[0], kFar, "far")->gameObject();
  Draw();
  EXPECT_EQ(PageLoader::Pending(), 0u) << "a sprite far out of view reads nothing ahead";
  far->transform().SetPosition({kOffScreen, 0});
  Draw();
  ASSERT_EQ(PageLoader::Pending(), 1u);
  far->SetActive(false);  // it went away before coming in
  // Dropped once unasked for the idle time and read to the end (however long the read takes).
  uint64_t frames = 0;
  for (; PageLoader::Pending() > 0; ++frames) Draw();
  EXPECT_GE(frames, Renderer::kPageIdleFrames - 1);
  EXPECT_EQ(renderer.textureCount(), 2);
  EXPECT_EQ(renderer.pagesReloaded(), 0);
}

TEST_F(TextureBudgetTest, NoBudgetEvictsNothing) {
  renderer.SetTextureBudget(0);
  ASSERT_EQ(Show(0), colour[0]);
  ASSERT_EQ(Show(1, Renderer::kPageIdleFrames + 1), colour[1]);
  ASSERT_EQ(Show(2, Renderer::kPageIdleFrames + 1), colour[2]);
  EXPECT_EQ(renderer.pagesEvicted(), 0);
  EXPECT_EQ(renderer.textureBytes(), 3 * kPageBytes);
}

}  // namespace
}  // namespace vt::rendertest
