#pragma once
// The named sorting layers, back to front. Renderers draw by (layer, order in layer, creation).
#include <string>
#include <string_view>

namespace vt {

class SortingLayers {
 public:
  static constexpr int kCount = 8;
  static constexpr int kBackground = 0, kFar = 1, kMid = 2, kDefault = 3, kCharacter = 4, kEffect = 5,
                       kForeground = 6, kUI = 7;

  // Position in the drawing order ("Background" is 0, "UI" is 7); -1 for an unknown name.
  static int Id(std::string_view name);
  // The layer's name; "Default" for an id out of range.
  static const std::string& Name(int id);
};

}  // namespace vt
