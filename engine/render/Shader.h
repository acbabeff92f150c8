#pragma once
// Ids of the material properties that sprite materials understand, looked up once by name
// ("_HitEffectAmount", ...) so per-frame writes skip the string compare.
#include <string_view>

namespace vt {

class Shader {
 public:
  static constexpr int kHitEffectAmount = 0;   // float 0..1: flash strength
  static constexpr int kDissolveAmount = 1;    // float: 0 intact, 1 and more gone (noise pattern)
  static constexpr int kVerticalDissolve = 2;  // float: the same, sweeping from the top down
  static constexpr int kHitEffectColor = 3;    // colour of the flash
  static constexpr int kOutlineColor = 4;      // colour of the dissolve's burning edge
  static constexpr int kPropertyCount = 5;

  // -1 for a name no sprite material has.
  static int PropertyToID(std::string_view name);
  // Empty for an unknown id.
  static std::string_view PropertyName(int id);
  static bool IsColor(int id) { return id == kHitEffectColor || id == kOutlineColor; }
};

}  // namespace vt
