#pragma once
// Where authored and generated assets are found: a list of root folders searched in order
// (the build's generated assets first, then the source tree's authored ones).
#include <optional>
#include <string>
#include <vector>

namespace vt {

class Assets {
 public:
  static void SetRoots(std::vector<std::string> roots);
  static const std::vector<std::string>& Roots();
  // Full path of the first root holding `relative`; empty when none does. Paths that climb out
  // of the roots ("..") or are absolute are refused.
  static std::string Resolve(const std::string& relative);
  static std::optional<std::string> ReadText(const std::string& relative);
  // Files (relative paths, sorted, no duplicates) directly under a folder of any root.
  static std::vector<std::string> List(const std::string& folder);
};

}  // namespace vt
