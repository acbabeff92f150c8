/*
 * Writes events as JSON lines to a file, a memory buffer or both, through state shared by the
 * whole program. Record does nothing unless one of the two is on.
 */
#include "game/Foundation/EventLog.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"

namespace {
std::FILE* g_file = nullptr;
bool g_memory = false;
std::string g_buffer;
}  // namespace

bool EventLog::Open(const std::string& path, std::string& error) {
  // Closing first ends the earlier log even when the new path is empty or cannot be opened.
  Close();
  if (path.empty()) return true;
  g_file = std::fopen(path.c_str(), "wb");
  if (!g_file) {
    error = "cannot write events file " + path;
    return false;
  }
  return true;
}

void EventLog::Close() {
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
  g_buffer.clear();
}

bool EventLog::Enabled() { return g_file || g_memory; }

void EventLog::Record(std::string_view kind, std::initializer_list<Field> fields) {
  if (!Enabled()) return;
  nlohmann::json j;
  j["frame"] = vt::Time::frameCount();
  j["t"] = vt::Time::time();
  j["kind"] = kind;
  // Fields are set after the three common keys, so one named "t" would replace the time.
  for (const auto& [name, value] : fields)
    std::visit([&j, n = std::string(name)](const auto& v) { j[n] = v; }, value);
  std::string line = j.dump();
  line += '\n';
  if (g_file) {
    std::fwrite(line.data(), 1, line.size(), g_file);
    std::fflush(g_file);  // a killed run keeps what it logged
  }
  if (g_memory) g_buffer += line;
}

void EventLog::KeepInMemory(bool keep) {
  g_memory = keep;
  g_buffer.clear();
}
const std::string& EventLog::Memory() { return g_buffer; }
void EventLog::ClearMemory() { g_buffer.clear(); }
