/*
 * Builds platform settings from JSON text and two environment variables, gathering problems as
 * lines in the caller's string. Load and LoadFile fetch the text, Parse matches each key against a
 * table of field readers, and ApplyEnvironment runs last so that its credentials replace those
 * from the file. A reader writes its field only after accepting the value, which is how one bad
 * entry keeps its default without affecting the rest. LogWarnings later splits the gathered string
 * back into lines.
 */
#include "game/Services/PlatformSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

#include "game/Foundation/MyDebug.h"

namespace {
using json = nlohmann::json;

// The newline ends each entry and is what LogWarnings splits on.
void Warn(std::string& warnings, const std::string& line) {
  warnings += line;
  warnings += '\n';
}

bool AlphaNumeric(const std::string& s, size_t length, bool lowerOnly) {
  if (s.size() != length) return false;
  // The character is unsigned because std::isdigit and std::isalpha have undefined behaviour for
  // negative values other than EOF.
  for (unsigned char c : s) {
    const bool ok = std::isdigit(c) || (lowerOnly ? (c >= 'a' && c <= 'z') : std::isalpha(c));
    if (!ok) return false;
  }
  return true;
}

template <class E>
struct Names {
  std::vector<std::pair<const char*, E>> table;
  // The match is exact and case-sensitive. On a miss, out is left alone, which EnumField relies on
  // to keep the default.
  bool Find(const std::string& text, E& out) const {
    for (const auto& [name, value] : table)
      if (text == name) { out = value; return true; }
    return false;
  }
  std::string List() const {
    std::string s;
    // For kAccountQuery this gives ok|error|hang, the text that ends up in the warning.
    for (const auto& [name, value] : table) s += (s.empty() ? "" : "|") + std::string(name);
    return s;
  }
};

using S = PlatformSettings;
const Names<S::AccountQuery> kAccountQuery{{{"ok", S::AccountQuery::Ok}, {"error", S::AccountQuery::Error},
                                            {"hang", S::AccountQuery::Hang}}};
const Names<S::Login> kLogin{{{"success", S::Login::Success}, {"cancel", S::Login::Cancel},
                              {"error", S::Login::Error}, {"hang", S::Login::Hang}}};
const Names<S::AdService> kAdService{{{"ready", S::AdService::Ready}, {"late", S::AdService::Late},
                                      {"never", S::AdService::Never}}};
const Names<S::AdLoad> kAdLoad{{{"loaded", S::AdLoad::Loaded}, {"error", S::AdLoad::Error}, {"hang", S::AdLoad::Hang}}};
const Names<S::AdPlay> kAdPlay{{{"reward", S::AdPlay::Reward},
                                {"rewardThenClose", S::AdPlay::RewardThenClose},
                                {"skip", S::AdPlay::Skip},
                                {"closeBeforeReward", S::AdPlay::CloseBeforeReward},
                                {"error", S::AdPlay::Error},
                                {"rewardUnverified", S::AdPlay::RewardUnverified},
                                {"hang", S::AdPlay::Hang}}};
const Names<S::Review> kReview{{{"ok", S::Review::Ok}, {"unavailable", S::Review::Unavailable}}};

// Reads one field into the settings; false with what was expected when the value is unusable.
using Reader = std::function<bool(const json&, PlatformSettings&, std::string& expected)>;

// The returned reader keeps a reference to names, so the table must outlive it. The tables above
// live at namespace scope; a temporary passed here would leave the reader dangling.
template <class E>
Reader EnumField(const Names<E>& names, E PlatformSettings::*field) {
  return [&names, field](const json& v, PlatformSettings& s, std::string& expected) {
    expected = "one of " + names.List();
    // The type test must come first: get throws on a mismatched type, and Parse calls the readers
    // outside its try block. The other readers check in the same order.
    return v.is_string() && names.Find(v.get<std::string>(), s.*field);
  };
}

Reader BoolField(bool PlatformSettings::*field) {
  return [field](const json& v, PlatformSettings& s, std::string& expected) {
    expected = "true or false";
    if (!v.is_boolean()) return false;
    s.*field = v.get<bool>();
    return true;
  };
}

Reader SecondsField(float PlatformSettings::*field) {
  return [field](const json& v, PlatformSettings& s, std::string& expected) {
    expected = "a number of seconds from 0 to 3600";
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Both ends are allowed, and the negated form also turns away NaN, for which every comparison
    // is false.
    if (!(d >= 0 && d <= 3600)) return false;
    s.*field = static_cast<float>(d);
    return true;
  };
}

Reader TextField(std::string PlatformSettings::*field) {
  return [field](const json& v, PlatformSettings& s, std::string& expected) {
    expected = "a text";
    if (!v.is_string()) return false;
    s.*field = v.get<std::string>();
    return true;
  };
}

Reader SevenDigitField(int64_t PlatformSettings::*field) {
  return [field](const json& v, PlatformSettings& s, std::string& expected) {
    expected = "a 7-digit number";
    // Only integer literals pass, so 1000001.0 is refused although its value would fit.
    if (!v.is_number_integer()) return false;
    const int64_t n = v.get<int64_t>();
    // Accepts 1000000 to 9999999. An unsigned value too large for int64_t converts to a negative
    // number and is refused here as well.
    if (n < 1000000 || n > 9999999) return false;
    s.*field = n;
    return true;
  };
}

Reader SecretField(SecretText PlatformSettings::*field, size_t length) {
  return [field, length](const json& v, PlatformSettings& s, std::string& expected) {
    // This states only the length and kind of characters, because Parse copies it into a warning
    // and the credential itself must not appear there.
    expected = std::to_string(length) + " letters and digits";
    if (!v.is_string() || !AlphaNumeric(v.get<std::string>(), length, false)) return false;
    s.*field = SecretText(v.get<std::string>());
    return true;
  };
}

// A setting can be read from the file only if it has a row here; Parse reports any other key as
// unknown. The table is built once, on first use, and stays in place, so pointers to its readers
// remain valid.
const std::vector<std::pair<const char*, Reader>>& Fields() {
  static const std::vector<std::pair<const char*, Reader>> fields = {
      {"clientId",
       [](const json& v, PlatformSettings& s, std::string& expected) {
         expected = "18 lower-case letters and digits";
         if (!v.is_string() || !AlphaNumeric(v.get<std::string>(), 18, true)) return false;
         s.clientId = v.get<std::string>();
         return true;
       }},
      {"clientToken", SecretField(&S::clientToken, 40)},
      {"mediaKey", SecretField(&S::mediaKey, 64)},
      {"mediaId", SevenDigitField(&S::mediaId)},
      {"rewardSlotId", SevenDigitField(&S::rewardSlotId)},
      {"loggedIn", BoolField(&S::loggedIn)},
      {"accountQuery", EnumField(kAccountQuery, &S::accountQuery)},
      {"accountQueryMessage", TextField(&S::accountQueryMessage)},
      {"login", EnumField(kLogin, &S::login)},
      {"answerDelay", SecondsField(&S::answerDelay)},
      {"adService", EnumField(kAdService, &S::adService)},
      {"adServiceDelay", SecondsField(&S::adServiceDelay)},
      {"adLoad", EnumField(kAdLoad, &S::adLoad)},
      {"adLoadSeconds", SecondsField(&S::adLoadSeconds)},
      {"adLoadMessage", TextField(&S::adLoadMessage)},
      {"adPlay", EnumField(kAdPlay, &S::adPlay)},
      {"adPlaySeconds", SecondsField(&S::adPlaySeconds)},
      {"review", EnumField(kReview, &S::review)},
  };
  return fields;
}

// An unset or empty variable leaves the current value without a warning. A malformed one also
// leaves it, but adds a warning that names the variable and not its content.
void TakeSecretFromEnvironment(const char* variable, const char* field, size_t length, SecretText& into,
                               std::string& warnings) {
  const char* value = std::getenv(variable);
  if (!value || !*value) return;
  if (!AlphaNumeric(value, length, false)) {
    Warn(warnings, std::string(variable) + ": not " + std::to_string(length) + " letters and digits; ignored, " +
                       field + " not taken from the environment");
    return;
  }
  into = SecretText(value);
}
}  // namespace

