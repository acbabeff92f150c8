/*
 * Looks up a rumble pulse for a preset, hands it to the installed backend and counts the request.
 * The calls share one function-local State, built on first use, while the listeners sit in a
 * static event of their own. PlayPreset checks the switch and the preset, counts, tries the
 * backend and then tells the listeners.
 */
#include "engine/platform/Haptics.h"

#include <array>

#include "engine/core/Log.h"

namespace vt {
namespace {

// Count comes last in the enum, so its value is the number of presets before it, 5. The tables
// below are indexed by enum value and must keep the enum's order.
constexpr std::size_t kPresets = static_cast<std::size_t>(HapticPreset::Count);

struct State {
  bool enabled = true;
  bool noDeviceLogged = false;
  std::array<std::int64_t, kPresets> counts{};
  std::int64_t total = 0;
  Haptics::Backend backend;
};

State& S() {
  static State s;
  return s;
}

// Short and light for UI ticks, longer and heavier as the moment grows.
constexpr std::array<HapticPulse, kPresets> kPulses{{
    {0.0f, 0.25f, 20},   // Selection
    {0.35f, 0.6f, 90},   // Success
    {0.7f, 0.7f, 160},   // Warning
    {0.3f, 0.45f, 40},   // LightImpact
    {0.9f, 1.0f, 70},    // RigidImpact
}};
constexpr std::array<const char*, kPresets> kNames{{"Selection", "Success", "Warning", "LightImpact", "RigidImpact"}};

// Rejects Count itself and larger values cast to the enum; the underlying type is unsigned, so one
// comparison is enough.
bool Valid(HapticPreset p) { return static_cast<std::size_t>(p) < kPresets; }

}  // namespace

void Haptics::PlayPreset(HapticPreset preset) {
  State& s = S();
  if (!s.enabled || !Valid(preset)) return;
  ++s.counts[static_cast<std::size_t>(preset)];
  ++s.total;
  // An empty std::function throws when called, hence the test first. A backend that returns false
  // counts as no device.
  const bool played = s.backend && s.backend(PresetPulse(preset));
  if (!played && !s.noDeviceLogged) {
    s.noDeviceLogged = true;
    Log::Message("haptics: no rumble device, presets play silently");
  }
  // Raised after the counters moved, so a listener that reads playedCount sees this play included.
  OnPlayed().Invoke(preset);
}

bool Haptics::enabled() { return S().enabled; }
void Haptics::SetEnabled(bool on) { S().enabled = on; }

HapticPulse Haptics::PresetPulse(HapticPreset preset) {
  return Valid(preset) ? kPulses[static_cast<std::size_t>(preset)] : HapticPulse{};
}

const char* Haptics::PresetName(HapticPreset preset) {
  return Valid(preset) ? kNames[static_cast<std::size_t>(preset)] : "";
}

std::int64_t Haptics::playedCount() { return S().total; }
std::int64_t Haptics::playedCount(HapticPreset preset) {
  return Valid(preset) ? S().counts[static_cast<std::size_t>(preset)] : 0;
}

Event<HapticPreset>& Haptics::OnPlayed() {
  static Event<HapticPreset> e;
  return e;
}

void Haptics::SetBackend(Backend backend) { S().backend = std::move(backend); }

void Haptics::Reset() {
  State& s = S();
  s.enabled = true;
  s.noDeviceLogged = false;
  s.counts = {};
  s.total = 0;
  s.backend = nullptr;
}

}  // namespace vt
