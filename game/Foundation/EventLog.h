#pragma once
// What a player would notice and a check needs to see, one JSON object a line
// ({"frame":…, "t":…, "kind":…, …}), written when the harness asks for it (--events FILE).
// Cheap when off: callers test Enabled() before building fields.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

class EventLog {
 public:
  using Value = std::variant<bool, int, double, std::string>;
  using Field = std::pair<std::string_view, Value>;

  // Opens FILE for writing (empty: off). False with the reason when it cannot be written.
  static bool Open(const std::string& path, std::string& error);
  static void Close();
  static bool Enabled();
  static void Record(std::string_view kind, std::initializer_list<Field> fields = {});
  // Events kept in memory too (tests read them back); cleared by Open, Close and ClearMemory.
  static void KeepInMemory(bool keep);
  static const std::string& Memory();
  static void ClearMemory();
};
