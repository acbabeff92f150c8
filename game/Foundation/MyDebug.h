#pragma once
// Log shortcuts for game code.
#include <exception>
#include <sstream>
#include <string>

#include "engine/core/Log.h"

class MyDebug {
 public:
  template <class T>
  static void Log(const T& v) { if (vt::Log::Enabled(vt::Log::Level::Message)) vt::Log::Message(ToText(v)); }
  template <class T>
  static void LogWarning(const T& v) { if (vt::Log::Enabled(vt::Log::Level::Warning)) vt::Log::Warning(ToText(v)); }
  template <class T>
  static void LogError(const T& v) { if (vt::Log::Enabled(vt::Log::Level::Error)) vt::Log::Error(ToText(v)); }
  static void LogException(const std::exception& e) { vt::Log::Exception(e.what()); }

 private:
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
