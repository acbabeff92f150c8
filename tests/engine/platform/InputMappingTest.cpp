// The desktop mapping the game reads: which keys and pad buttons mean what, pulses that last
// exactly one frame, a shield that stays up while held, and the harness's injected controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/DesktopControls.h"
#include "engine/platform/Input.h"
#include "engine/platform/SdlInput.h"

namespace vt {
namespace {

// Key names, SDL events and injected controls go into one shared input state, and the resulting
// DesktopControls are read back. S gives write access to that state and C takes a new snapshot of
// the controls by value. BeginFrame separates frames: attack, dash and pause last until the next
// call, while movement and shield follow what is held. Because the state is static, the fixture
// resets it before and after each test.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  InputState& S() { return Input::MutableState(); }
  static DesktopControls C() { return Input::controls(); }
};

// Keys pressed together within one frame, and the controls they should produce.
struct KeyCase {
  std::vector<std::string> keys;
  DesktopControls expected;
};

TEST_F(InputTest, KeysMapToControlsOnTheirFirstFrame) {
  // The values are move axis, attack, dash, shield and pause, in that order. Opposite directions
  // cancel to 0, even when an arrow key meets a letter key, and the last row holds keys that map
  // to nothing.
  const KeyCase cases[] = {
      {{"a"}, {-1, false, false, false, false}},
      {{"left"}, {-1, false, false, false, false}},
      {{"d"}, {1, false, false, false, false}},
      {{"right"}, {1, false, false, false, false}},
      {{"a", "d"}, {0, false, false, false, false}},
      {{"left", "d"}, {0, false, false, false, false}},
      {{"j"}, {0, true, false, false, false}},
      {{"k"}, {0, false, false, true, false}},
      {{"space"}, {0, false, false, true, false}},
      {{"l"}, {0, false, true, false, false}},
      {{"lshift"}, {0, false, true, false, false}},
      {{"rshift"}, {0, false, true, false, false}},
      {{"escape"}, {0, false, false, false, true}},
      {{"d", "j", "k"}, {1, true, false, true, false}},
      {{"w", "s", "f3", "return"}, {0, false, false, false, false}},
  };
  for (const KeyCase& c : cases) {
    // Without the reset, keys from the previous row would still be down; a held "a" would turn the
    // "d" row into 0.
    Input::Reset();
    Input::BeginFrame();
    for (const auto& k : c.keys) S().KeyDown(k);
    EXPECT_EQ(C(), c.expected) << ::testing::PrintToString(c.keys);
  }
}

TEST_F(InputTest, PressesPulseForOneFrameWhileHeldControlsStay) {
  Input::BeginFrame();
  for (const char* k : {"j", "l", "k", "d", "escape"}) S().KeyDown(k);
  EXPECT_EQ(C(), (DesktopControls{1, true, true, true, true}));
  for (int frame = 0; frame < 3; ++frame) {
    Input::BeginFrame();  // all still held
    // Only the direction and the shield survive the new frame. The attack key is still down, as
    // the next check shows, but its pulse is over.
    EXPECT_EQ(C(), (DesktopControls{1, false, false, true, false})) << "frame " << frame;
    EXPECT_TRUE(S().GetKey("j"));
  }
  Input::BeginFrame();
  // Releasing takes effect within the same frame, and the key-up flag lasts only until the next
  // BeginFrame.
  S().KeyUp("k");
  S().KeyUp("d");
  EXPECT_FALSE(C().shieldHeld);
  EXPECT_EQ(C().moveAxis, 0);
  EXPECT_TRUE(S().GetKeyUp("k"));
  Input::BeginFrame();
  EXPECT_FALSE(S().GetKeyUp("k"));
}

TEST_F(InputTest, TwoPressesInOneFrameGiveOnePulseAndAPressReleasedInTheFrameStillCounts) {
  Input::BeginFrame();
  S().KeyDown("j");
  S().KeyUp("j");
  S().KeyDown("j");
  S().KeyUp("j");
  // The pulse is set by the press and is not taken back by a release in the same frame, so a very
  // quick tap is not lost.
  EXPECT_TRUE(C().attackDown);
  EXPECT_FALSE(S().GetKey("j"));
  Input::BeginFrame();
  EXPECT_FALSE(C().attackDown);
}

TEST_F(InputTest, KeyRepeatIsNotANewPress) {
  SdlInput in;
  // Zeroed, so repeat starts at 0 and the first event counts as a real press.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_J;
  Input::BeginFrame();
  in.Handle(e, S());
  EXPECT_TRUE(C().attackDown);
  Input::BeginFrame();
  // A non-zero repeat marks the system's auto-repeat, which must leave the key held without
  // starting another attack.
  e.key.repeat = 1;
  in.Handle(e, S());
  EXPECT_FALSE(C().attackDown);
  EXPECT_TRUE(S().GetKey("j"));
}

// Controls are looked up by these strings, so a changed spelling would disconnect a key from its
// action.
TEST(KeyNames, ScancodesGetTheNamesTheGameAsksFor) {
  const std::pair<SDL_Scancode, const char*> table[] = {
      {SDL_SCANCODE_A, "a"},          {SDL_SCANCODE_D, "d"},           {SDL_SCANCODE_J, "j"},
      {SDL_SCANCODE_K, "k"},          {SDL_SCANCODE_L, "l"},           {SDL_SCANCODE_Z, "z"},
      {SDL_SCANCODE_LEFT, "left"},    {SDL_SCANCODE_RIGHT, "right"},   {SDL_SCANCODE_SPACE, "space"},
      {SDL_SCANCODE_LSHIFT, "lshift"}, {SDL_SCANCODE_RSHIFT, "rshift"}, {SDL_SCANCODE_ESCAPE, "escape"},
      {SDL_SCANCODE_F3, "f3"},        {SDL_SCANCODE_F12, "f12"},       {SDL_SCANCODE_1, "1"},
      {SDL_SCANCODE_0, "0"},          {SDL_SCANCODE_RETURN, "return"}, {SDL_SCANCODE_PAGEUP, "pageup"},
  };
  for (auto [code, name] : table) EXPECT_EQ(SdlInput::KeyName(code), name);
}

// Pad events as SDL delivers them, fed straight to the translation.
SDL_Event PadButtonEvent(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(b);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}
SDL_Event PadAxisEvent(SDL_JoystickID pad, SDL_GameControllerAxis axis, float value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = static_cast<Uint8>(axis);
  // Scales -1..1 to SDL's signed 16-bit range. Using 32767 keeps 1.0 from overflowing; 0.45
  // becomes 14745, with the fraction cut off.
  e.caxis.value = static_cast<Sint16>(value * 32767);
  return e;
}

struct PadCase {
  SDL_GameControllerButton button;
  DesktopControls expected;
};

TEST_F(InputTest, PadButtonsMapToControls) {
  // Attack, shield and dash each have two buttons, pause has one, and the Back button maps to
  // nothing.
  const PadCase cases[] = {
      {SDL_CONTROLLER_BUTTON_A, {0, true, false, false, false}},
      {SDL_CONTROLLER_BUTTON_X, {0, true, false, false, false}},
      {SDL_CONTROLLER_BUTTON_B, {0, false, false, true, false}},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {0, false, false, true, false}},
      {SDL_CONTROLLER_BUTTON_Y, {0, false, true, false, false}},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {0, false, true, false, false}},
      {SDL_CONTROLLER_BUTTON_START, {0, false, false, false, true}},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {-1, false, false, false, false}},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {1, false, false, false, false}},
      {SDL_CONTROLLER_BUTTON_BACK, {0, false, false, false, false}},
  };
  for (const PadCase& c : cases) {
    Input::Reset();
    // A new translator for each row, along with the reset, so nothing held on the previous pad
    // carries over.
    SdlInput in;
    Input::BeginFrame();
    // No device-added event is sent first; a button event alone is enough for the pad to count.
    in.Handle(PadButtonEvent(3, c.button, true), S());
    EXPECT_EQ(C(), c.expected) << "button " << c.button;
    Input::BeginFrame();
    EXPECT_FALSE(C().attackDown || C().dashDown || C().pausePressed) << "pulses end, button " << c.button;
    EXPECT_EQ(C().shieldHeld, c.expected.shieldHeld) << "held stays, button " << c.button;
    in.Handle(PadButtonEvent(3, c.button, false), S());
    // After the release everything is back to its default, including the axis for the two D-pad
    // rows.
    EXPECT_EQ(C(), DesktopControls{}) << "released, button " << c.button;
  }
}

