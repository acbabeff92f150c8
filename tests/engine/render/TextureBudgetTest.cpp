// Atlas pages held to a texture budget: over it, the page least recently used that nobody drew or
// kept for a while is evicted and drawn again from its file; a page of a live kind, on screen or
// off it, and every other page of its atlas is never evicted (the budget gives way instead); an
// evicted page of a live sprite just off-screen is read and put up before the sprite comes in,
// and one far away is not read at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Assets.h"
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
  // Atlases a, b and c of one page each (red, green, blue) and k of two (yellow, cyan), on disk.
  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped()) return;
    root = fs::temp_directory_path() / ("vt_budget_test_" + std::to_string(::getpid()));
    fs::create_directories(root / "atlas");
    Assets::SetRoots({root.string()});
    SpriteLibrary::SetPagesOnDisk(true);
    WriteAtlas("a", {{1, 0, 0, 1}});
    WriteAtlas("b", {{0, 1, 0, 1}});
    WriteAtlas("c", {{0, 0, 1, 1}});
    WriteAtlas("k", {{1, 1, 0, 1}, {0, 1, 1, 1}});
    renderer.SetTextureBudget(2 * kPageBytes);
    shown = Sprite(SpriteLibrary::Find("a/0"), kInView, "shown");
  }
  void TearDown() override {
    PageLoader::Clear();
    RenderFixture::TearDown();
    SpriteLibrary::Clear();
    SpriteLibrary::SetPagesOnDisk(false);
    Assets::SetRoots({});
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void WriteAtlas(const std::string& name, const std::vector<Color>& colours) {
    std::string pages, frames;
    for (size_t i = 0; i < colours.size(); ++i) {
      const std::string file = name + "_" + std::to_string(i) + ".png";
      std::string error;
      ASSERT_TRUE(SaveImagePng(Page(kPageW, kPageH, colours[i]), (root / "atlas" / file).string(), error)) << error;
      pages += (i ? ", \"" : "\"") + file + "\"";
      frames += (i ? ", \"" : "\"") + name + "/" + std::to_string(i) + "\": {\"page\": " + std::to_string(i) +
                ", \"x\": 0, \"y\": 0, \"w\": 16, \"h\": 8, \"px\": 8, \"py\": 4}";
      colour[name + "/" + std::to_string(i)] = ToRgba(colours[i]);
    }
    std::ofstream(root / "atlas" / (name + ".json")) << "{\"pages\": [" << pages << "], \"ppu\": 100, \"frames\": {" << frames << "}}";
    std::string error;
    ASSERT_TRUE(SpriteLibrary::LoadAtlas(name, error)) << error;
  }
  static const Image* PageOf(const std::string& frame) { return SpriteLibrary::Find(frame)->page; }
  // Shows a frame in view for this many frames; whether the last drew it in its own colour.
  bool Show(const std::string& frame, uint64_t frameCount = 1) {
    shown->SetSprite(SpriteLibrary::Find(frame));
    Image last;
    for (uint64_t f = 0; f < frameCount; ++f) last = Draw();
    return PixelUp(last, kW / 2, kH / 2) == colour[frame];
  }
  // Page a up, then b alone past the idle time, then c: a is evicted to make room.
  void EvictA() {
    ASSERT_TRUE(Show("a/0"));
    ASSERT_TRUE(Show("b/0", Renderer::kPageIdleFrames + 1));
    ASSERT_TRUE(Show("c/0"));
    ASSERT_EQ(renderer.pagesEvicted(), 1);
    ASSERT_EQ(renderer.textureBytes(), 2 * kPageBytes);
  }

  fs::path root;
  std::map<std::string, Rgba> colour;
  SpriteRenderer* shown = nullptr;
};

