/*
 * Parses pitches, chord symbols and melody lines into numbers, throwing std::invalid_argument
 * through one helper at the first bad token. Chords and melodies are first cut at spaces, and a
 * melody then keeps a running position in eighths that is checked at each bar line.
 */
#include "tools/sfx/Score.h"

#include <stdexcept>
#include <string>

namespace vt::sfx {

namespace {

constexpr int kEighthsPerBar = 8;

// Runs of spaces yield no empty tokens, so callers may read tok[0] unchecked. The views point into
// the caller's text.
std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

int PitchClass(char letter) {
  switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: return -1;
  }
}

[[noreturn]] void Bad(std::string_view what, std::string_view token) {
  throw std::invalid_argument(std::string(what) + " '" + std::string(token) + "'");
}

}  // namespace

int ParsePitch(std::string_view name) {
  if (name.size() < 2 || PitchClass(name[0]) < 0) Bad("bad pitch", name);
  int pc = PitchClass(name[0]);
  size_t i = 1;
  if (name[i] == '#') ++pc, ++i;
  else if (name[i] == 'b') --pc, ++i;
  // Exactly one octave digit must remain; the length test comes first so that "C#" fails before
  // name[i] is read.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') Bad("bad pitch", name);
  // C4 gives 12 * 5 + 0 = 60. The accidental is not wrapped, so Cb4 gives 59, the same as B3.
  return 12 * (name[i] - '0' + 1) + pc;
}

std::vector<ScoreChord> ParseChords(std::string_view text) {
  std::vector<ScoreChord> out;
  for (std::string_view tok : Split(text)) {
    if (PitchClass(tok[0]) < 0) Bad("bad chord", tok);
    int pc = PitchClass(tok[0]);
    size_t i = 1;
    if (i < tok.size() && tok[i] == 'b') --pc, ++i;
    else if (i < tok.size() && tok[i] == '#') ++pc, ++i;
    bool minor = i < tok.size() && tok[i] == 'm';
    if (minor) ++i;
    if (i != tok.size()) Bad("bad chord", tok);
    // Wraps accidentals that leave the octave: Cb is -1 and becomes 11, B# is 12 and becomes 0.
    out.push_back({(pc + 12) % 12, minor});
  }
  return out;
}

std::vector<ScoreNote> ParseLine(std::string_view text, int firstBar) {
  std::vector<ScoreNote> out;
  int pos = firstBar * kEighthsPerBar, barStart = pos;
  // Checks the bar just ended and starts the next one there, so an error surfaces at the bar that
  // caused it.
  auto closeBar = [&](std::string_view where) {
    if (pos - barStart != kEighthsPerBar) Bad("bar does not add up to eight eighths before", where);
    barStart = pos;
  };
  for (std::string_view tok : Split(text)) {
    if (tok == "|") {
      closeBar(tok);
      continue;
    }
    size_t colon = tok.find(':');
    if (colon == std::string_view::npos || colon + 1 >= tok.size()) Bad("bad note", tok);
    int len = 0;
    for (char c : tok.substr(colon + 1)) {
      if (c < '0' || c > '9') Bad("bad length", tok);
      len = len * 10 + (c - '0');
    }
    if (len <= 0) Bad("bad length", tok);
    std::string_view name = tok.substr(0, colon);
    // A rest adds no note but still moves the position on below.
    if (name != "r") out.push_back({ParsePitch(name), pos, len});
    pos += len;
  }
  // The last bar has no bar line after it, so it is checked here; a trailing "|" or empty text
  // leaves a bar of zero eighths and throws.
  closeBar("the end");
  return out;
}

}  // namespace vt::sfx
