/*
 * Converts property names to ids and back through one table searched linearly.
 */
#include "engine/render/Shader.h"

namespace vt {
namespace {
// Order must match the header's id constants: index 3 is kHitEffectColor.
constexpr std::string_view kNames[Shader::kPropertyCount] = {
    "_HitEffectAmount", "_DissolveAmount", "_VerticalDissolve", "_HitEffectColor", "_OutlineColor"};
}

int Shader::PropertyToID(std::string_view name) {
  for (int i = 0; i < kPropertyCount; ++i)
    if (kNames[i] == name) return i;
  return -1;
}

std::string_view Shader::PropertyName(int id) {
  return id >= 0 && id < kPropertyCount ? kNames[id] : std::string_view{};
}

}  // namespace vt
