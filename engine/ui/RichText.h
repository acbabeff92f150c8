#pragma once
// Colour tags in user-facing strings: "<color=#RRGGBB>" or "<color=#RRGGBBAA>" … "</color>",
// nestable. A tag sets the red, green and blue of its span; its alpha (FF when omitted) is
// multiplied by the base colour's, so fading a text fades its coloured spans too.
// Anything that is not a well-formed, matched tag is kept as visible text.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace vt {

struct TextRun {
  std::string text;  // UTF-8, tags removed
  Color color;
  bool operator==(const TextRun&) const = default;
};

// Splits `utf8` into runs of one colour each (adjacent runs of equal colour are merged, empty
// runs dropped). Pure: same input, same runs.
std::vector<TextRun> ParseRichText(std::string_view utf8, Color baseColor);

// The text without its well-formed tags, as it is shown.
std::string StripRichText(std::string_view utf8);

}  // namespace vt
