// Colour tags and UTF-8 decoding: what is shown for well-formed and broken input.
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"
#include "engine/ui/Utf8.h"

namespace vt {
namespace {

// The channels all differ, so a swapped pair would show, and alpha is below 1 so that multiplying
// by it is visible in the results.
constexpr Color kBase{0.2f, 0.4f, 0.6f, 0.5f};

// Tag colour over the base: tag rgb, tag alpha (FF when omitted) times base alpha.
constexpr Color Tag(unsigned rgb, float alpha = 1) {
  // Takes the bytes from high to low. 0x900021 gives red 144 / 255, green 0 and blue 33 / 255,
  // with alpha 1 * 0.5. A tag alpha of 128 / 255 ends up near 0.251.
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha * kBase.a};
}

// The runs are listed in reading order, with the text as shown after tags are removed. An empty
// list means that nothing is drawn.
struct RichCase {
  const char* name;
  const char* input;
  std::vector<TextRun> runs;
};

class ParseRichTextTable : public ::testing::TestWithParam<RichCase> {};

TEST_P(ParseRichTextTable, GivesRuns) {
  const RichCase& c = GetParam();
  const std::vector<TextRun> runs = ParseRichText(c.input, kBase);
  // Stops the test on a count mismatch, because the loop indexes both vectors with the same i.
  ASSERT_EQ(runs.size(), c.runs.size()) << c.input;
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].text, c.runs[i].text) << c.input << " run " << i;
    EXPECT_NEAR(runs[i].color.r, c.runs[i].color.r, 1e-4f) << c.input << " run " << i;
    EXPECT_NEAR(runs[i].color.g, c.runs[i].color.g, 1e-4f) << c.input << " run " << i;
    EXPECT_NEAR(runs[i].color.b, c.runs[i].color.b, 1e-4f) << c.input << " run " << i;
    EXPECT_NEAR(runs[i].color.a, c.runs[i].color.a, 1e-4f) << c.input << " run " << i;
  }
}

// A tag counts only when it has six or eight hex digits, a closing bracket and a matching close;
// otherwise its characters stay in the text. A close pairs with the nearest open tag, so in
// outer_unclosed_inner_closed the green pair works while the red tag is shown literally. Inner
// colours replace outer ones and do not blend. Neighbouring runs of equal colour join, which is
// why an empty span between x and y leaves the single run "xy".
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseRichTextTable,
    ::testing::Values(
        RichCase{"plain", "保存成功", {{"保存成功", kBase}}},
        RichCase{"level_start", "关卡 1 开始！ <color=#900021>击杀 +100</color>",
                 {{"关卡 1 开始！ ", kBase}, {"击杀 +100", Tag(0x900021)}}},
        RichCase{"whole_string", "<color=#828282>观看恰饭视频</color>", {{"观看恰饭视频", Tag(0x828282)}}},
        RichCase{"with_alpha", "<color=#FBD26A80>让他恰！</color>", {{"让他恰！", Tag(0xFBD26A, 128 / 255.0f)}}},
        RichCase{"lower_case_hex", "<color=#fbd26a>x</color>", {{"x", Tag(0xFBD26A)}}},
        RichCase{"nested", "a<color=#ff0000>b<color=#00ff00>c</color>d</color>e",
                 {{"a", kBase}, {"b", Tag(0xff0000)}, {"c", Tag(0x00ff00)}, {"d", Tag(0xff0000)}, {"e", kBase}}},
        RichCase{"adjacent_same_colour_merges", "<color=#ff0000>a</color><color=#ff0000>b</color>",
                 {{"ab", Tag(0xff0000)}}},
        RichCase{"empty_span_dropped", "x<color=#ff0000></color>y", {{"xy", kBase}}},
        RichCase{"bad_hex_digits", "<color=#zz>hi</color>", {{"<color=#zz>hi</color>", kBase}}},
        RichCase{"wrong_digit_count", "<color=#12345>hi</color>", {{"<color=#12345>hi</color>", kBase}}},
        RichCase{"unclosed", "<color=#ff0000>hi", {{"<color=#ff0000>hi", kBase}}},
        RichCase{"stray_close", "hi</color>!", {{"hi</color>!", kBase}}},
        RichCase{"no_closing_bracket", "<color=#ff0000 hi", {{"<color=#ff0000 hi", kBase}}},
        RichCase{"cut_off_tag", "<color=", {{"<color=", kBase}}},
        RichCase{"lone_bracket", "a < b > c", {{"a < b > c", kBase}}},
        RichCase{"outer_unclosed_inner_closed", "<color=#ff0000>a<color=#00ff00>b</color>",
                 {{"<color=#ff0000>a", kBase}, {"b", Tag(0x00ff00)}}},
        RichCase{"extra_close_after_pair", "<color=#ff0000>a</color></color>",
                 {{"a", Tag(0xff0000)}, {"</color>", kBase}}},
        RichCase{"empty", "", {}}),
    [](const ::testing::TestParamInfo<RichCase>& tp) { return std::string(tp.param.name); });

