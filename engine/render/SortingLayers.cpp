/*
 * Converts layer names to drawing positions and back, a position being the name's table index.
 */
#include "engine/render/SortingLayers.h"

namespace vt {
namespace {
const std::string kNames[SortingLayers::kCount] = {"Background", "Far",    "Mid",        "Default",
                                                   "Character",  "Effect", "Foreground", "UI"};
}

int SortingLayers::Id(std::string_view name) {
  for (int i = 0; i < kCount; ++i)
    if (kNames[i] == name) return i;
  return -1;
}

// The -1 that Id gives an unknown name reads back as "Default".
const std::string& SortingLayers::Name(int id) { return kNames[id >= 0 && id < kCount ? id : kDefault]; }

}  // namespace vt