TEST_F(TextureBudgetTest, TheOldestIdlePageIsEvictedAndDrawnAgainFromItsFile) {
  EvictA();
  EXPECT_EQ(renderer.textureCount(), 2);
  // b was drawn a frame ago and c is drawn now: a comes back over the budget, and nothing is lost.
  EXPECT_TRUE(Show("a/0"));
  EXPECT_EQ(renderer.pagesEvicted(), 1);
  EXPECT_EQ(renderer.pagesReloaded(), 1);
  EXPECT_EQ(renderer.textureBytes(), 3 * kPageBytes);
  // Once b and c have idled the frames shed pages back to the budget, the older first: b goes.
  EXPECT_TRUE(Show("a/0", Renderer::kPageIdleFrames + 1));
  EXPECT_EQ(renderer.pagesEvicted(), 2);
  EXPECT_EQ(renderer.textureBytes(), 2 * kPageBytes);
  // b comes back in place of c, now the oldest idle page.
  EXPECT_TRUE(Show("b/0"));
  EXPECT_EQ(renderer.pagesEvicted(), 3);
  EXPECT_EQ(renderer.pagesReloaded(), 2);
  EXPECT_EQ(renderer.textureBytes(), 2 * kPageBytes);
  EXPECT_EQ(renderer.peakTextureBytes(), 3 * kPageBytes);
}

TEST_F(TextureBudgetTest, PagesOfALiveKindStayUpOnScreenOrOff) {
  struct Case {
    const char* what;
    const char* keeper;  // the frame a second live sprite shows, far out of view
    const char* first;   // the page drawn first, which stays up
  } const cases[] = {
      {"the page a live sprite shows", "a/0", "a/0"},
      {"another page of its atlas", "k/0", "k/1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Show(c.first));
    GameObject* keeper = &Sprite(SpriteLibrary::Find(c.keeper), kFar, "keeper")->gameObject();
    ASSERT_TRUE(Show("b/0", Renderer::kPageIdleFrames + 1));
    EXPECT_TRUE(Show("c/0"));
    EXPECT_EQ(renderer.pagesEvicted(), 0);
    EXPECT_EQ(PageLoader::Pending(), 0u) << "nothing is read for a sprite far out of view";
    keeper->SetActive(false);
    renderer.ForgetImage(PageOf(c.first));
    renderer.ForgetImage(PageOf("b/0"));
    renderer.ForgetImage(PageOf("c/0"));
  }
}

TEST_F(TextureBudgetTest, AnEvictedPageOfASpriteJustOffScreenIsUpBeforeItComesIn) {
  EvictA();
  GameObject* far = &Sprite(SpriteLibrary::Find("a/0"), kFar, "coming")->gameObject();
  Draw();
  EXPECT_EQ(PageLoader::Pending(), 0u) << "a sprite far out of view reads nothing ahead";
  EXPECT_EQ(renderer.textureCount(), 2);
  far->transform().SetPosition({kOffScreen, 0});
  // Up once read, however long the read takes, while the sprite is still out of view (b may
  // have idled meanwhile and made room for it).
  while (renderer.pagesReloaded() < 1) Draw();
  EXPECT_EQ(PageLoader::Pending(), 0u);
  far->transform().SetPosition({kInView, 0});
  shown->gameObject().SetActive(false);
  EXPECT_EQ(PixelUp(Draw(), kW / 2, kH / 2), colour["a/0"]);
  EXPECT_EQ(renderer.stats().textureUploads, 0) << "it was up already";
}

TEST_F(TextureBudgetTest, NoBudgetEvictsNothing) {
  renderer.SetTextureBudget(0);
  ASSERT_TRUE(Show("a/0"));
  ASSERT_TRUE(Show("b/0", Renderer::kPageIdleFrames + 1));
  ASSERT_TRUE(Show("c/0", Renderer::kPageIdleFrames + 1));
  EXPECT_EQ(renderer.pagesEvicted(), 0);
  EXPECT_EQ(renderer.textureBytes(), 3 * kPageBytes);
}

}  // namespace
}  // namespace vt::rendertest
