// Glyph atlas and text layout against the real CJK font.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace vt::uitest {
namespace {

// Goes through the rich text parser, so a colour tag in the string would be interpreted. Without
// tags the result is one white run.
std::vector<TextRun> Plain(const char* s) { return ParseRichText(s, Color::White()); }

// Fields not set here, bestFit among them, keep the defaults of TextSettings; tests that need
// others change the returned copy.
TextSettings Settings(float size, TextAnchor a, bool wrap = true) {
  TextSettings s;
  s.fontSize = size;
  s.alignment = a;
  s.wrap = wrap;
  return s;
}

TEST(GlyphAtlas, SameGlyphTwiceAddsNothing) {
  VT_REQUIRE_FONT();
  Font& font = *TestFont();
  const int bucket = font.BucketFor(33);
  const GlyphInfo& first = font.Glyph(U'龘', bucket);
  // The page number is used as an index into pages() below, so a negative one has to stop the test
  // here.
  ASSERT_GE(first.page, 0);
  // Counts and versions are compared with values taken just before, so glyphs already in the atlas
  // do not matter.
  const size_t glyphs = font.glyphCount();
  const uint32_t version = font.pages()[first.page]->version;
  const GlyphInfo& again = font.Glyph(U'龘', bucket);
  // The same address, not just equal values, shows that the second lookup returned the stored
  // entry. An unchanged version means no page was touched, so there is nothing to upload again.
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(font.glyphCount(), glyphs);
  EXPECT_EQ(font.pages()[first.page]->version, version);

  // A new glyph is a change the renderer must see.
  const GlyphInfo& other = font.Glyph(U'鬱', bucket);
  EXPECT_EQ(font.glyphCount(), glyphs + 1);
  EXPECT_GT(font.pages()[other.page]->version, version);
}

TEST(GlyphAtlas, CoverageIsAlphaOnWhiteAndSizesShareBuckets) {
  VT_REQUIRE_FONT();
  Font& font = *TestFont();
  // Nearby sizes share one set of bitmaps and are scaled when laid out, which keeps the atlas from
  // filling with near-identical glyphs.
  EXPECT_EQ(font.BucketFor(30), font.BucketFor(31));
  EXPECT_LT(font.BucketFor(20), font.BucketFor(60));
  const GlyphInfo& g = font.Glyph(U'W', font.BucketFor(48));
  ASSERT_GE(g.page, 0);
  const Image& page = *font.pages()[g.page];
  int covered = 0;
  for (int y = g.y; y < g.y + g.height; ++y)
    for (int x = g.x; x < g.x + g.width; ++x) {
      // Pixels are stored row by row with four bytes each, so the offset is (y * page width + x) *
      // 4. The cast keeps the product in size_t.
      const uint8_t* p = &page.rgba[(static_cast<size_t>(y) * page.width + x) * 4];
      EXPECT_EQ(p[0], 255);
      covered += p[3] > 0;
    }
  // Asks for more than an eighth of the box to be inked, enough to rule out a blank or nearly
  // blank bitmap without depending on the exact shape.
  EXPECT_GT(covered, g.width * g.height / 8);
  // The bitmap sits on the baseline and inside its advance.
  EXPECT_GT(g.bearingY, 0);
  // The extra pixel leaves room for rounding the bitmap out to whole pixels.
  EXPECT_LE(g.bearingY, font.Metrics(g.bucket).ascent + 1);
  EXPECT_GT(g.advance, 0);
}

TEST(GlyphAtlas, FullPagesGrowThenAddPagesWithoutMovingGlyphs) {
  VT_REQUIRE_FONT();
  std::string err;
  // Opens a font of its own, so the atlas starts empty and at its initial page size whatever other
  // tests have drawn.
  auto font = Font::Open(kFontPath, 0, &err);
  ASSERT_TRUE(font) << err;
  const int bucket = font->BucketFor(128);
  // This reference is read again after 300 more glyphs have been added, so stored entries must
  // keep their address as the atlas grows.
  const GlyphInfo& first = font->Glyph(0x4E00, bucket);
  ASSERT_EQ(first.page, 0);
  const int firstX = first.x, firstY = first.y;
  std::vector<uint8_t> firstPixels;
  // Copies the glyph's alpha bytes. Page and width are looked up on each call because growing a
  // page changes its row length, and so the offset of every pixel below the first row.
  const auto pixelsOf = [&](const GlyphInfo& g) {
    const Image& p = *font->pages()[g.page];
    std::vector<uint8_t> out;
    for (int y = g.y; y < g.y + g.height; ++y)
      for (int x = g.x; x < g.x + g.width; ++x) out.push_back(p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + 3]);
    return out;
  };
  firstPixels = pixelsOf(first);
  EXPECT_EQ(font->pages()[0]->width, Font::kInitialPageSize);
  // ~130 px glyphs: a 2048 page holds about 15 x 15, so 300 of them need a second page.
  for (char32_t cp = 0x4E01; cp < 0x4E01 + 300; ++cp) font->Glyph(cp, bucket);
  EXPECT_EQ(font->pages()[0]->width, Font::kMaxPageSize);
  EXPECT_GE(font->pages().size(), 2u);
  // Laid-out text holds on to atlas positions, so growth must leave both the coordinates and the
  // pixels of earlier glyphs as they were.
  EXPECT_EQ(first.x, firstX);
  EXPECT_EQ(first.y, firstY);
  EXPECT_EQ(pixelsOf(first), firstPixels);
}

