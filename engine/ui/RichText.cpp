/*
 * Turns a tagged string into coloured runs in two passes. Tokenize cuts the source into text, open
 * and close spans that cover it without gaps, then pairs the tags. ParseRichText walks those
 * tokens with a stack of colours, writing each text span in the colour on top. Pairing comes first
 * because an open tag can only be hidden once its close is known to exist. StripRichText reuses
 * the same parse, so it agrees with it on what counts as a tag.
 */
#include "engine/ui/RichText.h"

namespace vt {
namespace {

enum class TokenKind { Text, Open, Close };

struct Token {
  TokenKind kind;
  size_t begin, end;  // byte span in the source
  Color color;        // Open only: the tag's colour, alpha not yet multiplied
  bool matched = false;
};

// The -1 for a non-digit is also what stops the digit count in MatchOpen.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "<color=#RRGGBB>" or "<color=#RRGGBBAA>" at `pos`; returns the tag length, 0 when it is not one.
size_t MatchOpen(std::string_view s, size_t pos, Color& out) {
  constexpr std::string_view head = "<color=#";
  if (s.substr(pos, head.size()) != head) return 0;
  const size_t digits = pos + head.size();
  size_t n = 0;
  while (digits + n < s.size() && HexValue(s[digits + n]) >= 0) ++n;
  // All consecutive hex digits were counted, so 3 or 7 of them fail here instead of being cut to
  // fit. The size test must precede the index, as the string may end right after the digits.
  if ((n != 6 && n != 8) || digits + n >= s.size() || s[digits + n] != '>') return 0;
  // Alpha stays 1 when only six digits are given. A pair such as "80" becomes 8 * 16 + 0 = 128,
  // and 128 / 255 is about 0.502.
  float channel[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < n / 2; ++i)
    channel[i] = (HexValue(s[digits + 2 * i]) * 16 + HexValue(s[digits + 2 * i + 1])) / 255.0f;
  out = {channel[0], channel[1], channel[2], channel[3]};
  return head.size() + n + 1;
}

size_t MatchClose(std::string_view s, size_t pos) {
  constexpr std::string_view tag = "</color>";
  return s.substr(pos, tag.size()) == tag ? tag.size() : 0;
}

std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> tokens;
  size_t textStart = 0;
  const auto flushText = [&](size_t upTo) {
    if (upTo > textStart) tokens.push_back({TokenKind::Text, textStart, upTo, {}});
  };
  for (size_t pos = 0; pos < s.size();) {
    if (s[pos] == '<') {
      Color c;
      if (size_t len = MatchOpen(s, pos, c)) {
        flushText(pos);
        tokens.push_back({TokenKind::Open, pos, pos + len, c});
        pos += len;
        textStart = pos;
        continue;
      }
      if (size_t len = MatchClose(s, pos)) {
        flushText(pos);
        tokens.push_back({TokenKind::Close, pos, pos + len, {}});
        pos += len;
        textStart = pos;
        continue;
      }
    }
    ++pos;
  }
  flushText(s.size());

  // Pair closes with the nearest open; whatever stays unpaired is shown as written.
  std::vector<size_t> open;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == TokenKind::Open) {
      open.push_back(i);
    } else if (tokens[i].kind == TokenKind::Close && !open.empty()) {
      // With two opens and one close, the inner open is paired and the outer one stays unmatched,
      // so it comes out as text.
      tokens[open.back()].matched = true;
      tokens[i].matched = true;
      open.pop_back();
    }
  }
  return tokens;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view utf8, Color baseColor) {
  std::vector<TextRun> runs;
  std::vector<Color> stack{baseColor};
  const auto append = [&](std::string_view piece) {
    if (piece.empty()) return;
    if (!runs.empty() && runs.back().color == stack.back()) runs.back().text.append(piece);
    else runs.push_back({std::string(piece), stack.back()});
  };
  for (const Token& t : Tokenize(utf8)) {
    const std::string_view span = utf8.substr(t.begin, t.end - t.begin);
    if (t.kind == TokenKind::Text || !t.matched) {
      append(span);
    } else if (t.kind == TokenKind::Open) {
      // Alpha is multiplied by the base colour's, not by that of the enclosing tag, so nested tags
      // do not compound: 0.5 inside 0.5 over an opaque base stays 0.5.
      stack.push_back({t.color.r, t.color.g, t.color.b, t.color.a * baseColor.a});
    } else {
      // A matched close has its open earlier in the list, already pushed, so the base colour at
      // the bottom is never popped.
      stack.pop_back();
    }
  }
  return runs;
}

std::string StripRichText(std::string_view utf8) {
  std::string out;
  for (const TextRun& r : ParseRichText(utf8, Color::White())) out += r.text;
  return out;
}

}  // namespace vt
