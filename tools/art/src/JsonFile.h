#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace vt::art {

// Reads and parses a JSON file; the error names the file (and the parse position).
nlohmann::json readJsonFile(const std::string& path);

}  // namespace vt::art
