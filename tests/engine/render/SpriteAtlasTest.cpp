// Atlas loading: frames, pivots and animations come through exactly; every malformed input is
// refused with a message naming the file and the field, leaving what was loaded before intact.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/Assets.h"
#include "engine/render/ImageIO.h"
#include "engine/render/SpriteAtlas.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A JSON page layout used by most cases: one 8x4 page, two frames side by side.
constexpr const char* kGoodAtlas = R"({
  "pages": ["t_0.png"], "ppu": 50,
  "frames": {
    "t/a/0": {"page": 0, "x": 0, "y": 0, "w": 4, "h": 4, "px": 2, "py": 4},
    "t/a/1": {"page": 0, "x": 4, "y": 0, "w": 4, "h": 4, "px": 2, "py": 4, "nine": [1, 1, 2, 1]}
  },
  "animations": {
    "t/run": {"loop": true, "frames": [{"frame": "t/a/0", "dur": 0.1}, {"frame": "t/a/1", "dur": 0.15}],
              "marks": {"strike": 0.12}}
  }
})";

// Swaps the first match of `from` only; later matches stay. A pattern that isn't found fails the
// running test and returns the text unchanged, so a typo in a case can't pass unnoticed as a test
// of the good atlas. The text is taken by value, which leaves the caller's string as it was.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// Gives each test an asset root of its own with one page image in it and an empty SpriteLibrary.
// The library and the roots are static and outlive a test, so both are reset on the way in and on
// the way out. Tests write their own atlas JSON.
class SpriteAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    root = fs::temp_directory_path() / ("vt_atlas_test_" + std::to_string(::getpid()));
    // A run that crashed under the same process id may have left files here, and a stray atlas
    // would change what LoadAll counts.
    fs::remove_all(root);
    fs::create_directories(root / "assets/atlas");
    Assets::SetRoots({(root / "assets").string()});
    SpriteLibrary::Clear();
    Image page;
    page.Resize(8, 4);
    // i counts pixels row by row, so i % 8 is the column: columns 0 to 3 stay opaque red, 4 to 7
    // turn green with alpha 128.
    for (int i = 0; i < 8 * 4; ++i) {
      page.rgba[i * 4 + 0] = 255;  // left half red, right half half-transparent green
      page.rgba[i * 4 + 3] = 255;
      if (i % 8 >= 4) {
        page.rgba[i * 4 + 0] = 0;
        page.rgba[i * 4 + 1] = 255;
        page.rgba[i * 4 + 3] = 128;
      }
    }
    std::string error;
    ASSERT_TRUE(SaveImagePng(page, (root / "assets/atlas/t_0.png").string(), error)) << error;
  }
  void TearDown() override {
    // This switch is static too; left on, the tests after this one would get pages without pixels.
    SpriteLibrary::SetPagesOnDisk(false);
    SpriteLibrary::Clear();
    Assets::SetRoots({});
    fs::remove_all(root);
  }
  void Write(const std::string& atlas, const std::string& json) {
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // JSON is complete before LoadAtlas reads it. Writing the same name again replaces the file,
    // which the reload tests rely on.
    std::ofstream(root / "assets/atlas" / (atlas + ".json")) << json;
  }

  fs::path root;
};