TEST(TextLayout, AlignmentPlacesTheBlockInTheBox) {
  VT_REQUIRE_FONT();
  const Rect box{100, 200, 600, 300};
  // column and row index expectLeft and expectTop: 0 is left or top, 1 is the middle, 2 is right
  // or bottom.
  struct Case { TextAnchor anchor; int column, row; };
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, 0}, {TextAnchor::UpperCenter, 1, 0}, {TextAnchor::UpperRight, 2, 0},
      {TextAnchor::MiddleLeft, 0, 1}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
      {TextAnchor::LowerLeft, 0, 2}, {TextAnchor::LowerCenter, 1, 2}, {TextAnchor::LowerRight, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    const TextLayout l = LayoutText(*TestFont(), Plain("暂停 Menu"), Settings(40, c.anchor), box);
    ASSERT_EQ(l.lines.size(), 1u);
    const TextLine& line = l.lines[0];
    const float expectLeft[] = {box.x, box.x + (box.width - line.width) / 2, box.xMax() - line.width};
    EXPECT_NEAR(line.left, expectLeft[c.column], 0.01f);
    // Block top: box top, centred, or block bottom on the box bottom.
    const FontMetrics m = TestFont()->Metrics(TestFont()->BucketFor(40));
    // Metrics are in pixels at the bucket size, so they are scaled by k to reach size 40. Descent
    // is a positive distance below the baseline, hence the minus sign for the block's bottom.
    const float k = 40.0f / TestFont()->BucketFor(40);
    const float blockTop = line.baseline + m.ascent * k;
    const float blockBottom = line.baseline - m.descent * k;
    // y grows upwards and the box spans 200 to 500, so a block of height h has its top at 500, at
    // 350 + h / 2 or at 200 + h.
    const float expectTop[] = {box.yMax(), box.center().y + (blockTop - blockBottom) / 2, box.y + (blockTop - blockBottom)};
    EXPECT_NEAR(blockTop, expectTop[c.row], 0.01f);
    EXPECT_NEAR(l.size.y, blockTop - blockBottom, 0.01f);
    // Glyphs stay on their line, in reading order.
    for (size_t i = 1; i < l.glyphs.size(); ++i) EXPECT_GT(l.glyphs[i].rect.x, l.glyphs[i - 1].rect.x);
  }
}

TEST(TextLayout, WrapsWordsAndCjkWithinTheWidth) {
  VT_REQUIRE_FONT();
  Font& font = *TestFont();
  const float size = 32;
  // The advance is measured at the bucket size and scaled to the font size, as the layout does, so
  // that box widths can be given in ideographs.
  const float cjk = font.Glyph(U'击', font.BucketFor(size)).advance * size / font.BucketFor(size);
  struct Case {
    const char* text;
    float width;
    size_t lines;
  };
  // At 5.5 advances a line holds five ideographs, so 14 of them break as 5 + 5 + 4. The 14.01
  // leaves a little slack, so float rounding cannot push the last one onto a second line.
  const Case cases[] = {
      {"重置后开始游戏即启动新手引导", cjk * 5.5f, 3},  // 14 ideographs, 5 a line
      {"重置后开始游戏即启动新手引导", cjk * 14.01f, 1},
      {"a\nb\n\nc", 1000, 4},  // explicit newlines, an empty line kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TextLayout l = LayoutText(font, Plain(c.text), Settings(size, TextAnchor::UpperLeft), {0, 0, c.width, 800});
    EXPECT_EQ(l.lines.size(), c.lines);
    for (const TextLine& line : l.lines) EXPECT_LE(line.width, c.width + 0.01f);
  }
  // Latin wraps between words only, greedily: each line holds whole words, and the next word
  // would not have fitted on it.
  const std::vector<std::string> words = {"the", "quick", "brown", "fox", "jumps", "over"};
  const float width = 250;
  const TextLayout l = LayoutText(font, Plain("the quick brown fox jumps over"), Settings(size, TextAnchor::UpperLeft),
                                  {0, 0, width, 800});
  ASSERT_GE(l.lines.size(), 2u);
  size_t word = 0;
  for (size_t li = 0; li < l.lines.size(); ++li) {
    std::string lineText;
    size_t glyphs = 0;
    // Spaces have no glyph, so adding up word lengths should land exactly on the line's glyph
    // count. If a line broke inside a word, the sum would pass the count and the check after the
    // loop would fail.
    while (word < words.size() && glyphs < l.lines[li].glyphCount) {
      lineText += (lineText.empty() ? "" : " ") + words[word];
      glyphs += words[word++].size();
    }
    EXPECT_EQ(glyphs, l.lines[li].glyphCount) << "line " << li << " splits a word";
    EXPECT_LE(l.lines[li].width, width + 0.01f);
    // lineText has no space at its end, so this also shows that the space at a break does not
    // count towards the line's width.
    EXPECT_NEAR(l.lines[li].width, MeasureText(font, lineText, size).x, 0.01f);
    if (word < words.size()) {
      EXPECT_GT(MeasureText(font, lineText + " " + words[word], size).x, width);
    }
  }
  // All the words were used up, so no text was lost at the line breaks.
  EXPECT_EQ(word, words.size());

  // Without wrapping the line runs past the box.
  const TextLayout longLine = LayoutText(font, Plain("重置后开始游戏即启动新手引导"),
                                         Settings(size, TextAnchor::UpperLeft, false), {0, 0, cjk * 5.5f, 800});
  EXPECT_EQ(longLine.lines.size(), 1u);
  // Overflow is reported through fits; the text is still laid out in full on its one line.
  EXPECT_FALSE(longLine.fits);
}

