#pragma once
// The game's debug channel: every log line of game code goes through here to the engine log at
// the matching level. Log, LogWarning and LogError take any printable value; the ...f forms take
// a format; LogDebug is for development detail that a player's log leaves out.
#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Log.h"

class MyDebug {
 public:
  template <class T>
  static void Log(const T& v) { Write(vt::Log::Level::Message, v); }
  template <class T>
  static void LogWarning(const T& v) { Write(vt::Log::Level::Warning, v); }
  template <class T>
  static void LogError(const T& v) { Write(vt::Log::Level::Error, v); }
  static void LogException(const std::exception& e) { Write(vt::Log::Level::Exception, e.what()); }
  static void LogException(std::string_view what) { Write(vt::Log::Level::Exception, what); }
  template <class T>
  static void LogDebug(const T& v) { Write(vt::Log::Level::Debug, v); }

  template <class... A>
  static void Logf(fmt::format_string<A...> f, A&&... a) { Writef(vt::Log::Level::Message, f, std::forward<A>(a)...); }
  template <class... A>
  static void LogWarningf(fmt::format_string<A...> f, A&&... a) { Writef(vt::Log::Level::Warning, f, std::forward<A>(a)...); }
  template <class... A>
  static void LogErrorf(fmt::format_string<A...> f, A&&... a) { Writef(vt::Log::Level::Error, f, std::forward<A>(a)...); }
  template <class... A>
  static void LogDebugf(fmt::format_string<A...> f, A&&... a) { Writef(vt::Log::Level::Debug, f, std::forward<A>(a)...); }

 private:
  template <class T>
  static void Write(vt::Log::Level level, const T& v) {
    if (vt::Log::Enabled(level)) vt::Log::Write(level, ToText(v));
  }
  template <class... A>
  static void Writef(vt::Log::Level level, fmt::format_string<A...> f, A&&... a) {
    if (vt::Log::Enabled(level)) vt::Log::Write(level, fmt::format(f, std::forward<A>(a)...));
  }
  template <class T>
  static std::string ToText(const T& v) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(v));
    } else {
      std::ostringstream s;
      s << v;
      return s.str();
    }
  }
};
