#pragma once
// The engine log: four levels for the game (message, warning, error, exception) plus debug
// and trace for engine internals. spdlog stays out of this header on purpose (compile time).
#include <fmt/core.h>
#include <string_view>

namespace vt::Log {

enum class Level { Trace = 0, Debug, Message, Warning, Error, Exception, Off };

void SetLevel(Level level);
Level GetLevel();
bool Enabled(Level level);
// Parses "trace|debug|info|message|warn|warning|error|exception|off"; false when unknown.
bool ParseLevel(std::string_view text, Level& out);
void Write(Level level, std::string_view text);
// Sends the log to a file as well as stderr (empty path: stderr only).
void SetFile(const std::string& path);

inline void Trace(std::string_view t) { if (Enabled(Level::Trace)) Write(Level::Trace, t); }
inline void Debug(std::string_view t) { if (Enabled(Level::Debug)) Write(Level::Debug, t); }
inline void Message(std::string_view t) { if (Enabled(Level::Message)) Write(Level::Message, t); }
inline void Warning(std::string_view t) { if (Enabled(Level::Warning)) Write(Level::Warning, t); }
inline void Error(std::string_view t) { if (Enabled(Level::Error)) Write(Level::Error, t); }
inline void Exception(std::string_view t) { if (Enabled(Level::Exception)) Write(Level::Exception, t); }

template <class... A> void Debugf(fmt::format_string<A...> f, A&&... a) {
  if (Enabled(Level::Debug)) Write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void Messagef(fmt::format_string<A...> f, A&&... a) {
  if (Enabled(Level::Message)) Write(Level::Message, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void Warningf(fmt::format_string<A...> f, A&&... a) {
  if (Enabled(Level::Warning)) Write(Level::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void Errorf(fmt::format_string<A...> f, A&&... a) {
  if (Enabled(Level::Error)) Write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}

}  // namespace vt::Log