TEST_F(SpriteAtlasTest, LoadsFramesPagesAndAnimations) {
  Write("t", kGoodAtlas);
  std::string error;
  ASSERT_TRUE(SpriteLibrary::LoadAtlas("t", error)) << error;

  const SpriteFrame* a = SpriteLibrary::Find("t/a/0");
  const SpriteFrame* b = SpriteLibrary::Find("t/a/1");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->page, b->page);
  // uv is a fraction of the 8x4 page: a frame 4 px wide gives 4/8 = 0.5, its full height of 4 px
  // gives 1, and the second frame starts at 4/8 = 0.5.
  EXPECT_EQ(a->uv, (Rect{0, 0, 0.5f, 1}));
  EXPECT_EQ(b->uv, (Rect{0.5f, 0, 0.5f, 1}));
  EXPECT_EQ(a->pivotPx, (Vec2{2, 4}));
  // 4 px at 50 px per unit is 0.08 units.
  EXPECT_EQ(a->WorldSize(), (Vec2{0.08f, 0.08f}));
  // The borders keep the order of the "nine" array, [1, 1, 2, 1], whose index 2 is the one value
  // that differs. The first frame has no "nine" and gets zeros.
  EXPECT_EQ(b->border[2], 2);
  EXPECT_EQ(a->border[0], 0);

  // Pixels stay straight alpha: the half-transparent green keeps its full green.
  const Image& page = *a->page;
  ASSERT_EQ(page.width, 8);
  // Row 0, column 5, four bytes a pixel: column 5 lies in the green half.
  const uint8_t* green = &page.rgba[(0 * 8 + 5) * 4];
  EXPECT_EQ(green[1], 255);
  EXPECT_EQ(green[3], 128);

  const AtlasAnimation* run = SpriteLibrary::FindAnimation("t/run");
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->loop);
  ASSERT_EQ(run->frames.size(), 2u);
  // An animation points at the very frame object Find returns, not at a copy.
  EXPECT_EQ(run->frames[1].frame, b);
  EXPECT_FLOAT_EQ(run->Length(), 0.25f);
  EXPECT_FLOAT_EQ(run->marks.at("strike"), 0.12f);
  EXPECT_THAT(SpriteLibrary::AnimationNames(), ::testing::ElementsAre("t/run"));
  EXPECT_EQ(SpriteLibrary::Find("t/a/2"), nullptr);
}

TEST_F(SpriteAtlasTest, ReloadUpdatesInPlaceSoHeldPointersStayValid) {
  Write("t", kGoodAtlas);
  std::string error;
  ASSERT_TRUE(SpriteLibrary::LoadAtlas("t", error)) << error;
  // Held across the reload on purpose: the checks below read the new values through this old
  // pointer.
  const SpriteFrame* a = SpriteLibrary::Find("t/a/0");
  const Image* page = a->page;
  const uint32_t version = page->version;

  // The closing brace ties the pattern to the first frame, as the second goes on with "nine" after
  // its "py".
  Write("t", Replace(kGoodAtlas, R"("px": 2, "py": 4})", R"("px": 1, "py": 3})"));
  ASSERT_TRUE(SpriteLibrary::LoadAtlas("t", error)) << error;
  EXPECT_EQ(SpriteLibrary::Find("t/a/0"), a);
  EXPECT_EQ(a->page, page);
  EXPECT_GT(page->version, version);  // the renderer uploads the page again
  EXPECT_EQ(a->pivotPx, (Vec2{1, 3}));
}

// One atlas that must be refused: `what` labels the case in a failure, `json` is the full text.
struct BadAtlas {
  const char* what;
  std::string json;
  const char* field;  // must appear in the message
};

TEST_F(SpriteAtlasTest, MalformedAtlasesNameFileAndField) {
  const std::string g = kGoodAtlas;
  // Most cases break the good atlas in one place, so the error can only come from that field. Take
  // the frame outside its page: x 6 plus w 4 ends at 10, past the page width of 8. The patterns
  // carry enough of their surroundings to hit the intended frame, since Replace stops at the first
  // match.
  const BadAtlas cases[] = {
      {"not json", "{\"pages\": [", "not valid JSON"},
      {"not an object", "[1, 2]", "top level"},
      {"no ppu", Replace(g, R"("ppu": 50,)", ""), "ppu: missing"},
      {"zero ppu", Replace(g, R"("ppu": 50)", R"("ppu": 0)"), "ppu"},
      {"no pages", Replace(g, R"("pages": ["t_0.png"], )", ""), "pages: missing"},
      {"missing page file", Replace(g, "t_0.png", "t_9.png"), "pages[0]"},
      {"no frames", Replace(g, R"("frames": {)", R"("framez": {)"), "frames: missing"},
      {"frame without w", Replace(g, R"("w": 4, "h": 4, "px": 2, "py": 4})", R"("h": 4, "px": 2, "py": 4})"),
       "frames.t/a/0.w"},
      {"frame w is text", Replace(g, R"("x": 0, "y": 0, "w": 4)", R"("x": 0, "y": 0, "w": "4")"), "frames.t/a/0.w"},
      {"frame on a missing page", Replace(g, R"("page": 0, "x": 4)", R"("page": 3, "x": 4)"), "frames.t/a/1.page"},
      {"frame outside its page", Replace(g, R"("x": 4, "y": 0, "w": 4)", R"("x": 6, "y": 0, "w": 4)"),
       "frames.t/a/1.x"},
      {"bad nine", Replace(g, "[1, 1, 2, 1]", "[1, 1]"), "frames.t/a/1.nine"},
      {"animation of an unknown frame", Replace(g, R"({"frame": "t/a/0", "dur")", R"({"frame": "t/zz", "dur")"),
       "animations.t/run.frames[0].frame"},
      {"zero duration", Replace(g, R"("dur": 0.1})", R"("dur": 0})"), "animations.t/run.frames[0].dur"},
      {"loop not a boolean", Replace(g, R"("loop": true)", R"("loop": 1)"), "animations.t/run.loop"},
      {"mark not a number", Replace(g, R"("strike": 0.12)", R"("strike": "x")"), "animations.t/run.marks.strike"},
  };
  for (const BadAtlas& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a frame kept from an earlier case could make the last check fail in the wrong
    // case.
    SpriteLibrary::Clear();
    Write("bad", c.json);
    std::string error;
    EXPECT_FALSE(SpriteLibrary::LoadAtlas("bad", error));
    EXPECT_THAT(error, HasSubstr("bad.json"));
    EXPECT_THAT(error, HasSubstr(c.field));
    EXPECT_EQ(SpriteLibrary::Find("t/a/0"), nullptr) << "nothing of a refused atlas is kept";
  }

  std::string error;
  EXPECT_FALSE(SpriteLibrary::LoadAtlas("absent", error));
  EXPECT_THAT(error, HasSubstr("atlas/absent.json"));
}

