#pragma once
// UTF-8 to code points. Malformed input never stops decoding: each maximal ill-formed piece
// (stray continuation, truncated sequence, overlong form, surrogate, value past U+10FFFF)
// becomes one U+FFFD and decoding resumes at the next byte that can start a character.
#include <string>
#include <string_view>

namespace vt {

constexpr char32_t kReplacementChar = 0xFFFD;

std::u32string DecodeUtf8(std::string_view utf8);
// Decodes the character at `pos` and moves `pos` past it (at least one byte).
char32_t DecodeUtf8At(std::string_view utf8, size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace vt