// The text with every number outside strings that no double holds (1e400, -1e400, 400 digits)
// written as null, padded to the same length: the parser refuses such numbers with an exception
// that would cost the whole file, where one field's value is what is wrong.
std::string NullForHugeNumbers(std::string_view text) {
  // Keeping the length unchanged means the byte position in a parse error still fits the original
  // text.
  std::string out(text);
  bool inString = false;
  for (size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (inString) {
      // Skips the escaped character, so that an escaped quote doesn't count as the end of the
      // string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
      continue;
    }
    if (c != '-' && !std::isdigit(static_cast<unsigned char>(c))) continue;
    size_t end = i;
    // Takes the longest run of number characters. The first one is a digit or a minus sign, so end
    // is at least i + 1.
    while (end < out.size() && (std::isdigit(static_cast<unsigned char>(out[end])) || std::strchr("+-.eE", out[end])))
      ++end;
    const std::string number = out.substr(i, end - i);
    char* stop = nullptr;
    errno = 0;
    const double d = std::strtod(number.c_str(), &stop);
    // The whole run must convert, so malformed text such as 1e400- stays for the parser to reject.
    // Tiny numbers such as 1e-400 remain finite and are kept. Four characters are needed to hold
    // the word null: 1e400 becomes null and one space, -1e400 null and two.
    if (number.size() >= 4 && stop == number.c_str() + number.size() && !std::isfinite(d)) {
      out.replace(i, 4, "null");
      std::fill(out.begin() + static_cast<std::ptrdiff_t>(i) + 4, out.begin() + static_cast<std::ptrdiff_t>(end), ' ');
    }
    // The loop's own increment then resumes at the first character after the run.
    i = end - 1;
  }
  return out;
}

