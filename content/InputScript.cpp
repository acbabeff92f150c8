/*
 * Turns script text into a list of commands ordered by frame. Load reads a whole file into memory
 * and hands it to Parse, which splits each line into words, checks the arguments of its verb and
 * stops at the first malformed line. Numbers that pass the check are left in the command's x and y
 * beside the words as typed. Error text is built in layers: Parse adds the line number and the
 * quoted line, then Load puts the path in front.
 */
#include "content/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "game/Character/CharacterKind.h"

namespace {
// from_chars stops at the first character it cannot use, so the end pointer must reach the end of
// the word: "12a" fails although 12 was read. An empty word, a leading '+' and a value too big for
// int fail as well.
bool ParseInt(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// A finite number: "nan" or "inf" would place a tap or a kill count nowhere.
bool ParseFloat(const std::string& s, float& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// The line as a message quotes it: its first 80 characters, control bytes written as \xNN, so a
// huge or binary line gives a short, printable message.
std::string Quote(const std::string& raw) {
  // The limit counts bytes read, not written: 80 control bytes give 320 characters of output. The
  // "..." appears from the 81st byte on.
  constexpr size_t kMax = 80;
  std::string out;
  for (size_t i = 0; i < raw.size() && i < kMax; ++i) {
    // Unsigned, because a plain char may be negative from 0x80 up and would then pass the
    // control-byte test below. Such bytes are copied unchanged.
    const auto ch = static_cast<unsigned char>(raw[i]);
    if (ch < 0x20 || ch == 0x7f) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[ch >> 4];
      out += hex[ch & 15];
    } else {
      out += static_cast<char>(ch);
    }
  }
  if (raw.size() > kMax) out += "...";
  return out;
}
}  // namespace

bool InputScript::Parse(const std::string& text, std::string& error) {
  commands.clear();
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // Captures by reference, so the message carries the line being read when it is called. It
  // returns false so that a check can report and leave Parse in one statement.
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why + " (\"" + Quote(raw) + "\")";
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    // Load opens the file in binary mode, so a line ending in CR LF still has its '\r' here.
    // Splitting into words would skip it, but a quoted line would show it as \x0d.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    // Only a first word starting with '#' makes a comment. After a command it counts as an
    // argument, so "10 heal # now" is refused.
    if (w.empty() || w[0][0] == '#') continue;
    InputCommand c;
    c.line = lineNo;
    if (!ParseInt(w[0], c.frame) || c.frame < 0) return fail("the frame must be a whole number >= 0");
    if (w.size() < 2) return fail("a command is missing");
    c.verb = w[1];
    c.args.assign(w.begin() + 2, w.end());
    const auto n = c.args.size();
    if (c.verb == "stick") {
      if (n != 1 || !ParseFloat(c.args[0], c.x) || c.x < -1 || c.x > 1) return fail("stick takes a number from -1 to 1");
    } else if (c.verb == "press") {
      if (n != 1 || (c.args[0] != "attack" && c.args[0] != "shield" && c.args[0] != "dash"))
        return fail("press takes attack, shield or dash");
    } else if (c.verb == "release") {
      if (n != 1 || c.args[0] != "shield") return fail("release takes shield");
    } else if (c.verb == "kills") {
      int kills = 0;
      if (n != 1 || !ParseInt(c.args[0], kills) || kills < 0) return fail("kills takes a whole number >= 0");
      // Read as an int first, so "2.5" is refused, then kept in x as a float, which is exact up to
      // 16,777,216.
      c.x = static_cast<float>(kills);
    } else if (c.verb == "set") {
      if (n == 2 && c.args[0] == "kills") {
        int kills = 0;
        if (!ParseInt(c.args[1], kills) || kills < 0) return fail("set kills takes a whole number >= 0");
        c.x = static_cast<float>(kills);
      } else if (n == 2 && c.args[0] == "knight.hp") {
        // 0 would leave a knight at no health that never fell: a death is played, not set.
        if (!ParseFloat(c.args[1], c.x) || c.x <= 0) return fail("set knight.hp takes a number above 0");
      } else {
        return fail("set takes kills N or knight.hp X");
      }
    } else if (c.verb == "spawn") {
      if (n != 2) return fail("spawn takes KIND X");
      // Looked up while parsing, so the kinds must be registered before a script with spawn lines
      // is loaded.
      const CharacterKind* k = CharacterKinds::Find(c.args[0]);
      if (!k || !k->Built())
        return fail("spawn: unknown kind '" + Quote(c.args[0]) + "' (known: " + CharacterKinds::BuiltNames() + ")");
      if (!ParseFloat(c.args[1], c.x)) return fail("spawn takes KIND X with X a finite number");
    } else if (c.verb == "heal") {
      if (n != 0) return fail("heal takes nothing");
    } else if (c.verb == "wound") {
      if (n != 1 || !ParseFloat(c.args[0], c.x) || !(c.x > 0)) return fail("wound takes a damage > 0");
    } else if (c.verb == "hp") {
      if (n != 2 || !ParseFloat(c.args[1], c.x) || c.x < 1) return fail("hp takes KIND and a health of 1 or more");
    } else if (c.verb == "tap") {
      if (n != 2 || !ParseFloat(c.args[0], c.x) || !ParseFloat(c.args[1], c.y)) return fail("tap takes X Y in canvas units");
    } else if (c.verb == "key") {
      if (n != 1) return fail("key takes one key name");
    } else if (c.verb == "focus") {
      if (n != 1 || (c.args[0] != "lost" && c.args[0] != "gained")) return fail("focus takes lost or gained");
    } else if (c.verb == "click") {
      if (n != 1 || c.args[0].find('.') == std::string::npos) return fail("click takes Panel.field");
    } else if (c.verb == "drag") {
      if (n != 3 || c.args[0].find('.') == std::string::npos || !ParseFloat(c.args[1], c.x) || !ParseFloat(c.args[2], c.y))
        return fail("drag takes Panel.field X Y in canvas units");
    } else if (c.verb == "slider") {
      if (n != 2 || c.args[0].find('.') == std::string::npos || !ParseFloat(c.args[1], c.x))
        return fail("slider takes Panel.field VALUE");
    } else {
      return fail("unknown command '" + c.verb + "'");
    }
    commands.push_back(std::move(c));
  }
  // Lines may come in any frame order. "30 press shield", "10 stick 1", "30 release shield"
  // becomes stick, press, release: the two commands of frame 30 keep their order in the file,
  // which an unstable sort could swap.
  std::stable_sort(commands.begin(), commands.end(), [](const InputCommand& a, const InputCommand& b) { return a.frame < b.frame; });
  return true;
}

bool InputScript::Load(const std::string& path, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot read input file " + path;
    return false;
  }
  std::ostringstream s;
  // An empty file adds nothing to the stream, and Parse then succeeds with no commands.
  s << f.rdbuf();
  if (!Parse(s.str(), error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}