TEST(TextLayout, ClosingPunctuationNeverStartsALine) {
  VT_REQUIRE_FONT();
  Font& font = *TestFont();
  const float size = 32;
  const int b = font.BucketFor(size);
  const float cjk = font.Glyph(U'击', b).advance * size / b;
  // "退出游戏？" in four ideographs' width: the question mark takes the last ideograph with it.
  const TextLayout l = LayoutText(font, Plain("退出游戏？"), Settings(size, TextAnchor::UpperLeft), {0, 0, cjk * 4.2f, 500});
  // Four ideographs fit, but the question mark may not begin a line and no break is allowed before
  // it. The break moves back by one character, giving 3 + 2.
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(l.lines[1].glyphCount, 2u);
  EXPECT_TRUE(CanBreakBetween(U'击', U'杀'));
  EXPECT_FALSE(CanBreakBetween(U'戏', U'？'));
  // The arguments are the characters before and after the possible break. Two Latin letters stay
  // together, while a space allows a break after it.
  EXPECT_FALSE(CanBreakBetween(U'a', U'b'));
  EXPECT_TRUE(CanBreakBetween(U' ', U'b'));
}

TEST(TextLayout, BestFitShrinksUntilItFits) {
  VT_REQUIRE_FONT();
  TextSettings s = Settings(80, TextAnchor::MiddleCenter);
  s.bestFit = true;
  s.minSize = 12;
  const Rect box{0, 0, 300, 100};
  const TextLayout fitted = LayoutText(*TestFont(), Plain("获取设备信息仅是为了提供更好的广告服务"), s, box);
  // fontSize acts as the upper limit and minSize as the lower one, so the chosen size has to lie
  // from 12 up to below 80.
  EXPECT_TRUE(fitted.fits);
  EXPECT_LT(fitted.fontSize, 80);
  EXPECT_GE(fitted.fontSize, 12);
  EXPECT_LE(fitted.size.y, box.height + 0.01f);
  // One size up would not have fitted.
  s.bestFit = false;
  // With best fit off the size is taken as given, so this tests the next whole step up and shows
  // that the search did not stop too early.
  s.fontSize = fitted.fontSize + 1;
  EXPECT_FALSE(LayoutText(*TestFont(), Plain("获取设备信息仅是为了提供更好的广告服务"), s, box).fits);
  // A short text keeps its size.
  s.bestFit = true;
  s.fontSize = 40;
  // Best fit only shrinks: two ideographs at 40 leave plenty of room in the 300 x 100 box, yet the
  // size is not raised.
  EXPECT_EQ(LayoutText(*TestFont(), Plain("确定"), s, box).fontSize, 40);
}

TEST(TextLayout, RunsKeepTheirColourIndex) {
  VT_REQUIRE_FONT();
  const std::vector<TextRun> runs = ParseRichText("关卡 1 开始！ <color=#900021>击杀 +100</color>", Color::White());
  // The line is much wider than the 100-unit box, and with wrapping off its glyphs are still all
  // emitted, so the count below covers the whole text.
  const TextLayout l = LayoutText(*TestFont(), runs, Settings(32, TextAnchor::UpperLeft, false), {0, 0, 100, 100});
  ASSERT_EQ(runs.size(), 2u);
  // Drawn glyphs: 关卡1开始！ (6) then 击杀+100 (6); spaces have no bitmap.
  ASSERT_EQ(l.glyphs.size(), 12u);
  // Each glyph names its run by index into the vector passed in, so the runs must keep their order
  // for as long as the layout is used with them.
  for (size_t i = 0; i < l.glyphs.size(); ++i) EXPECT_EQ(l.glyphs[i].run, i < 6 ? 0u : 1u) << i;
}

}  // namespace
}  // namespace vt::uitest
