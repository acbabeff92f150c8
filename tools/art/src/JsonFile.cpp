/*
 * Loads a whole file into memory and parses it as JSON, turning a failed open or a syntax error
 * into a std::runtime_error that starts with the path.
 */
#include "JsonFile.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vt::art {

nlohmann::json readJsonFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot open");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return nlohmann::json::parse(ss.str(), nullptr, true, true);  // comments allowed
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

}  // namespace vt::art
