/*
 * Looks up asset files by relative path across an ordered list of root folders held in one global.
 * Resolve and List apply the same path check before touching the disk, and ReadText goes through
 * Resolve. Until SetRoots has run, nothing is found.
 */
#include "engine/core/Assets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vt {
namespace fs = std::filesystem;
namespace {
std::vector<std::string> g_roots;

// Compares whole path parts: "a/../b" is refused, while "a..b" passes.
bool SafeRelative(const std::string& rel) {
  fs::path p(rel);
  if (p.is_absolute()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}
}  // namespace

void Assets::SetRoots(std::vector<std::string> roots) { g_roots = std::move(roots); }
const std::vector<std::string>& Assets::Roots() { return g_roots; }

std::string Assets::Resolve(const std::string& relative) {
  if (!SafeRelative(relative)) return {};
  std::error_code ec;
  for (const auto& r : g_roots) {
    fs::path p = fs::path(r) / relative;
    if (fs::exists(p, ec)) return p.string();
  }
  return {};
}

std::optional<std::string> Assets::ReadText(const std::string& relative) {
  std::string path = Resolve(relative);
  if (path.empty()) return std::nullopt;
  // Binary mode returns the bytes as stored, without line-ending translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Assets::List(const std::string& folder) {
  std::vector<std::string> out;
  if (!SafeRelative(folder)) return out;
  std::error_code ec;
  for (const auto& r : g_roots) {
    fs::path dir = fs::path(r) / folder;
    if (!fs::is_directory(dir, ec)) continue;
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.is_regular_file(ec)) out.push_back((fs::path(folder) / e.path().filename()).string());
  }
  // Sorting puts equal names side by side, as std::unique needs, so a file present in two roots is
  // listed once.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace vt
