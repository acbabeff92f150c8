#pragma once
// The knight's commands as a desktop player gives them, read once per frame.
//   keyboard: A / D or Left / Right move, J attack, K or Space shield (held),
//             L or either Shift dash, Esc pause
//   game pad: left stick (dead zone 0.25) or d-pad move, A or X attack,
//             B, RB or RT shield (held), Y, LB or LT dash, Start pause
// Left and right together cancel; a key direction wins over the pad. The harness and tests fill
// the same struct and inject it (Input::Inject).
#include "engine/platform/InputState.h"

namespace vt {

struct DesktopControls {
  int moveAxis = 0;           // -1 left, 0 none, +1 right
  bool attackDown = false;    // pressed this frame
  bool dashDown = false;      // pressed this frame
  bool shieldHeld = false;    // level: held now
  bool pausePressed = false;  // pressed this frame

  constexpr bool operator==(const DesktopControls&) const = default;

  static DesktopControls FromInput(const InputState& in);
  // Both sources at once: a non-zero axis of `over` wins, the buttons combine.
  static DesktopControls Merge(const DesktopControls& base, const DesktopControls& over);
};

}  // namespace vt
