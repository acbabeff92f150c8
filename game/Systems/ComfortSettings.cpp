/*
 * Reads and writes the comfort settings directly in the store, keeping no copy, so a change takes
 * effect on the next read.
 */
#include "game/Systems/ComfortSettings.h"

#include <algorithm>
#include <cmath>

#include "game/Systems/PlayerPrefs.h"

float ComfortSettings::CameraShakeStrength() {
  const float v = PlayerPrefs::GetFloat(c_cameraShakeKey, 1.0f);
  // NaN would pass through clamp unchanged, so non-finite values read as full strength.
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

void ComfortSettings::SetCameraShakeStrength(float v) {
  if (!std::isfinite(v)) return;
  v = std::clamp(v, 0.0f, 1.0f);
  // With 0.5 stored, 0.504 is skipped and 0.51 is written.
  if (std::fabs(v - CameraShakeStrength()) <= 0.005f) return;
  PlayerPrefs::SetFloat(c_cameraShakeKey, v);
  PlayerPrefs::Save();
}

bool ComfortSettings::IsReducedFlashes() { return PlayerPrefs::GetInt(c_reducedFlashKey, 0) == 1; }

void ComfortSettings::SetIsReducedFlashes(bool v) {
  if (v == IsReducedFlashes()) return;
  PlayerPrefs::SetInt(c_reducedFlashKey, v ? 1 : 0);
  PlayerPrefs::Save();
}