// Values start at their defaults and are replaced field by field. Text that can't be parsed, or
// whose root isn't an object, returns the defaults with one warning.
PlatformSettings PlatformSettings::Parse(std::string_view text, const std::string& source, std::string& warnings) {
  PlatformSettings s;
  json root;
  try {
    const std::string readable = NullForHugeNumbers(text);
    root = json::parse(readable.begin(), readable.end());
  } catch (const json::parse_error& e) {
    // The parser's own text may quote the input, which can hold a credential: give the place only.
    Warn(warnings, source + ": not valid JSON (at byte " + std::to_string(e.byte) + "); every field keeps its default");
    return s;
  } catch (const json::exception&) {
    Warn(warnings, source + ": not readable as JSON; every field keeps its default");
    return s;
  }
  if (!root.is_object()) {
    Warn(warnings, source + ": expected a JSON object of fields; every field keeps its default");
    return s;
  }
  for (const auto& [key, value] : root.items()) {
    // This points into the static table from Fields, so it stays valid after the search loop ends.
    const Reader* reader = nullptr;
    for (const auto& [name, r] : Fields())
      if (key == name) reader = &r;
    if (!reader) {
      Warn(warnings, source + ": unknown field \"" + key + "\"; ignored");
      continue;
    }
    std::string expected;
    // A number nulled by NullForHugeNumbers ends here too, since no reader accepts null; the
    // warning then names just that field.
    if (!(*reader)(value, s, expected))
      Warn(warnings, source + ": field \"" + key + "\" must be " + expected + "; its default is kept");
  }
  return s;
}

void PlatformSettings::ApplyEnvironment(std::string& warnings) {
  TakeSecretFromEnvironment(c_clientTokenEnv, "clientToken", 40, clientToken, warnings);
  TakeSecretFromEnvironment(c_mediaKeyEnv, "mediaKey", 64, mediaKey, warnings);
  // Both credentials share one warning, joined by "and" when neither is set. The check comes after
  // the environment is read, so a value from either source counts.
  std::string missing;
  if (clientToken.empty()) missing += std::string("clientToken (") + c_clientTokenEnv + ")";
  if (mediaKey.empty()) missing += std::string(missing.empty() ? "" : " and ") + "mediaKey (" + c_mediaKeyEnv + ")";
  if (!missing.empty())
    Warn(warnings, "platform settings: " + missing +
                       " not set; the platform services cannot start, the desktop stand-in answers anyway");
}

PlatformSettings PlatformSettings::LoadFile(const std::string& path, std::string& warnings) {
  PlatformSettings s;
  // Binary mode passes the bytes unchanged, so positions in parse warnings match the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Warn(warnings, path + ": cannot be read; every field keeps its default");
  } else {
    std::stringstream text;
    text << in.rdbuf();
    s = Parse(text.str(), path, warnings);
  }
  // Runs even when the file couldn't be opened, so credentials from the environment still apply.
  s.ApplyEnvironment(warnings);
  return s;
}

PlatformSettings PlatformSettings::Load(const std::string& dataDir, std::string& warnings) {
  const std::filesystem::path path = std::filesystem::path(dataDir) / c_fileName;
  // The error_code overload doesn't throw. If the check itself fails it returns false, and the
  // path is treated as an absent file: defaults and environment, with no warning about the file.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    PlatformSettings s;
    s.ApplyEnvironment(warnings);
    return s;
  }
  return LoadFile(path.string(), warnings);
}

void PlatformSettings::LogWarnings(const std::string& warnings) {
  size_t start = 0;
  while (start < warnings.size()) {
    size_t end = warnings.find('\n', start);
    // A last line without a newline is still logged.
    if (end == std::string::npos) end = warnings.size();
    // Empty lines are skipped: "a", a blank line and "b" give two log entries.
    if (end > start) MyDebug::LogWarning(std::string_view(warnings).substr(start, end - start));
    start = end + 1;
  }
}
