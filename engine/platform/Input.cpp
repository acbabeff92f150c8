#include "engine/platform/Input.h"

namespace vt {
namespace {
InputState g_state;
DesktopControls g_pending;  // injected, not yet applied
DesktopControls g_injected; // applied for this frame
}  // namespace

const InputState& Input::state() { return g_state; }
InputState& Input::MutableState() { return g_state; }

DesktopControls Input::controls() { return DesktopControls::Merge(DesktopControls::FromInput(g_state), g_injected); }

void Input::Inject(const DesktopControls& c) {
  // Pulses add up, so two injections between frames cannot swallow a press.
  g_pending.moveAxis = c.moveAxis;
  g_pending.shieldHeld = c.shieldHeld;
  g_pending.attackDown |= c.attackDown;
  g_pending.dashDown |= c.dashDown;
  g_pending.pausePressed |= c.pausePressed;
}

void Input::ClearInjected() {
  g_pending = {};
  g_injected = {};
}

void Input::BeginFrame() {
  g_state.BeginFrame();
  g_injected = g_pending;
  g_pending.attackDown = g_pending.dashDown = g_pending.pausePressed = false;
}

void Input::Reset() {
  g_state.Clear();
  ClearInjected();
}

}  // namespace vt
