#pragma once
// The process-wide input of the current frame. The device layer (SdlInput) writes the state during
// the frame's input phase; game code reads `state()` and `controls()`. Without a window (headless),
// call BeginFrame from the frame loop's events hook so injected pulses still last one frame.
#include "engine/platform/DesktopControls.h"
#include "engine/platform/InputState.h"

namespace vt {

class Input {
 public:
  static const InputState& state();
  // For the device layer and tests.
  static InputState& MutableState();

  // The desktop mapping of this frame's devices, merged with injected controls.
  static DesktopControls controls();

  // Controls from a script or a test, seen from the next BeginFrame on. The axis and the shield
  // stay until replaced; attack, dash and pause pulse for exactly that one frame (several
  // injections before one frame add their pulses up).
  static void Inject(const DesktopControls& c);
  static void ClearInjected();

  // Starts a frame's input: the last frame's edges end, pending injected controls apply.
  static void BeginFrame();
  // Back to no input at all (tests).
  static void Reset();
};

}  // namespace vt