TEST_F(InputTest, TriggersActAsButtonsWithHysteresis) {
  SdlInput in;
  Input::BeginFrame();
  // The same 0.45 is sent twice with opposite results: it is too weak to press the trigger, but
  // strong enough to keep it pressed after 0.6.
  in.Handle(PadAxisEvent(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.45f), S());
  EXPECT_FALSE(C().shieldHeld);
  in.Handle(PadAxisEvent(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.6f), S());
  EXPECT_TRUE(C().shieldHeld);
  in.Handle(PadAxisEvent(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.45f), S());
  EXPECT_TRUE(C().shieldHeld) << "no chatter just under the press point";
  in.Handle(PadAxisEvent(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.1f), S());
  EXPECT_FALSE(C().shieldHeld);
  in.Handle(PadAxisEvent(1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f), S());
  EXPECT_TRUE(C().dashDown);
}

TEST_F(InputTest, StickMovesPastTheDeadZoneAndKeysWinOverIt) {
  // Up to 0.25 either way the stick is ignored; beyond that the axis jumps to a full -1 or 1, so
  // 0.3 moves like 1.0.
  const std::pair<float, int> table[] = {{0.0f, 0}, {0.2f, 0}, {-0.25f, 0}, {0.3f, 1}, {-0.3f, -1}, {1.0f, 1}, {-1.0f, -1}};
  SdlInput in;
  for (auto [x, axis] : table) {
    // No BeginFrame is needed between values, because the axis is a level and not a pulse.
    in.Handle(PadAxisEvent(1, SDL_CONTROLLER_AXIS_LEFTX, x), S());
    EXPECT_EQ(C().moveAxis, axis) << "stick " << x;
  }
  // (0.625 - 0.25) / (1 - 0.25) = 0.5, so output starts from zero at the edge of the dead zone
  // instead of jumping.
  EXPECT_FLOAT_EQ(SdlInput::ApplyDeadZone(0.625f), 0.5f) << "the rest of the range is stretched back to 0..1";
  EXPECT_FLOAT_EQ(SdlInput::ApplyDeadZone(-1.0f), -1.0f);
  in.Handle(PadAxisEvent(1, SDL_CONTROLLER_AXIS_LEFTX, 1.0f), S());
  // The stick is still fully right, so -1 shows that the key replaces it rather than being added
  // to it.
  S().KeyDown("a");
  EXPECT_EQ(C().moveAxis, -1);
  S().KeyDown("d");
  EXPECT_EQ(C().moveAxis, 0) << "both keys cancel even with the stick pushed";
}

