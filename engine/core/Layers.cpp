/*
 * Keeps one process-wide table of 32 layer names, which every lookup scans or indexes.
 */
#include "engine/core/Layers.h"

#include <array>

namespace vt {
namespace {
std::array<std::string, Layers::kCount>& Names() {
  // Built on first use, so static initializers elsewhere can already call in.
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> n;
    n[0] = "Default";
    return n;
  }();
  return names;
}
}  // namespace

bool Layers::Define(int index, std::string_view name) {
  if (index < 0 || index >= kCount) return false;
  Names()[index] = std::string(name);
  return true;
}

int Layers::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty query would otherwise match the first of them.
  if (name.empty()) return -1;
  // With duplicate names the lowest index wins.
  for (int i = 0; i < kCount; ++i)
    if (Names()[i] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int index) {
  static const std::string empty;
  return index >= 0 && index < kCount ? Names()[index] : empty;
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask m = 0;
  // An unknown name gives -1, which Bit turns into 0.
  for (auto n : names) m |= Bit(NameToLayer(n));
  return m;
}

}  // namespace vt
