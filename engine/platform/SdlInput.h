#pragma once
// SDL's input devices turned into InputState: keyboard, mouse (pointer 0), touch fingers
// (pointers from 1, each finger its own id while it touches), game controllers (opened and closed
// as they are plugged in and out) and their rumble for Haptics. Also reports focus changes and
// turns a window close into Application::Quit.
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/InputState.h"

namespace vt {

class SdlInput {
 public:
  static constexpr float kStickDeadZone = 0.25f;

  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Starts SDL's controller and haptic subsystems (either may be missing: input goes on without).
  void Open();
  void Close();

  // Window size in SDL window units and the drawn size in pixels, for pointer positions.
  void SetViewSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

  // The frame's input phase: Input::BeginFrame, then every queued SDL event into Input's state.
  void Pump();
  // One event into `state` (tests feed synthetic events here).
  void Handle(const SDL_Event& e, InputState& state);

  // Rumbles the first game pad, else the first haptic device; false when there is none.
  bool Rumble(const HapticPulse& pulse);
  int controllerCount() const { return static_cast<int>(m_pads.size()); }

  Event<bool> OnFocusChanged;          // true: gained
  Event<const SDL_Event&> OnSdlEvent;  // every event, after it was applied

  // "a", "left", "lshift", "f3"... (see InputState.h); empty for unknown keys.
  static std::string KeyName(SDL_Scancode code);
  static bool PadButtonFromSdl(int sdlButton, PadButton& out);
  // Normalised axis value with the dead zone cut out and the rest stretched back to 0..1.
  static float ApplyDeadZone(float value, float zone = kStickDeadZone);

 private:
  struct Pad {
    SDL_JoystickID id = -1;
    SDL_GameController* handle = nullptr;  // null for pads only known from events
    std::uint32_t buttons = 0;
    float stickX = 0;
  };
  struct Finger {
    SDL_TouchID touch = 0;
    SDL_FingerID finger = 0;
    int pointer = 0;
  };

  Pad& PadFor(SDL_JoystickID id);
  void AddController(int deviceIndex);
  void RemoveController(SDL_JoystickID id);
  void PublishPads(InputState& state) const;
  int PointerForFinger(SDL_TouchID touch, SDL_FingerID finger, bool create, const InputState& state);
  void ReleaseFinger(SDL_TouchID touch, SDL_FingerID finger);
  Vec2 FromWindow(float x, float y) const;
  Vec2 FromNormalised(float x, float y) const;

  std::vector<Pad> m_pads;
  std::vector<Finger> m_fingers;
  bool m_mouseDown = false;
  float m_windowW = 1280, m_windowH = 720, m_drawW = 1280, m_drawH = 720;
  std::uint32_t m_subsystems = 0;
  SDL_Haptic* m_haptic = nullptr;
  bool m_hapticTried = false;
};

}  // namespace vt