TEST_F(InputTest, TwoPadsShareTheStateAndUnpluggingReleasesTheirButtons) {
  SdlInput in;
  Input::BeginFrame();
  in.Handle(PadButtonEvent(1, SDL_CONTROLLER_BUTTON_B, true), S());
  in.Handle(PadButtonEvent(2, SDL_CONTROLLER_BUTTON_B, true), S());
  in.Handle(PadButtonEvent(1, SDL_CONTROLLER_BUTTON_B, false), S());
  EXPECT_TRUE(C().shieldHeld) << "the other pad still holds it";
  EXPECT_EQ(S().padCount(), 2);
  // For a removal, SDL puts the pad's instance id in which, the same id its button events carry.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 2;
  in.Handle(removed, S());
  EXPECT_FALSE(C().shieldHeld);
  // No button-up event was sent for pad 2, so the removal itself must produce the release,
  // including the one-frame up flag.
  EXPECT_TRUE(S().GetPadButtonUp(PadButton::B));
  EXPECT_EQ(S().padCount(), 1);
}

TEST_F(InputTest, InjectedControlsPulseForOneFrameAndMergeWithDevices) {
  DesktopControls c;
  c.moveAxis = -1;
  c.attackDown = true;
  c.shieldHeld = true;
  Input::Inject(c);
  EXPECT_EQ(C(), DesktopControls{}) << "seen from the next frame on";
  Input::BeginFrame();
  // The injected attack lasts one frame like a real press, while the direction and shield stay
  // until another injection replaces them.
  EXPECT_EQ(C(), (DesktopControls{-1, true, false, true, false}));
  Input::BeginFrame();
  EXPECT_EQ(C(), (DesktopControls{-1, false, false, true, false}));

  // Two injections before one frame keep both pulses.
  Input::Inject({0, false, true, false, false});
  // Pulses from both calls add up, giving dash from the first and pause from the second. Held
  // values come from the latest call, so the axis is 1 and the shield injected earlier drops.
  Input::Inject({1, false, false, false, true});
  Input::BeginFrame();
  EXPECT_EQ(C(), (DesktopControls{1, false, true, false, true}));

  S().KeyDown("j");
  EXPECT_TRUE(C().attackDown) << "devices still count";
  S().KeyDown("a");
  // The injected 1 overrides the held "a"; adding the two would have given 0.
  EXPECT_EQ(C().moveAxis, 1) << "a scripted direction wins";
  Input::ClearInjected();
  // Clearing works at once, without a new frame, and the key that is still down takes over.
  EXPECT_EQ(C().moveAxis, -1);
}

}  // namespace
}  // namespace vt
