#pragma once
// Named layers (0..31) shared by physics filtering and queries. Layer 0 is "Default".
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vt {

using LayerMask = uint32_t;
constexpr LayerMask kAllLayers = 0xffffffffu;

class Layers {
 public:
  static constexpr int kCount = 32;
  // Names a layer; false for an index outside 0..31.
  static bool Define(int index, std::string_view name);
  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  static const std::string& LayerToName(int index);
  // Mask of the named layers; unknown names are ignored.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  static constexpr LayerMask Bit(int layer) { return layer >= 0 && layer < kCount ? (1u << layer) : 0u; }
};

}  // namespace vt
