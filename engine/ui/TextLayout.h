#pragma once
// Places the glyphs of a rich text inside a box: alignment, wrapping (between words, and between
// any two CJK characters, keeping closing punctuation off the start of a line), explicit
// newlines, line spacing and best fit. Coordinates are the box's own units, y up.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RichText.h"

namespace vt {

class Font;
struct GlyphInfo;

enum class TextAnchor : uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct TextSettings {
  float fontSize = 32;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;          // false: lines run past the box's width
  float lineSpacing = 1;     // multiplies the font's line advance
  bool bestFit = false;      // shrink from fontSize towards minSize until the text fits the box
  float minSize = 10;
  bool operator==(const TextSettings&) const = default;
};

struct PlacedGlyph {
  Rect rect;                 // where the bitmap goes
  const GlyphInfo* glyph = nullptr;
  uint32_t run = 0;          // index into the runs laid out (their colour)
};

struct TextLine {
  uint32_t firstGlyph = 0, glyphCount = 0;  // into TextLayout::glyphs (drawn glyphs only)
  float width = 0;                          // advance width without trailing spaces
  float baseline = 0;                       // y of the baseline
  float left = 0;                           // x where the line starts
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;  // glyphs with a bitmap, in reading order
  std::vector<TextLine> lines;
  Vec2 size;                        // width of the widest line, height of the block of lines
  float fontSize = 0;               // the size used (smaller than asked when best fit shrank it)
  bool fits = true;                 // the block fits inside the box
};

// Lays `runs` out inside `box`.
TextLayout LayoutText(Font& font, const std::vector<TextRun>& runs, const TextSettings& settings, Rect box);

// Size of the text laid out without a width limit (explicit newlines still break).
Vec2 MeasureText(Font& font, std::string_view utf8, float fontSize, float lineSpacing = 1);

// Line-break rules, exposed for tests: may a line end between `before` and `after`?
bool CanBreakBetween(char32_t before, char32_t after);
bool IsCjk(char32_t cp);

}  // namespace vt