TEST(ParseRichText, SurvivesEveryPrefixOfTaggedText) {
  // Cutting a tagged string anywhere (even inside a tag or a character) never loses text.
  const std::string s = "关卡<color=#900021>击杀<color=#FBD26AFF>+100</color></color>!";
  // n counts bytes, not characters, so many cuts fall inside a three-byte ideograph. The upper
  // bound is inclusive so that the empty and the complete string are both tried.
  for (size_t n = 0; n <= s.size(); ++n) {
    std::string shown;
    for (const TextRun& r : ParseRichText(s.substr(0, n), kBase)) shown += r.text;
    // Recognised tags are left out of the runs, so the shown text may be shorter than the prefix
    // but must not be longer.
    EXPECT_LE(shown.size(), n);
    if (n == s.size()) {
      EXPECT_EQ(shown, "关卡击杀+100!");
    }
  }
}

TEST(StripRichText, RemovesOnlyWellFormedTags) {
  EXPECT_EQ(StripRichText("<color=#828282>残忍拒绝</color>"), "残忍拒绝");
  // Stripping follows the same rule as parsing: text that merely looks like a tag is kept,
  // character for character.
  EXPECT_EQ(StripRichText("<color=#zz>x"), "<color=#zz>x");
}

struct Utf8Case {
  const char* name;
  // Some literals in the table are split, as in "a\x80" "b", because a hex escape takes in every
  // hex digit that follows and would otherwise swallow the b.
  std::string bytes;
  std::u32string expected;
};

class DecodeUtf8Table : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(DecodeUtf8Table, Decodes) { EXPECT_EQ(DecodeUtf8(GetParam().bytes), GetParam().expected); }

// Short name that keeps the expected strings in the table readable.
constexpr char32_t R = kReplacementChar;

// A valid start that breaks off gives one replacement: E5 87 becomes a single R. A byte that
// cannot continue its lead ends the sequence at once, so in ED A0 80 each byte is replaced
// separately, giving three. Decoding resumes at the byte that broke the sequence, which is how E5
// E5 87 BB gives one R and then a whole ideograph.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeUtf8Table,
    ::testing::Values(
        Utf8Case{"ascii", "Hi!", U"Hi!"},
        Utf8Case{"cjk", "击杀", U"击杀"},
        Utf8Case{"four_byte", "\xF0\x9F\x98\x80", U"\U0001F600"},
        Utf8Case{"stray_continuation", "a\x80" "b", {U'a', R, U'b'}},
        Utf8Case{"truncated_at_end", "a\xE5\x87", {U'a', R}},
        Utf8Case{"truncated_before_ascii", "\xE5\x87" "b", {R, U'b'}},
        Utf8Case{"overlong_slash", "\xC0\xAF", {R, R}},
        Utf8Case{"overlong_three_byte", "\xE0\x80\xAF", {R, R, R}},
        Utf8Case{"surrogate", "\xED\xA0\x80", {R, R, R}},
        Utf8Case{"past_max", "\xF4\x90\x80\x80", {R, R, R, R}},
        Utf8Case{"invalid_byte", "\xFF" "a", {R, U'a'}},
        Utf8Case{"lead_then_lead", "\xE5\xE5\x87\xBB", {R, U'击'}}),
    [](const ::testing::TestParamInfo<Utf8Case>& tp) { return std::string(tp.param.name); });

TEST(Utf8, EncodeRoundTripsAndReplacesInvalid) {
  std::string s;
  // The three code points take one, three and four bytes in UTF-8.
  for (char32_t cp : std::u32string(U"a击\U0001F600")) AppendUtf8(s, cp);
  EXPECT_EQ(DecodeUtf8(s), U"a击\U0001F600");
  std::string bad;
  // 0xD800 is a surrogate and has no valid UTF-8 form. The encoder writes the replacement
  // character in its place, so the output still decodes cleanly to one character.
  AppendUtf8(bad, 0xD800);
  EXPECT_EQ(DecodeUtf8(bad), std::u32string(1, R));
}

}  // namespace
}  // namespace vt
