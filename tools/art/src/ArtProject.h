#pragma once
#include <string>
#include <vector>

namespace vt::art {

// Builds every atlas described under `artDir` (or only the one named `only`) into `outDir`;
// returns the names of the atlases written. Throws std::runtime_error naming file and field.
std::vector<std::string> buildAll(const std::string& artDir, const std::string& outDir, const std::string& only);

}  // namespace vt::art
