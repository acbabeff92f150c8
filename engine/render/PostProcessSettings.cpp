/*
 * Maps two shader property names onto plain fields, so code that drives the ring by name writes
 * the values the post pass reads. A setter given another name changes nothing and returns false.
 */
#include "engine/render/PostProcessSettings.h"

namespace vt {
namespace {
constexpr std::string_view kWaveDistance = "_WaveDistanceFromCenter";
constexpr std::string_view kRingPosition = "_RingSpawnPosition";
}  // namespace

bool PostProcessSettings::SetFloat(std::string_view name, float value) {
  if (name != kWaveDistance) return false;
  shockWaveDistance = value;
  return true;
}

bool PostProcessSettings::SetVector(std::string_view name, Vec2 value) {
  if (name != kRingPosition) return false;
  shockWaveCenter = value;
  return true;
}

// An unknown name reads as 0, which is also a valid ring radius, so the result alone cannot tell
// them apart.
float PostProcessSettings::GetFloat(std::string_view name) const {
  return name == kWaveDistance ? shockWaveDistance : 0.0f;
}

Vec2 PostProcessSettings::GetVector(std::string_view name) const {
  return name == kRingPosition ? shockWaveCenter : Vec2{};
}

}  // namespace vt
