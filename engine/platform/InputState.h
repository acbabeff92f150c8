#pragma once
// Everything the input devices said during one frame: pointers (mouse and touches), keys and the
// game pad, with this-frame edges. Written by the device layer (or a test, or the harness) and
// read by the game; BeginFrame ends the previous frame's edges.
//
// Positions are screen pixels of the drawn area: origin bottom-left, y up (the Camera's screen
// space). Key names are lower-case names of the physical keys of a US layout: "a".."z", "0".."9",
// "left", "right", "up", "down", "space", "lshift", "rshift", "lctrl", "rctrl", "lalt", "ralt",
// "escape", "return", "tab", "backspace", "f1".."f12", others as SDL names them, lower-case.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace vt {

enum class PointerPhase : std::uint8_t { Began, Moved, Stationary, Ended };

// The mouse is pointer 0 while its left button is down; touches get ids from 1.
struct Pointer {
  int id = 0;
  Vec2 position{};
  PointerPhase phase = PointerPhase::Began;
  Vec2 startPosition{};
};

struct PointerEvent {
  int id = 0;
  Vec2 position{};
  PointerPhase phase = PointerPhase::Began;  // Began, Moved or Ended
};

enum class PadButton : std::uint8_t {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, LeftTrigger, RightTrigger,
  Count
};

class InputState {
 public:
  // Ends the last frame: edges clear, ended pointers go, the rest become Stationary.
  void BeginFrame();
  // Forgets everything (keys up, no pointers, no pad).
  void Clear();

  // Pointers touching now, plus those that ended this frame (phase Ended).
  const std::vector<Pointer>& pointers() const { return m_pointers; }
  // This frame's pointer changes in the order they happened (a tap inside one frame gives Began
  // then Ended).
  const std::vector<PointerEvent>& pointerEvents() const { return m_pointerEvents; }
  const Pointer* FindPointer(int id) const;
  Vec2 mousePosition() const { return m_mouse; }

  bool GetKey(std::string_view name) const;      // held
  bool GetKeyDown(std::string_view name) const;  // went down this frame
  bool GetKeyUp(std::string_view name) const;    // went up this frame
  bool anyKeyDown() const;

  bool GetPadButton(PadButton b) const { return Bit(m_padHeld, b); }
  bool GetPadButtonDown(PadButton b) const { return Bit(m_padDown, b); }
  bool GetPadButtonUp(PadButton b) const { return Bit(m_padUp, b); }
  // Left stick x after the dead zone, rescaled to -1..1.
  float padStickX() const { return m_padStickX; }
  int padCount() const { return m_padCount; }

  bool focused() const { return m_focused; }
  bool focusLostThisFrame() const { return m_focusLost; }
  bool focusGainedThisFrame() const { return m_focusGained; }
  bool quitRequested() const { return m_quit; }

  // Writers. Positions as above.
  void PointerDown(int id, Vec2 position);
  void PointerMove(int id, Vec2 position);
  void PointerUp(int id, Vec2 position);
  void SetMousePosition(Vec2 p) { m_mouse = p; }
  void KeyDown(std::string_view name);
  void KeyUp(std::string_view name);
  void PadButtonDown(PadButton b);
  void PadButtonUp(PadButton b);
  // Whole held set of every connected pad (edges derive from the change).
  void SetPadButtons(std::uint32_t heldMask);
  void SetPadStickX(float x) { m_padStickX = x; }
  void SetPadCount(int n) { m_padCount = n; }
  void SetFocused(bool focused);
  void RequestQuit() { m_quit = true; }

  static constexpr std::uint32_t Mask(PadButton b) { return 1u << static_cast<unsigned>(b); }

 private:
  struct KeyEntry {
    std::string name;
    bool held = false, down = false, up = false;
  };
  static bool Bit(std::uint32_t m, PadButton b) { return (m & Mask(b)) != 0; }
  KeyEntry* FindKey(std::string_view name);
  const KeyEntry* FindKey(std::string_view name) const;
  Pointer* Find(int id);

  std::vector<Pointer> m_pointers;
  std::vector<PointerEvent> m_pointerEvents;
  Vec2 m_mouse{};
  std::vector<KeyEntry> m_keys;  // every key seen so far; a handful, searched linearly
  std::uint32_t m_padHeld = 0, m_padDown = 0, m_padUp = 0;
  float m_padStickX = 0;
  int m_padCount = 0;
  bool m_focused = true, m_focusLost = false, m_focusGained = false;
  bool m_quit = false;
};

}  // namespace vt
