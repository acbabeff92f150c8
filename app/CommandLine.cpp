/*
 * Turns argv into a checked CommandLine, or into one line on stderr and an exit code. CLI11 only
 * collects the text of each flag; the conversions, ranges and rules between flags are applied in a
 * second pass over that text, which stops at the first problem. Both passes word their messages
 * from one table of flags, so a flag's spelling has to agree in the table, the registration and
 * the checks. The result is filled field by field while checking, so after a refusal it may be
 * half set and must not be used.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// What each flag takes, in the words of its messages: "--frames: expected <this>; got 'abc'".
struct Rule {
  const char* flag;
  // Must read well in two places: after "expected" in Refused() and after "give it once, with" in
  // Single().
  const char* expected;
};
// Rows are found by comparing the flag's text, so a flag that takes a value needs one here,
// spelled as it is registered. --headless takes none and has no row.
constexpr Rule kRules[] = {
    {"--seed", "a whole number from 0 to 4294967295"},
    {"--dt", "the seconds of one frame, a number from 0.0001 to 1"},
    {"--frames", "a whole number of frames, 0 or more"},
    {"--scene", "one of start, training, arena, gallery"},
    {"--spawn", "KIND:X, a character kind and the number X where it stands (e.g. Skeleton:6)"},
    {"--input", "a timeline file to read"},
    {"--record", "a file to write the run's replay to"},
    {"--bot", "nothing, or a skill from 0 (random presses) to 1 (reads every telegraph)"},
    {"--data-dir", "a folder for the settings and records"},
    {"--settings", "a platform settings file (JSON) to read"},
    {"--events", "a file to write the events to"},
    {"--dump-state", "a file to write the state to"},
    {"--dump-at", "FRAME:FILE, a whole number of frames (0 or more) and a file to write the state to"},
    {"--screenshot", "FRAME:FILE, a whole number of frames (0 or more) and a PNG file to write"},
    {"--log-level", "one of trace, debug, info, warn, error, off"},
    {"--window", "WIDTHxHEIGHT, the window's size in whole points from 320x180 to 7680x4320 (e.g. 2400x1080)"},
};

// The fallback "a value" doubles as a marker: ParseCommandLine compares against it to learn
// whether a name is in the table, so no row may use that exact text.
std::string Expected(std::string_view flag) {
  for (const Rule& r : kRules)
    if (flag == r.flag) return r.expected;
  return "a value";
}

// "--frames: expected a whole number of frames, 0 or more; got 'abc'"
std::string Refused(std::string_view flag, std::string_view value, std::string_view why = {}) {
  std::string m = std::string(flag) + ": expected " + Expected(flag) + "; ";
  if (!why.empty()) return m + std::string(why);
  // Only two leading dashes make a value look like a flag, so a negative number such as -5 is
  // still quoted as a plain value.
  if (value.rfind("--", 0) == 0) return m + "got the flag '" + std::string(value) + "' where its value goes";
  return m + "got '" + std::string(value) + "'";
}

// The result must be checked before `out` is used: "12abc" stores 12 and still returns false,
// because parsing has to reach the end of the text. A number too large for T is refused through
// `ec`; 4294967296 for the 32-bit seed is one. from_chars skips no spaces and takes no leading
// plus, so those are refused too.
template <class T>
bool WholeNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

bool FiniteNumber(std::string_view text, float& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // from_chars reads "inf" and "nan" as numbers. The isfinite test matters for nan above all:
  // every comparison with it is false, so it would slip through range checks written as "below the
  // least or above the most".
  return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

// The value of a flag given at most once; false (with the message) when it came more often.
bool Single(const char* flag, const std::vector<std::string>& values, std::string& error) {
  // No value at all passes, since the flags are optional and the defaults of CommandLine then
  // stand.
  if (values.size() <= 1) return true;
  error = std::string(flag) + ": given " + std::to_string(values.size()) + " times; give it once, with " + Expected(flag);
  return false;
}

bool FrameAndFile(const char* flag, const std::string& text, FrameFile& out, std::string& error) {
  // Splits at the first colon, so the file name may hold more of them: "60:a:b.json" is frame 60
  // and file "a:b.json". A missing colon, ":a.json" and "60:" are refused below.
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
    error = Refused(flag, text);
    return false;
  }
  std::int64_t frame = 0;
  // The type is signed, so "-1" parses as a number and needs the test against 0 to be refused.
  if (!WholeNumber(std::string_view(text).substr(0, colon), frame) || frame < 0) {
    error = Refused(flag, text, "the frame in '" + text + "' is not a whole number of 0 or more");
    return false;
  }
  out.frame = frame == 0 ? 1 : frame;
  out.file = text.substr(colon + 1);
  out.arg = text;
  return true;
}

// A file the run reads: it must be there and be a file.
bool ReadableFile(const char* flag, const std::string& path, std::string& error) {
  std::error_code ec;
  // The overload with an error_code reports a failure without throwing; the status it returns is
  // what gets tested. The order below matters: an empty name gets its own message, and a folder is
  // ruled out before the open, which can succeed on a folder under Linux.
  const fs::file_status st = fs::status(path, ec);
  std::string why;
  if (path.empty()) why = "got an empty name";
  else if (!fs::exists(st)) why = "'" + path + "' does not exist";
  else if (fs::is_directory(st)) why = "'" + path + "' is a folder";
  else if (!std::ifstream(path)) why = "'" + path + "' cannot be read";
  if (why.empty()) return true;
  error = Refused(flag, path, why);
  return false;
}

// Every value as given: each flag collects all its occurrences, checked by Check().
struct Given {
  // An empty vector means the flag was not given.
  std::vector<std::string> seed, dt, frames, scene, spawns, input, dataDir, settings, events, dumpState, dumpAt,
      screenshots, logLevel, window, record, bot;
};

// `botCount`: how often --bot came (given without a skill it leaves no value).
bool Check(const Given& g, std::size_t botCount, CommandLine& out, std::string& error) {
  // The names bind by position, and all members have the same type: reordering Given without
  // reordering this list would still compile and swap flags silently.
  const auto& [seed, dt, frames, scene, spawns, input, dataDir, settings, events, dumpState, dumpAt, screenshots,
               logLevel, window, record, bot] = g;
  // Runs first, so that the code below can read element 0 as the only value. --spawn, --dump-at
  // and --screenshot are left out because they may repeat; --bot is counted separately below.
  for (auto [flag, values] : {std::pair{"--seed", &seed}, {"--dt", &dt}, {"--frames", &frames}, {"--scene", &scene},
                              {"--input", &input}, {"--data-dir", &dataDir}, {"--settings", &settings},
                              {"--events", &events}, {"--dump-state", &dumpState}, {"--log-level", &logLevel},
                              {"--window", &window}, {"--record", &record}})
    if (!Single(flag, *values, error)) return false;

  if (!seed.empty() && !WholeNumber(seed[0], out.seed)) {
    error = Refused("--seed", seed[0]);
    return false;
  }
  // main.cpp reads these, and dtGiven, to decide whether a recording's own seed, scene and frame
  // time may replace the defaults.
  out.seedGiven = !seed.empty();
  out.sceneGiven = !scene.empty();
  if (botCount > 1) {
    error = std::string("--bot: given ") + std::to_string(botCount) + " times; give it once, with " + Expected("--bot");
    return false;
  }
  if (botCount > 0 || !bot.empty()) {
    out.bot = true;
    // With no skill, or an empty one, botSkill keeps its default of -1, which selects the fixed
    // player. A given skill therefore may not be negative: 0 and 1 pass, -1 and 1.5 are refused.
    if (!bot.empty() && !bot[0].empty() && (!FiniteNumber(bot[0], out.botSkill) || out.botSkill < 0 || out.botSkill > 1)) {
      error = Refused("--bot", bot[0]);
      return false;
    }
  }
  if (!dt.empty()) {
    // Both ends are allowed: "0.0001" parses to the same float as the literal, so it is not below
    // it.
    if (!FiniteNumber(dt[0], out.dt) || out.dt < 0.0001f || out.dt > 1.0f) {
      error = Refused("--dt", dt[0]);
      return false;
    }
    out.dtGiven = true;
  }
  // Has to be settled before the --dump-at and --screenshot checks, which compare their frames
  // with it. A negative value is refused because the default -1 means no limit.
  if (!frames.empty() && (!WholeNumber(frames[0], out.frames) || out.frames < 0)) {
    error = Refused("--frames", frames[0]);
    return false;
  }
  if (!scene.empty()) {
    out.scene = scene[0];
    if (out.scene != "start" && out.scene != "training" && out.scene != "arena" && out.scene != "gallery") {
      error = Refused("--scene", out.scene);
      return false;
    }
  }
  for (const std::string& s : spawns) {
    // Splits at the last colon, unlike FrameAndFile(), because here the number comes last:
    // "Skeleton:6" gives the kind "Skeleton" and x 6. The kind's name is not checked here, only
    // that it is not empty.
    const auto colon = s.rfind(':');
    float x = 0;
    if (colon == std::string::npos || colon == 0 || !FiniteNumber(std::string_view(s).substr(colon + 1), x)) {
      error = Refused("--spawn", s);
      return false;
    }
    out.spawns.emplace_back(s.substr(0, colon), x);
  }
  if (!input.empty()) {
    if (!ReadableFile("--input", input[0], error)) return false;
    out.inputFile = input[0];
  }
  if (!settings.empty()) {
    if (!ReadableFile("--settings", settings[0], error)) return false;
    out.settingsFile = settings[0];
  }
  if (!dataDir.empty()) {
    // A folder that cannot be written is not an error: the game runs and says it cannot save.
    if (dataDir[0].empty()) {
      error = Refused("--data-dir", dataDir[0], "got an empty name");
      return false;
    }
    out.dataDir = dataDir[0];
  }
  // Only an empty name is refused for these outputs. Whether the file can be written shows later,
  // when main.cpp opens or writes it.
  for (auto [flag, values, target] : {std::tuple{"--events", &events, &out.eventsFile}, {"--record", &record, &out.recordFile},
                                      {"--dump-state", &dumpState, &out.dumpState}}) {
    if (values->empty()) continue;
    if ((*values)[0].empty()) {
      error = Refused(flag, "", "got an empty name");
      return false;
    }
    *target = (*values)[0];
  }
  for (auto [flag, values, target] :
       {std::tuple{"--dump-at", &dumpAt, &out.dumps}, {"--screenshot", &screenshots, &out.screenshots}}) {
    for (const std::string& v : *values) {
      FrameFile ff;
      if (!FrameAndFile(flag, v, ff, error)) return false;
      // Known now: a frame the run never reaches would leave the file unwritten.
      if (out.frames >= 0 && ff.frame > out.frames) {
        // With --frames 10, frame 10 passes and 11 is refused. With --frames 0 even "0:a.json" is
        // refused, since FrameAndFile() has turned its 0 into 1; hence the separate wording.
        error = std::string(flag) + " " + v + ": the run stops after " + std::to_string(out.frames) +
                " frames (--frames " + std::to_string(out.frames) + "); " +
                (out.frames == 0 ? std::string("no frame runs to write it after")
                                 : "give a frame from 0 to " + std::to_string(out.frames));
        return false;
      }
      target->push_back(ff);
    }
  }
  if (!logLevel.empty()) {
    // main.cpp hands the name to ParseLevel without looking at the result, so an unknown name has
    // to be stopped here.
    static const char* const kLevels[] = {"trace", "debug", "info", "message", "warn", "warning", "error", "exception", "off"};
    bool known = false;
    for (const char* l : kLevels) known = known || logLevel[0] == l;
    if (!known) {
      error = Refused("--log-level", logLevel[0]);
      return false;
    }
    out.logLevel = logLevel[0];
  }
  // Compares the final scene, so it must follow the --scene check. The default is "start", so
  // --spawn without --scene is refused as well.
  if (!out.spawns.empty() && out.scene != "training") {
    error = "--spawn: places characters in the training scene only; add --scene training (the scene is '" + out.scene + "')";
    return false;
  }
  if (!window.empty()) {
    const std::string& w = window[0];
    const size_t x = w.find('x');
    // "2400x1080" splits into 2400 and 1080. "x720" and "1280x" leave one side empty, which
    // WholeNumber() refuses. The limits are inclusive.
    if (x == std::string::npos || !WholeNumber(std::string_view(w).substr(0, x), out.windowWidth) ||
        !WholeNumber(std::string_view(w).substr(x + 1), out.windowHeight) || out.windowWidth < 320 ||
        out.windowHeight < 180 || out.windowWidth > 7680 || out.windowHeight > 4320) {
      error = Refused("--window", w);
      return false;
    }
    // CLI11 has already set `headless` during parsing, so the order of the two flags on the
    // command line makes no difference.
    if (out.headless) {
      error = "--window sizes the window: drop --headless (use xvfb-run without a display)";
      return false;
    }
  }
  if (out.headless && !out.screenshots.empty()) {
    error = "--screenshot needs a window: drop --headless (use xvfb-run without a display)";
    return false;
  }
  return true;
}

}  // namespace

// `exitCode` is written only when this returns false.
bool ParseCommandLine(int argc, char** argv, CommandLine& out, int& exitCode) {
  CLI::App app{"Vantorel: a sword-and-shield knight against endless waves."};
  // The options keep references to these vectors and fill them during parse(), so `g` has to stay
  // alive until then.
  Given g;
  // Every value is read as text and checked below, so each message is ours and names the flag.
  auto option = [&app](const char* flag, std::vector<std::string>& into, const char* type, const char* help) {
    // A vector option would otherwise take several values in a row. With extra arguments off, the
    // 2 in "--seed 1 2" is left over and reported as unexpected, while repeating the flag still
    // adds a value for Check() to count.
    app.add_option(flag, into, help)->option_text(type)->allow_extra_args(false);
  };
  app.add_flag("--headless", out.headless, "Run without a window (deterministic clock)");
  // The pointer is kept so that Check() can be told of a --bot that came without a skill.
  CLI::Option* botOption = app.add_option("--bot", g.bot, "A player holds the controls; alone: the fixed player that guards two wind-ups in three; "
                 "with SKILL from 0 (random presses) to 1 (reads every telegraph)")
      ->option_text("[SKILL]")
      ->expected(0, 1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)  // a second --bot is refused by name below
      ->allow_extra_args(false);
  option("--seed", g.seed, "N", "Seed of every random draw (default 1)");
  option("--dt", g.dt, "SECONDS", "Seconds per frame of the headless clock (default 1/60; windowed: fixed frames)");
  option("--frames", g.frames, "N", "Stop after this many frames");
  option("--scene", g.scene, "NAME", "Scene to start in: start, training, arena, gallery");
  option("--spawn", g.spawns, "KIND:X", "Place a character at x in the training scene (repeatable)");
  option("--input", g.input, "FILE", "Scripted input timeline (FRAME COMMAND ARGS per line)");
  option("--record", g.record, "FILE", "Write the run as a replay (its seed, settings, every control and state checkpoints) to FILE");
  option("--data-dir", g.dataDir, "DIR", "Where settings and records are kept (default: the XDG data directory)");
  option("--settings", g.settings, "FILE", "Platform settings: service ids and keys, the desktop stand-in's answers");
  option("--events", g.events, "FILE", "Write what happens (hits, states, sounds...) as JSON lines to FILE");
  option("--dump-state", g.dumpState, "FILE", "Write the game state as JSON to FILE at exit");
  option("--dump-at", g.dumpAt, "FRAME:FILE", "Write the game state after frame FRAME (repeatable; 0 counts as 1)");
  option("--screenshot", g.screenshots, "FRAME:FILE", "Save the picture after frame FRAME (repeatable; 0 counts as 1)");
  option("--log-level", g.logLevel, "LEVEL", "trace|debug|info|warn|error|off");
  option("--window", g.window, "WIDTHxHEIGHT", "Size of the window (default 1280x720; 2400x1080 is a 20:9 phone)");

  std::string error;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports a help request as a ParseError with code 0; exit() prints the help and returns
    // that code.
    if (e.get_exit_code() == 0) {  // --help
      exitCode = app.exit(e);
      return false;
    }
    const std::string what = e.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
      const std::vector<std::string> extra = app.remaining();
      std::string first = extra.empty() ? what : extra.front();
      // A leftover that starts with a dash is the likelier cause, so it is named first: for "5
      // --foo" the message is about --foo.
      for (const std::string& x : extra)
        if (x.rfind('-', 0) == 0) {
          first = x;
          break;
        }
      error = first.rfind('-', 0) == 0 ? "unknown flag '" + first + "'; --help lists the flags"
                                       : "unexpected '" + first + "': each flag takes one value; --help lists the flags";
    } else {
      // A flag with its value missing ("--frames: 1 required N missing"), by the flag's name.
      const std::string flag = what.substr(0, what.find(':'));
      // A name found in the table means its value is missing. Otherwise CLI11's own text is shown,
      // as it is when that text has no colon and `flag` holds all of it.
      error = Expected(flag) != "a value" ? flag + ": expected " + Expected(flag) + "; got nothing"
                                          : what + "; --help lists the flags";
    }
  }
  // Check() runs only after a clean parse; a message from either pass ends up in the one print
  // below.
  if (error.empty() && Check(g, botOption->count(), out, error))
    return true;
  std::fprintf(stderr, "%s\n", error.c_str());
  exitCode = kExitUsage;
  return false;
}
