#pragma once
// The two settings players sensitive to motion or flashes ask for, kept in the store beside the
// others: how strong every camera shake is, and reduced flashes (screen masks and sprite flashes
// at low opacity, never a full-screen white or red). Read on every use, written and flushed on
// change, like the other settings. GameManager carries the accessors the panels use; the camera,
// the masks and the flashes read them here.

class ComfortSettings {
 public:
  static constexpr const char* c_cameraShakeKey = "SaveCameraShakeKey";   // float 0..1, default 1
  static constexpr const char* c_reducedFlashKey = "SaveReducedFlashKey"; // integer, 1 = on, default 0

  // With reduced flashes: the most a screen mask covers, and how much of a flash is kept.
  static constexpr float c_reducedMaskAlpha = 0.3f;
  static constexpr float c_reducedFlashScale = 0.35f;

  // 0 (no shake) to 1 (as authored); a stored value out of range reads clamped.
  static float CameraShakeStrength();
  // Clamped to 0..1; written when it differs from the stored value by more than 0.005.
  static void SetCameraShakeStrength(float v);
  static bool IsReducedFlashes();
  static void SetIsReducedFlashes(bool v);

  // The factor a flash's strength is multiplied by now: 1, or c_reducedFlashScale.
  static float FlashScale() { return IsReducedFlashes() ? c_reducedFlashScale : 1.0f; }
};
