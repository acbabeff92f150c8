// Atlas pages kept on disk: drawn exactly as the same page held in memory, with no pixel copy
// left behind, drawn again after a lost context (read from the file anew), and a file that cannot
// be read or no longer matches is one warning and nothing drawn, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/render/ImageIO.h"
#include "engine/render/PageLoader.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace vt::rendertest {
namespace {

namespace fs = std::filesystem;

class PageOnDiskTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped()) return;
    dir = fs::temp_directory_path() / ("vt_page_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Opaque red on the left, half-covered green on the right: premultiplying on the way up shows.
    Image& page = Page(16, 8, Color{1, 0, 0, 1});
    Fill(page, 8, 0, 8, 8, Color{0, 1, 0, 0.5f});
    memPage = &page;
    file = (dir / "page.png").string();
    std::string error;
    ASSERT_TRUE(SaveImagePng(page, file, error)) << error;
    disk.name = "disk";
    disk.width = 16;
    disk.height = 8;
    disk.file = file;
    ASSERT_TRUE(disk.OnDisk());
  }
  void TearDown() override {
    PageLoader::Clear();
    RenderFixture::TearDown();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // The whole page as one sprite at the origin, alone in the scene.
  Image DrawPage(const Image& page) {
    const SpriteFrame* frame = Frame(page, 0, 0, 16, 8, {8, 4});
    if (shown) shown->SetSprite(frame);
    else shown = Sprite(frame, {0, 0});
    return Draw();
  }

  fs::path dir;
  std::string file;
  Image disk;
  Image* memPage = nullptr;
  SpriteRenderer* shown = nullptr;
};

TEST_F(PageOnDiskTest, DrawsAsThePageInMemoryAndKeepsNoCopy) {
  const Image expected = DrawPage(*memPage);
  const size_t memoryPageBytes = renderer.textureBytes();
  const Image got = DrawPage(disk);
  ASSERT_EQ(got.rgba.size(), expected.rgba.size());
  EXPECT_EQ(PixelUp(got, 76, 45), PixelUp(expected, 76, 45));
  EXPECT_EQ(PixelUp(got, 84, 45), PixelUp(expected, 84, 45));
  EXPECT_TRUE(got.rgba == expected.rgba) << "the page read from disk draws differently";
  EXPECT_TRUE(disk.rgba.empty());
  EXPECT_EQ(PageLoader::Pending(), 0u);  // nothing held once it is on the GPU
  EXPECT_EQ(renderer.textureBytes(), memoryPageBytes + 16 * 8 * 4);
  // Up already: the file is not needed again while the context lives.
  fs::remove(file);
  EXPECT_TRUE(DrawPage(disk).rgba == expected.rgba);
}

TEST_F(PageOnDiskTest, ALostContextReadsThePageAgain) {
  const Image expected = DrawPage(*memPage);
  ASSERT_TRUE(DrawPage(disk).rgba == expected.rgba);
  renderer.Shutdown();
  std::string error;
  ASSERT_TRUE(renderer.Init(error)) << error;
  EXPECT_TRUE(DrawPage(disk).rgba == expected.rgba);
}

TEST_F(PageOnDiskTest, APrefetchedPageIsTakenAtTheFirstDraw) {
  const Image expected = DrawPage(*memPage);
  PageLoader::Prefetch({&disk, &disk});
  EXPECT_EQ(PageLoader::Pending(), 1u);
  EXPECT_TRUE(DrawPage(disk).rgba == expected.rgba);
  EXPECT_EQ(PageLoader::Pending(), 0u);
}

TEST_F(PageOnDiskTest, AFileThatCannotBeUsedIsOneWarningAndNothingDrawn) {
  const Image black = DrawPage(Page(16, 8, Color::Black()));
  struct Case {
    const char* what;
    void (*spoil)(const std::string& file);
  } const cases[] = {
      {"gone", [](const std::string& f) { fs::remove(f); }},
      {"not an image", [](const std::string& f) { std::ofstream(f, std::ios::trunc) << "not a png"; }},
      {"another size", [](const std::string& f) {
         Image other;
         other.Resize(4, 4);
         std::string e;
         SaveImagePng(other, f, e);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image page;
    page.name = c.what;
    page.width = 16;
    page.height = 8;
    page.file = (dir / (std::string(c.what) + ".png")).string();
    std::string error;
    ASSERT_TRUE(SaveImagePng(*memPage, page.file, error)) << error;
    c.spoil(page.file);
    ::testing::internal::CaptureStderr();
    const Image first = DrawPage(page);
    const Image second = DrawPage(page);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(first.rgba == black.rgba);
    EXPECT_TRUE(second.rgba == black.rgba);
    size_t warnings = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
      warnings += line.find("'" + std::string(c.what) + "'") != std::string::npos;
    EXPECT_EQ(warnings, 1u) << log;
    renderer.ForgetImage(&page);
  }
}

}  // namespace
}  // namespace vt::rendertest
