/*
 * Sends engine messages through one spdlog logger that writes to stderr and, after SetFile, to a
 * file too. Filtering happens before the logger: the header's helpers ask Enabled, which compares
 * against g_level, while Write itself passes on whatever it gets.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace vt::Log {
namespace {
Level g_level = Level::Message;

std::shared_ptr<spdlog::logger>& Logger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = std::make_shared<spdlog::logger>("vantorel", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    // Lets everything through, leaving g_level as the only threshold.
    l->set_level(spdlog::level::trace);
    return l;
  }();
  return logger;
}

spdlog::level::level_enum ToSpd(Level l) {
  switch (l) {
    case Level::Trace: return spdlog::level::trace;
    case Level::Debug: return spdlog::level::debug;
    case Level::Message: return spdlog::level::info;
    case Level::Warning: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
    case Level::Exception: return spdlog::level::critical;
    case Level::Off: return spdlog::level::off;
  }
  return spdlog::level::info;
}
}  // namespace

void SetLevel(Level level) { g_level = level; }
Level GetLevel() { return g_level; }
// With g_level at Warning (3), Message (2) is refused and Error (4) passes. The second test makes
// Off refuse everything, even Level::Off itself.
bool Enabled(Level level) { return level >= g_level && g_level != Level::Off; }

// Matches exact lower-case names and leaves `out` untouched when nothing matches.
bool ParseLevel(std::string_view t, Level& out) {
  struct { std::string_view name; Level level; } const table[] = {
      {"trace", Level::Trace},     {"debug", Level::Debug},         {"info", Level::Message},
      {"message", Level::Message}, {"warn", Level::Warning},        {"warning", Level::Warning},
      {"error", Level::Error},     {"exception", Level::Exception}, {"off", Level::Off}};
  for (const auto& e : table)
    if (e.name == t) { out = e.level; return true; }
  return false;
}

// The text is an argument, not the format, so braces in a message print literally.
void Write(Level level, std::string_view text) { Logger()->log(ToSpd(level), "{}", text); }

void SetFile(const std::string& path) {
  auto& l = Logger();
  // Keeps the stderr sink at index 0 and drops any earlier file, so repeated calls don't pile up
  // outputs.
  l->sinks().resize(1);
  if (!path.empty()) {
    try {
      // `true` truncates an existing file. If opening throws, nothing is added and stderr carries
      // the error.
      l->sinks().push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true));
    } catch (const std::exception& e) {
      l->error("cannot open log file {}: {}", path, e.what());
    }
  }
}

}  // namespace vt::Log
