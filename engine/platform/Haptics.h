#pragma once
// The haptics service: five presets and one global switch. A preset is played on whatever device
// the backend offers (a game pad's rumble or an SDL haptic device); with none it plays silently
// and says so once in the log. Every preset played while the switch is on is counted and raised
// on OnPlayed, device or not, so tests and the harness can see it.
#include <cstdint>
#include <functional>

#include "engine/core/Event.h"

namespace vt {

enum class HapticPreset : std::uint8_t { Selection, Success, Warning, LightImpact, RigidImpact, Count };

// One rumble: motor strengths 0..1 and a length.
struct HapticPulse {
  float lowFrequency = 0;
  float highFrequency = 0;
  int milliseconds = 0;
};

class Haptics {
 public:
  // Plays `pulse` on a device; false when there is none.
  using Backend = std::function<bool(const HapticPulse& pulse)>;

  static void PlayPreset(HapticPreset preset);
  static bool enabled();
  static void SetEnabled(bool on);

  static HapticPulse PresetPulse(HapticPreset preset);
  // "Selection", "Success", "Warning", "LightImpact", "RigidImpact".
  static const char* PresetName(HapticPreset preset);

  static std::int64_t playedCount();
  static std::int64_t playedCount(HapticPreset preset);
  static Event<HapticPreset>& OnPlayed();

  // Null: no device.
  static void SetBackend(Backend backend);
  // Switch on, counters zero, no backend, the no-device notice armed again (tests).
  static void Reset();
};

}  // namespace vt
