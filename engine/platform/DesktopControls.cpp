/*
 * Turns one frame's raw key and pad state into the game's commands. FromInput() reads both devices
 * through the small Any helpers, combining buttons with "or" but letting one device decide the
 * direction. Merge() then joins two finished command sets, for example live and injected ones.
 */
#include "engine/platform/DesktopControls.h"

#include <initializer_list>
#include <string_view>

namespace vt {
namespace {

bool AnyHeld(const InputState& in, std::initializer_list<std::string_view> keys) {
  for (auto k : keys)
    if (in.GetKey(k)) return true;
  return false;
}
bool AnyDown(const InputState& in, std::initializer_list<std::string_view> keys) {
  for (auto k : keys)
    if (in.GetKeyDown(k)) return true;
  return false;
}
bool AnyHeld(const InputState& in, std::initializer_list<PadButton> buttons) {
  for (auto b : buttons)
    if (in.GetPadButton(b)) return true;
  return false;
}
bool AnyDown(const InputState& in, std::initializer_list<PadButton> buttons) {
  for (auto b : buttons)
    if (in.GetPadButtonDown(b)) return true;
  return false;
}

}  // namespace

DesktopControls DesktopControls::FromInput(const InputState& in) {
  DesktopControls c;
  const int keyAxis = (AnyHeld(in, {"d", "right"}) ? 1 : 0) - (AnyHeld(in, {"a", "left"}) ? 1 : 0);
  int padAxis = (in.GetPadButton(PadButton::DpadRight) ? 1 : 0) - (in.GetPadButton(PadButton::DpadLeft) ? 1 : 0);
  // The d-pad goes first; when it is idle or cancels out, the stick decides. Its tilt is reduced
  // to a sign, so 0.3 and 1.0 both give 1.
  if (padAxis == 0 && in.padStickX() != 0) padAxis = in.padStickX() > 0 ? 1 : -1;
  // Tested apart from keyAxis because A and D together give 0, which must still keep the pad from
  // moving the knight.
  const bool keyDirection = AnyHeld(in, {"a", "d", "left", "right"});
  c.moveAxis = keyDirection ? keyAxis : padAxis;

  c.attackDown = AnyDown(in, {"j"}) || AnyDown(in, {PadButton::A, PadButton::X});
  c.shieldHeld = AnyHeld(in, {"k", "space"}) ||
                 AnyHeld(in, {PadButton::B, PadButton::RightShoulder, PadButton::RightTrigger});
  c.dashDown = AnyDown(in, {"l", "lshift", "rshift"}) ||
               AnyDown(in, {PadButton::Y, PadButton::LeftShoulder, PadButton::LeftTrigger});
  c.pausePressed = AnyDown(in, {"escape"}) || AnyDown(in, {PadButton::Start});
  return c;
}

DesktopControls DesktopControls::Merge(const DesktopControls& base, const DesktopControls& over) {
  DesktopControls c;
  // A zero in `over` counts as no opinion, so it cannot stop a movement in `base`.
  c.moveAxis = over.moveAxis != 0 ? over.moveAxis : base.moveAxis;
  c.attackDown = base.attackDown || over.attackDown;
  c.dashDown = base.dashDown || over.dashDown;
  c.shieldHeld = base.shieldHeld || over.shieldHeld;
  c.pausePressed = base.pausePressed || over.pausePressed;
  return c;
}

}  // namespace vt
