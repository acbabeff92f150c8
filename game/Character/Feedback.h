#pragma once
// What one moment of the exchange shows and plays on a character (a hit taken, a death, a parry, a
// clash, a perfect dash, a dash, a landed swing): camera shake, close-up, bullet time, aberration
// flash, after-image, spark, sounds and a haptic pulse. Every part is optional.
// CharacterBase::PlayFeedback plays them in that order, which is the order the event log shows.
//
//   PlayFeedback(Feedback().Shake(ShakeFor(E_FeedbackSlot::Clash)).CloseUp().Sound("holdparry"));
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

#include "engine/core/Math.h"
#include "engine/platform/Haptics.h"

struct CameraShakeData;
struct BulletTimeArgs;
struct ChromaticAberrationEffectArgs;
struct ShadowArgs;
struct EffectArgs;

class Feedback {
 public:
  static constexpr size_t c_maxSounds = 2;

  // A camera shake from the character's impulse source.
  Feedback& Shake(const CameraShakeData* s) {
    m_shake = s;
    return *this;
  }
  // The camera's battle zoom toward the character (CharacterBase::CloseUp).
  Feedback& CloseUp() {
    m_closeUp = true;
    return *this;
  }
  Feedback& BulletTime(const BulletTimeArgs* b) {
    m_bulletTime = b;
    return *this;
  }
  // An aberration flash; with `focus`, depth of field is on until the flash ends (or at once
  // off again when the flash is refused or missing).
  Feedback& Flash(const ChromaticAberrationEffectArgs* a, bool focus = false) {
    m_flash = a;
    m_focus = focus;
    return *this;
  }
  // Runs once the flash ends or is refused, after depth of field is off.
  Feedback& AfterFlash(std::function<void()> f) {
    m_afterFlash = std::move(f);
    return *this;
  }
  // The character's after-image at its own position and facing, starting at `scale`.
  Feedback& AfterImage(const ShadowArgs* s, float scale) {
    m_afterImage = s;
    m_afterImageScale = scale;
    return *this;
  }
  Feedback& Spark(const EffectArgs* e, vt::Vec2 at) {
    m_spark = e;
    m_sparkAt = at;
    return *this;
  }
  // A sound at volume 1 on the character's own audio; at most c_maxSounds, played in order.
  Feedback& Sound(const char* name) {
    if (m_soundCount < c_maxSounds) m_sounds[m_soundCount++] = name;
    return *this;
  }
  Feedback& Haptic(vt::HapticPreset p) {
    m_haptic = p;
    return *this;
  }

  const CameraShakeData* shake() const { return m_shake; }
  bool closeUp() const { return m_closeUp; }
  const BulletTimeArgs* bulletTime() const { return m_bulletTime; }
  const ChromaticAberrationEffectArgs* flash() const { return m_flash; }
  bool focus() const { return m_focus; }
  const std::function<void()>& afterFlash() const { return m_afterFlash; }
  const ShadowArgs* afterImage() const { return m_afterImage; }
  float afterImageScale() const { return m_afterImageScale; }
  const EffectArgs* spark() const { return m_spark; }
  vt::Vec2 sparkAt() const { return m_sparkAt; }
  size_t soundCount() const { return m_soundCount; }
  const char* sound(size_t i) const { return m_sounds[i]; }
  std::optional<vt::HapticPreset> haptic() const { return m_haptic; }

 private:
  const CameraShakeData* m_shake = nullptr;
  bool m_closeUp = false;
  const BulletTimeArgs* m_bulletTime = nullptr;
  const ChromaticAberrationEffectArgs* m_flash = nullptr;
  bool m_focus = false;
  std::function<void()> m_afterFlash;
  const ShadowArgs* m_afterImage = nullptr;
  float m_afterImageScale = 1;
  const EffectArgs* m_spark = nullptr;
  vt::Vec2 m_sparkAt{};
  std::array<const char*, c_maxSounds> m_sounds{};
  size_t m_soundCount = 0;
  std::optional<vt::HapticPreset> m_haptic;
};