TEST_F(SpriteAtlasTest, RefusedReloadKeepsWhatWasLoaded) {
  Write("t", kGoodAtlas);
  std::string error;
  ASSERT_TRUE(SpriteLibrary::LoadAtlas("t", error)) << error;
  // Drops "w" from the second frame only. The first is still good, so the refusal has to hold for
  // the whole file.
  Write("t", Replace(kGoodAtlas, R"("x": 4, "y": 0, "w": 4)", R"("x": 4, "y": 0)"));
  EXPECT_FALSE(SpriteLibrary::LoadAtlas("t", error));
  ASSERT_NE(SpriteLibrary::Find("t/a/1"), nullptr);
  EXPECT_EQ(SpriteLibrary::Find("t/a/1")->uv, (Rect{0.5f, 0, 0.5f, 1}));
}

TEST_F(SpriteAtlasTest, LoadAllCountsGoodAtlasesAndCollectsErrors) {
  Write("t", kGoodAtlas);
  // Valid JSON, but without the required fields, so it counts as an error; the text file below is
  // neither loaded nor reported.
  Write("broken", "{}");
  std::ofstream(root / "assets/atlas/readme.txt") << "not an atlas";
  std::vector<std::string> errors;
  EXPECT_EQ(SpriteLibrary::LoadAll(errors), 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("broken.json"));
  EXPECT_NE(SpriteLibrary::Find("t/a/1"), nullptr);
}

TEST_F(SpriteAtlasTest, LoadAllDecodesPagesAheadYetNamesAPageThatCannotBeRead) {
  // Several atlases sharing the page file, and one whose page is not an image.
  auto renamed = [](const std::string& name) {  // every "t/..." name under `name`
    std::string s = kGoodAtlas;
    // Swaps the letter after each opening quote, so "t/a/0" becomes "b/a/0" for the name b. The
    // page name "t_0.png" has no slash and stays, which is how the four atlases come to share one
    // file. The search resumes behind the quote, so it can't find the same place twice.
    for (size_t at = s.find("\"t/"); at != std::string::npos; at = s.find("\"t/", at + 1)) s.replace(at + 1, 1, name);
    return s;
  };
  for (const char* name : {"a", "b", "c", "d"}) Write(name, renamed(name));
  std::ofstream(root / "assets/atlas/bad_0.png") << "not a png";
  Write("bad", Replace(renamed("bad"), "t_0.png", "bad_0.png"));
  std::vector<std::string> errors;
  // One bad atlas doesn't stop the others: four load, and the fifth becomes the single error.
  EXPECT_EQ(SpriteLibrary::LoadAll(errors), 4);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("bad.json"));
  EXPECT_THAT(errors[0], HasSubstr("pages[0]"));
  for (const char* f : {"a/a/0", "b/a/1", "c/a/0", "d/a/1"}) {
    const SpriteFrame* frame = SpriteLibrary::Find(f);
    ASSERT_NE(frame, nullptr) << f;
    EXPECT_EQ(frame->sizePx, Vec2(4, 4)) << f;
  }
}

