/*
 * Turns coloured runs into positioned glyphs. LayoutText decodes the runs to characters that
 * remember their run, then has LayoutAt do a full layout at one size: look up glyphs, break lines,
 * align the block, place each glyph. With best fit it repeats LayoutAt at other sizes and keeps
 * the largest that fits. Measuring goes through the same path, so measured and drawn sizes follow
 * the same rules.
 */
#include "engine/ui/TextLayout.h"

#include <cmath>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace vt {
namespace {

// Slack for rounding in summed advances, so a line exactly as wide as the box neither wraps nor
// counts as too wide.
constexpr float kEpsilon = 0.01f;

struct Item {
  char32_t cp;
  uint32_t run;
};

// The glyph is null only for a newline. Line ranges leave newlines out, so the placing loop can
// dereference it without a check.
struct Shaped {
  char32_t cp;
  uint32_t run;
  const GlyphInfo* glyph;
  float advance;
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Characters a line may not start with / end with.
bool NoLineStart(char32_t c) {
  static constexpr std::u32string_view set = U",.!?;:)]}%，。！？、；：）》」』】〉〕〗…—～·ー々ゝゞヽヾぁぃぅぇぉっゃゅょァィゥェォッャュョ．］｝";
  return set.find(c) != std::u32string_view::npos;
}
bool NoLineEnd(char32_t c) {
  static constexpr std::u32string_view set = U"([{（《「『【〈〔〖［｛";
  return set.find(c) != std::u32string_view::npos;
}

// Carriage returns are dropped, so "\r\n" counts as one line break.
std::vector<Item> Decode(const std::vector<TextRun>& runs) {
  std::vector<Item> items;
  for (uint32_t r = 0; r < runs.size(); ++r)
    for (char32_t cp : DecodeUtf8(runs[r].text))
      if (cp != U'\r') items.push_back({cp, r});
  return items;
}

TextLayout LayoutAt(Font& font, const std::vector<Item>& items, float size, const TextSettings& s, Rect box) {
  TextLayout out;
  out.fontSize = size;
  const int bucket = font.BucketFor(size);
  // Glyphs come at the bucket's size and are scaled to the one wanted: size 30 from a bucket of 32
  // gives 0.9375. Every metric and advance must go through this factor.
  const float scale = size / static_cast<float>(bucket);
  const FontMetrics m = font.Metrics(bucket);
  const float ascent = m.ascent * scale, descent = m.descent * scale;
  const float lineAdvance = m.lineSkip * scale * s.lineSpacing;
  const float spaceAdvance = font.Glyph(U' ', bucket).advance * scale;

  std::vector<Shaped> shaped;
  shaped.reserve(items.size());
  for (const Item& it : items) {
    if (it.cp == U'\n') {
      shaped.push_back({it.cp, it.run, nullptr, 0});
      continue;
    }
    const GlyphInfo& g = font.Glyph(it.cp, bucket);
    // A tab is a fixed four spaces wide, not a jump to a tab stop.
    const float adv = it.cp == U'\t' ? spaceAdvance * 4 : g.advance * scale;
    shaped.push_back({it.cp, it.run, &g, adv});
  }

  // Break into lines: [begin, end) ranges of `shaped`, newlines excluded.
  struct Range { size_t begin, end; };
  std::vector<Range> ranges;
  const float maxWidth = box.width;
  size_t pos = 0;
  const size_t n = shaped.size();
  while (true) {
    size_t paraEnd = pos;
    while (paraEnd < n && shaped[paraEnd].cp != U'\n') ++paraEnd;
    size_t start = pos;
    bool first = true;
    // The first pass runs even for an empty paragraph, so blank lines, a trailing newline and an
    // empty text each still produce a line.
    while (first || start < paraEnd) {
      first = false;
      float width = 0;
      size_t breakAt = 0;  // 0: no opportunity yet on this line (a line never breaks at its start)
      size_t end = paraEnd;
      for (size_t i = start; i < paraEnd; ++i) {
        if (i > start && CanBreakBetween(shaped[i - 1].cp, shaped[i].cp)) breakAt = i;
        // Spaces may hang past the edge; only a visible character forces the break.
        if (s.wrap && !IsSpace(shaped[i].cp) && i > start && width + shaped[i].advance > maxWidth + kEpsilon) {
          // A word wider than the box has no break point and is cut before the character that
          // overflows. Requiring i > start above puts at least one character on each line, so the
          // loop always advances.
          end = breakAt > start ? breakAt : i;
          break;
        }
        width += shaped[i].advance;
      }
      ranges.push_back({start, end});
      start = end;
      if (start < paraEnd)  // wrapped: the next line does not begin with the spaces at the break
        while (start < paraEnd && IsSpace(shaped[start].cp)) ++start;
    }
    if (paraEnd >= n) break;
    pos = paraEnd + 1;
  }

  const size_t lineCount = ranges.size();
  const float blockHeight = lineCount ? ascent + descent + static_cast<float>(lineCount - 1) * lineAdvance : 0;
  const int anchor = static_cast<int>(s.alignment);
  // Relies on TextAnchor listing three columns per row: MiddleRight is 5, so column 2 and row 1.
  // Reordering the enum would break this.
  const int column = anchor % 3, row = anchor / 3;
  float top = box.yMax();
  // With y up, a block 40 high centred in a box from 0 to 100 has its top at 70 and its bottom at
  // 30.
  if (row == 1) top = box.y + (box.height + blockHeight) * 0.5f;
  else if (row == 2) top = box.y + blockHeight;

  float widest = 0;
  bool widthFits = true;
  for (size_t li = 0; li < lineCount; ++li) {
    const Range r = ranges[li];
    // Trailing spaces count neither for the width nor for alignment, so right-aligned and centred
    // lines follow their visible text.
    size_t visibleEnd = r.end;
    while (visibleEnd > r.begin && IsSpace(shaped[visibleEnd - 1].cp)) --visibleEnd;
    float width = 0;
    for (size_t i = r.begin; i < visibleEnd; ++i) width += shaped[i].advance;
    widest = std::max(widest, width);
    if (width > maxWidth + kEpsilon) widthFits = false;

    TextLine line;
    line.width = width;
    line.baseline = top - ascent - static_cast<float>(li) * lineAdvance;
    line.left = box.x;
    if (column == 1) line.left = box.x + (box.width - width) * 0.5f;
    else if (column == 2) line.left = box.xMax() - width;
    line.firstGlyph = static_cast<uint32_t>(out.glyphs.size());
    float pen = line.left;
    for (size_t i = r.begin; i < visibleEnd; ++i) {
      const Shaped& sh = shaped[i];
      const GlyphInfo& g = *sh.glyph;
      // A glyph without a page has no bitmap and is not emitted, but the pen still moves on by its
      // advance.
      if (g.page >= 0) {
        const float w = g.width * scale, h = g.height * scale;
        const float x = pen + g.bearingX * scale, yTop = line.baseline + g.bearingY * scale;
        out.glyphs.push_back({{x, yTop - h, w, h}, &g, sh.run});
      }
      pen += sh.advance;
    }
    line.glyphCount = static_cast<uint32_t>(out.glyphs.size()) - line.firstGlyph;
    out.lines.push_back(line);
  }
  out.size = {widest, blockHeight};
  out.fits = widthFits && blockHeight <= box.height + kEpsilon;
  return out;
}

}  // namespace

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// The prohibitions come first and override the permissions below: a full stop never starts a line,
// even after a space or a CJK character. Otherwise a break may follow a space, hyphen or slash, or
// touch a CJK character on either side.
bool CanBreakBetween(char32_t before, char32_t after) {
  if (NoLineStart(after) || NoLineEnd(before)) return false;
  if (IsSpace(after)) return false;  // break after the spaces, not before them
  if (IsSpace(before)) return true;
  if (before == U'-' || before == U'/') return true;
  return IsCjk(before) || IsCjk(after);
}

TextLayout LayoutText(Font& font, const std::vector<TextRun>& runs, const TextSettings& settings, Rect box) {
  const std::vector<Item> items = Decode(runs);
  const float size = std::max(settings.fontSize, 1.0f);
  TextLayout layout = LayoutAt(font, items, size, settings, box);
  if (!settings.bestFit || layout.fits) return layout;

  // Largest whole size that fits, down to the minimum.
  const float minSize = std::clamp(settings.minSize, 1.0f, size);
  // The full size has already failed, so the search stops below it: 32 with a minimum of 10 tries
  // whole sizes 10 to 31, starting at 20. Halving assumes that if a size fits, smaller ones do
  // too.
  int lo = static_cast<int>(std::ceil(minSize)), hi = static_cast<int>(std::ceil(size)) - 1;
  // The minimum is tried first and may be fractional. If even that overflows, it is returned with
  // fits false.
  TextLayout best = LayoutAt(font, items, minSize, settings, box);
  if (!best.fits) return best;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    TextLayout l = LayoutAt(font, items, static_cast<float>(mid), settings, box);
    if (l.fits) {
      best = std::move(l);
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

Vec2 MeasureText(Font& font, std::string_view utf8, float fontSize, float lineSpacing) {
  TextSettings s;
  s.fontSize = fontSize;
  s.wrap = false;
  s.lineSpacing = lineSpacing;
  // The empty box does not affect the size, since wrapping and best fit are both off. Colours are
  // parsed only to remove the tags.
  return LayoutText(font, ParseRichText(utf8, Color::White()), s, Rect{}).size;
}

}  // namespace vt
