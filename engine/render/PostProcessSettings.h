#pragma once
// What the screen-space pass does this frame. Game code writes the fields; the render system
// reads them when it draws. With every effect off the scene is drawn straight to the window.
#include <string_view>

#include "engine/core/Math.h"

namespace vt {

struct PostProcessSettings {
  // RGB split growing towards the picture's edges; 0..1 (0 = off).
  float chromaticAberration = 0;
  // Blur above and below a sharp horizontal band around depthOfFieldFocusY.
  bool depthOfField = false;
  // Centre of the shock-wave ring, viewport 0..1.
  Vec2 shockWaveCenter{0.5f, 0.5f};
  // Ring radius in viewport heights; kShockWaveOff or less switches the ring off.
  float shockWaveDistance = -1;
  // Drawn over the scene (under the UI) with its alpha; alpha 0 = off.
  Color maskColor{0, 0, 0, 0};

  // Look of the effects.
  float depthOfFieldFocusY = 0.5f;     // viewport height of the sharp band's centre line
  float depthOfFieldBand = 0.15f;      // half height of the fully sharp band (viewport heights)
  float depthOfFieldFalloff = 0.25f;   // distance over which the blur grows to full
  float shockWaveWidth = 0.08f;        // half width of the ring (viewport heights)
  float shockWaveStrength = 0.035f;    // largest displacement (viewport heights), fading as it grows
  float chromaticAberrationMax = 0.012f;  // channel offset at the corners at strength 1 (viewport widths)

  static constexpr float kShockWaveOff = -0.1f;

  bool ShockWaveActive() const { return shockWaveDistance > kShockWaveOff; }
  bool AnyActive() const {
    return chromaticAberration > 0 || depthOfField || ShockWaveActive() || maskColor.a > 0;
  }

  // The ring's material properties by their shader names: "_WaveDistanceFromCenter" (float) and
  // "_RingSpawnPosition" (viewport x, y). False for any other name.
  bool SetFloat(std::string_view name, float value);
  bool SetVector(std::string_view name, Vec2 value);
  float GetFloat(std::string_view name) const;
  Vec2 GetVector(std::string_view name) const;
};

}  // namespace vt
