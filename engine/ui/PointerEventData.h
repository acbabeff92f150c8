#pragma once
// Pointer input for the UI: what the platform reports each frame, and what controls receive.
#include <cstdint>

#include "engine/core/Math.h"

namespace vt {

enum class UIPointerPhase : uint8_t {
  Began,       // touched down / button pressed this frame
  Moved,       // moved (pressed or hovering)
  Stationary,  // still there, not moved
  Ended,       // lifted this frame
  Canceled,    // taken away by the system: released without a click
};

// One pointer as fed to UISystem, already in canvas units.
struct UIPointer {
  int id = 0;
  Vec2 position;
  UIPointerPhase phase = UIPointerPhase::Moved;
};

enum class PointerEventKind : uint8_t { Down, Up, Click, BeginDrag, Drag, EndDrag, Enter, Exit };

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;       // canvas units
  Vec2 delta;          // since the previous report of this pointer
  Vec2 pressPosition;  // where it went down
  bool dragging = false;
};

}  // namespace vt
