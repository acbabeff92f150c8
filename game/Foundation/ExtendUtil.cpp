/*
 * Implements the longer helpers: rectangle overlap, text colouring, clip length lookup and number
 * text.
 */
#include "game/Foundation/ExtendUtil.h"

#include <fmt/format.h>

#include <algorithm>

bool ExtendUtil::OverlapsAndGetOverLayArea(const vt::Rect& _a, const vt::Rect& _b, vt::Rect& _overlapsArea) {
  float xMin = std::max(_a.xMin(), _b.xMin());
  float xMax = std::min(_a.xMax(), _b.xMax());
  // The strict test rejects touching edges: spans 0..4 and 4..6 give 4 < 4, no overlap, while 0..4
  // and 2..6 give a width of 2.
  if (xMin < xMax) {
    float yMin = std::max(_a.yMin(), _b.yMin());
    float yMax = std::min(_a.yMax(), _b.yMax());
    if (yMin < yMax) {
      _overlapsArea = vt::Rect(xMin, yMin, xMax - xMin, yMax - yMin);
      return true;
    }
  }
  _overlapsArea = vt::Rect(0, 0, 0, 0);
  return false;
}

std::string ExtendUtil::SetColor(const std::string& str, E_TextColor color) {
  // Stays empty for a value outside the enum, which the int overload can pass; the end tag is
  // still added.
  const char* tag = "";
  switch (color) {
    case E_TextColor::Red: tag = ColorRed; break;
    case E_TextColor::Green: tag = ColorGreen; break;
    case E_TextColor::Blue: tag = ColorBlue; break;
    case E_TextColor::Yellow: tag = ColorYellow; break;
  }
  return std::string(tag) + str + ColorEnd;
}

float ExtendUtil::GetAnmLength(const vt::Animator* anim, const std::string& name) {
  if (!anim || !anim->controller()) return 0;
  for (const auto& clip : anim->controller()->Clips())
    if (clip && clip->name() == name) return clip->length();
  return 0;
}

void ExtendUtil::SetText(vt::Text* _txt, float _content) { SetText(_txt, fmt::format("{}", _content)); }