// Pages left on disk: the frames are the same as with the pixels loaded, the page knows its size
// and file and holds no pixels; a page file that is no PNG is still refused at load.
TEST_F(SpriteAtlasTest, PagesOnDiskGiveTheSameFramesAndNoPixels) {
  Write("t", kGoodAtlas);
  std::string error;
  ASSERT_TRUE(SpriteLibrary::LoadAtlas("t", error)) << error;
  // A copy, because Clear drops the library's frames. Its page pointer isn't used after that; only
  // the plain values are compared.
  const SpriteFrame loaded = *SpriteLibrary::Find("t/a/1");
  SpriteLibrary::Clear();
  SpriteLibrary::SetPagesOnDisk(true);
  ASSERT_TRUE(SpriteLibrary::LoadAtlas("t", error)) << error;
  const SpriteFrame* f = SpriteLibrary::Find("t/a/1");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->uv.x, loaded.uv.x);
  EXPECT_EQ(f->uv.width, loaded.uv.width);
  EXPECT_EQ(f->uv.height, loaded.uv.height);
  EXPECT_EQ(f->sizePx, loaded.sizePx);
  EXPECT_EQ(f->pivotPx, loaded.pivotPx);
  ASSERT_NE(f->page, nullptr);
  EXPECT_TRUE(f->page->OnDisk());
  EXPECT_TRUE(f->page->rgba.empty());
  EXPECT_EQ(f->page->width, 8);
  EXPECT_EQ(f->page->height, 4);
  EXPECT_EQ(fs::path(f->page->file).filename(), "t_0.png");
  // Outside the page: still checked against the size read from the header.
  Write("wide", Replace(Replace(kGoodAtlas, "\"x\": 4,", "\"x\": 5,"), "\"t/", "\"w/"));
  EXPECT_FALSE(SpriteLibrary::LoadAtlas("wide", error));
  EXPECT_THAT(error, HasSubstr("outside its 8x4 page"));
}

TEST_F(SpriteAtlasTest, PngSizeFromTheHeaderOrAReason) {
  const std::string good = (root / "assets/atlas/t_0.png").string();
  std::string bytes;
  {
    // The block closes the file before the cases run, and binary mode keeps the bytes as they are.
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    const char* name;
    std::string content;  // empty: no file at all
    // The size sits in the first 24 bytes of a PNG: 8 of signature, 8 of chunk length and type,
    // then 4 each for width and height. Hence 24 bytes are enough without any pixel data, while 20
    // end before the height.
    bool ok;
  } const cases[] = {
      {"whole.png", bytes, true},
      {"header_only.png", bytes.substr(0, 24), true},
      {"cut.png", bytes.substr(0, 20), false},
      {"text.png", "not a png, just words here", false},
      {"absent.png", "", false},
  };
  for (const Case& c : cases) {
    const std::string path = (root / c.name).string();
    if (!c.content.empty()) std::ofstream(path, std::ios::binary) << c.content;
    // Neither value is a possible size, so a pass means the call filled them in.
    int w = -1, h = -1;
    std::string error;
    EXPECT_EQ(ReadPngSize(path, w, h, error), c.ok) << c.name << ": " << error;
    if (c.ok) {
      EXPECT_EQ(w, 8) << c.name;
      EXPECT_EQ(h, 4) << c.name;
    } else {
      EXPECT_THAT(error, HasSubstr(c.name));
    }
  }
  // A page whose file is no PNG fails the atlas that names it, with its field.
  SpriteLibrary::SetPagesOnDisk(true);
  std::ofstream(root / "assets/atlas/bad_0.png") << "not a png";
  Write("bad", Replace(Replace(kGoodAtlas, "t_0.png", "bad_0.png"), "\"t/", "\"b/"));
  std::string error;
  EXPECT_FALSE(SpriteLibrary::LoadAtlas("bad", error));
  EXPECT_THAT(error, HasSubstr("pages[0]"));
}

}  // namespace
}  // namespace vt
