/*
 * Translates SDL events into InputState calls and drives rumble on SDL devices. Pump starts the
 * frame and feeds each queued event to Handle, which updates the state and then passes the event
 * on to OnSdlEvent. Window and finger coordinates are converted to drawn pixels with y up, using
 * the sizes from SetViewSize. Each pad's buttons and stick are kept apart in m_pads, and
 * PublishPads merges them into the single pad that InputState knows. Fingers are mapped to small
 * pointer ids for as long as they touch.
 */
#include "engine/platform/SdlInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"

namespace vt {
namespace {

// Triggers are analogue: pressed past half way, released below 0.4 so noise near the edge does
// not chatter.
constexpr float kTriggerPress = 0.5f;
constexpr float kTriggerRelease = 0.4f;

// The raw range is lopsided: -32768 / 32767 falls just below -1, so the clamp brings it back.
float AxisValue(Sint16 raw) { return std::clamp(raw / 32767.0f, -1.0f, 1.0f); }

}  // namespace

SdlInput::~SdlInput() { Close(); }

void SdlInput::Open() {
  // Just the subsystems that did start are recorded, so Close quits exactly those and Rumble can
  // tell whether haptics are there.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) m_subsystems |= SDL_INIT_GAMECONTROLLER;
  else Log::Debugf("game controllers unavailable: {}", SDL_GetError());
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) m_subsystems |= SDL_INIT_HAPTIC;
  else Log::Debugf("haptic devices unavailable: {}", SDL_GetError());
  // Pads already plugged in arrive as "device added" events on the first pump.
}

// Device handles are closed before their subsystems quit. Handles and flags are reset on the way,
// so a second call, such as the destructor's after an explicit Close, finds nothing left to
// release.
void SdlInput::Close() {
  for (Pad& p : m_pads)
    if (p.handle) SDL_GameControllerClose(p.handle);
  m_pads.clear();
  m_fingers.clear();
  if (m_haptic) SDL_HapticClose(m_haptic);
  m_haptic = nullptr;
  m_hapticTried = false;
  if (m_subsystems) SDL_QuitSubSystem(m_subsystems);
  m_subsystems = 0;
}

void SdlInput::SetViewSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  // A pair with a zero or negative side is ignored and the old size stays, which keeps the
  // divisors in FromWindow above zero.
  if (windowWidth > 0 && windowHeight > 0) {
    m_windowW = static_cast<float>(windowWidth);
    m_windowH = static_cast<float>(windowHeight);
  }
  if (drawableWidth > 0 && drawableHeight > 0) {
    m_drawW = static_cast<float>(drawableWidth);
    m_drawH = static_cast<float>(drawableHeight);
  }
}

Vec2 SdlInput::FromWindow(float x, float y) const {
  // Scales window units to pixels and flips y. With a 1280x720 window drawn at 2560x1440, (320,
  // 180) becomes x = 640 and y = 1440 - 360 = 1080.
  return {x * m_drawW / m_windowW, m_drawH - y * m_drawH / m_windowH};
}

// SDL gives finger positions as 0..1 with y down, so the window size plays no part: (0.5, 0.25) on
// 1280x720 drawn pixels becomes (640, 540).
Vec2 SdlInput::FromNormalised(float x, float y) const { return {x * m_drawW, (1 - y) * m_drawH}; }

void SdlInput::Pump() {
  // Has to come before polling: it clears the edges, and would wipe those the new events set.
  Input::BeginFrame();
  InputState& state = Input::MutableState();
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e, state);
}

std::string SdlInput::KeyName(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return std::string(1, static_cast<char>('a' + (code - SDL_SCANCODE_A)));
  // SDL orders the digit scancodes 1 to 9 and then 0, so zero needs its own test.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return std::string(1, static_cast<char>('1' + (code - SDL_SCANCODE_1)));
  if (code == SDL_SCANCODE_0) return "0";
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return "f" + std::to_string(1 + (code - SDL_SCANCODE_F1));
  switch (code) {
    case SDL_SCANCODE_LEFT: return "left";
    case SDL_SCANCODE_RIGHT: return "right";
    case SDL_SCANCODE_UP: return "up";
    case SDL_SCANCODE_DOWN: return "down";
    case SDL_SCANCODE_SPACE: return "space";
    case SDL_SCANCODE_LSHIFT: return "lshift";
    case SDL_SCANCODE_RSHIFT: return "rshift";
    case SDL_SCANCODE_LCTRL: return "lctrl";
    case SDL_SCANCODE_RCTRL: return "rctrl";
    case SDL_SCANCODE_LALT: return "lalt";
    case SDL_SCANCODE_RALT: return "ralt";
    case SDL_SCANCODE_ESCAPE: return "escape";
    case SDL_SCANCODE_AC_BACK: return "back";  // the phone's back key
    case SDL_SCANCODE_RETURN: return "return";
    case SDL_SCANCODE_KP_ENTER: return "enter";
    case SDL_SCANCODE_TAB: return "tab";
    case SDL_SCANCODE_BACKSPACE: return "backspace";
    default: break;
  }
  // Remaining keys take SDL's name without spaces and in lower case, so "Left GUI" becomes
  // "leftgui". A scancode without a name gives an empty string, which InputState::KeyDown ignores.
  std::string name = SDL_GetScancodeName(code);
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return name;
}

// The triggers are absent because SDL reports them as axes; Handle turns those into buttons. On
// false, `out` is left untouched.
bool SdlInput::PadButtonFromSdl(int b, PadButton& out) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = PadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: out = PadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_X: out = PadButton::X; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = PadButton::Y; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = PadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_GUIDE: out = PadButton::Guide; return true;
    case SDL_CONTROLLER_BUTTON_START: out = PadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = PadButton::LeftStick; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = PadButton::RightStick; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = PadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = PadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::DpadRight; return true;
    default: return false;
  }
}

float SdlInput::ApplyDeadZone(float value, float zone) {
  const float mag = std::fabs(value);
  // Written as a negated test so that NaN also gives 0. The check on the zone keeps the division
  // below away from zero.
  if (!(mag > zone) || zone >= 1) return 0;
  // With the default zone of 0.25, a value of 0.625 gives 0.375 / 0.75 = 0.5, and movement starts
  // from 0 at the edge of the zone instead of jumping to 0.25.
  const float scaled = std::min(1.0f, (mag - zone) / (1 - zone));
  return value < 0 ? -scaled : scaled;
}

// Finds the pad or adds an entry without a handle, so button and axis events work even for a pad
// that was not opened here. The reference lasts until m_pads next grows or shrinks.
SdlInput::Pad& SdlInput::PadFor(SDL_JoystickID id) {
  for (Pad& p : m_pads)
    if (p.id == id) return p;
  Pad& p = m_pads.emplace_back();
  p.id = id;
  return p;
}

void SdlInput::AddController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    Log::Warningf("cannot open game controller {}: {}", deviceIndex, SDL_GetError());
    return;
  }
  // The index is just a position in SDL's current device list. Later events name the pad by its
  // instance id, so that is the key stored.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  Pad& p = PadFor(id);
  if (p.handle && p.handle != c) SDL_GameControllerClose(c);  // already open: SDL repeats itself
  else p.handle = c;
  const char* name = SDL_GameControllerName(c);
  Log::Messagef("game controller connected: {}", name ? name : "unnamed");
}

void SdlInput::RemoveController(SDL_JoystickID id) {
  auto it = std::find_if(m_pads.begin(), m_pads.end(), [id](const Pad& p) { return p.id == id; });
  if (it == m_pads.end()) return;
  if (it->handle) SDL_GameControllerClose(it->handle);
  m_pads.erase(it);
  Log::Message("game controller disconnected");
}

// Buttons are or-ed over the pads, so A reads as released once no pad holds it. For the stick, the
// pad pushed farthest from the centre wins: -0.8 beats 0.5, and on a tie the earlier pad keeps it.
void SdlInput::PublishPads(InputState& state) const {
  std::uint32_t held = 0;
  float stick = 0;
  for (const Pad& p : m_pads) {
    held |= p.buttons;
    if (std::fabs(p.stickX) > std::fabs(stick)) stick = p.stickX;
  }
  state.SetPadButtons(held);  // a pad pulled out while a button was held reads as a release
  state.SetPadStickX(stick);
  state.SetPadCount(static_cast<int>(m_pads.size()));
}

// A finger is identified by touch device and finger id together. An unknown one gives -1 unless
// `create` is set, so a motion or lift without a known touch adds no pointer.
int SdlInput::PointerForFinger(SDL_TouchID touch, SDL_FingerID finger, bool create, const InputState& state) {
  for (const Finger& f : m_fingers)
    if (f.touch == touch && f.finger == finger) return f.pointer;
  if (!create) return -1;
  // The lowest id that no finger holds and no pointer still shows this frame.
  int id = 1;
  // Ids start at 1 because 0 is the mouse. If pointer 1 was lifted in this frame, its Ended entry
  // is still listed, so a new finger gets 2 and the two touches stay distinct.
  for (;; ++id) {
    const bool taken = std::any_of(m_fingers.begin(), m_fingers.end(), [id](const Finger& f) { return f.pointer == id; });
    if (!taken && !state.FindPointer(id)) break;
  }
  m_fingers.push_back({touch, finger, id});
  return id;
}

void SdlInput::ReleaseFinger(SDL_TouchID touch, SDL_FingerID finger) {
  std::erase_if(m_fingers, [&](const Finger& f) { return f.touch == touch && f.finger == finger; });
}

void SdlInput::Handle(const SDL_Event& e, InputState& state) {
  switch (e.type) {
    case SDL_QUIT:
      state.RequestQuit();
      Application::Quit();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
          const bool gained = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          // Compared with the stored focus so that a repeated event does not reach the listeners,
          // who are called after the state has changed.
          if (state.focused() != gained) {
            state.SetFocused(gained);
            OnFocusChanged.Invoke(gained);
          }
          break;
        }
        case SDL_WINDOWEVENT_CLOSE:
          state.RequestQuit();
          Application::Quit();
          break;
        default: break;
      }
      break;

    case SDL_KEYDOWN:
      if (!e.key.repeat) state.KeyDown(KeyName(e.key.keysym.scancode));
      break;
    case SDL_KEYUP: state.KeyUp(KeyName(e.key.keysym.scancode)); break;

    // Touches also arrive as synthetic mouse events; the finger events below carry them.
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      state.SetMousePosition(FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      // Without the button held, the mouse has a position but no pointer.
      if (m_mouseDown) state.PointerMove(0, state.mousePosition());
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      const Vec2 p = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      state.SetMousePosition(p);
      // m_mouseDown pairs presses with releases: a second press, or a release without a press,
      // updates the position and nothing else.
      if (e.type == SDL_MOUSEBUTTONDOWN && !m_mouseDown) {
        m_mouseDown = true;
        state.PointerDown(0, p);
      } else if (e.type == SDL_MOUSEBUTTONUP && m_mouseDown) {
        m_mouseDown = false;
        state.PointerUp(0, p);
      }
      break;
    }

    case SDL_FINGERDOWN: {
      const int id = PointerForFinger(e.tfinger.touchId, e.tfinger.fingerId, true, state);
      state.PointerDown(id, FromNormalised(e.tfinger.x, e.tfinger.y));
      break;
    }
    case SDL_FINGERMOTION: {
      const int id = PointerForFinger(e.tfinger.touchId, e.tfinger.fingerId, false, state);
      if (id > 0) state.PointerMove(id, FromNormalised(e.tfinger.x, e.tfinger.y));
      break;
    }
    case SDL_FINGERUP: {
      const int id = PointerForFinger(e.tfinger.touchId, e.tfinger.fingerId, false, state);
      if (id > 0) state.PointerUp(id, FromNormalised(e.tfinger.x, e.tfinger.y));
      // The mapping is dropped at once, after the pointer has ended, while the Ended entry stays
      // in the state until the next BeginFrame.
      ReleaseFinger(e.tfinger.touchId, e.tfinger.fingerId);
      break;
    }

    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index; in the removal event and the button and axis events it is
      // the instance id.
      AddController(e.cdevice.which);
      PublishPads(state);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      RemoveController(e.cdevice.which);
      PublishPads(state);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      PadButton b;
      if (!PadButtonFromSdl(e.cbutton.button, b)) break;
      Pad& pad = PadFor(e.cbutton.which);
      if (e.type == SDL_CONTROLLERBUTTONDOWN) pad.buttons |= InputState::Mask(b);
      else pad.buttons &= ~InputState::Mask(b);
      PublishPads(state);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad& pad = PadFor(e.caxis.which);
      const float v = AxisValue(e.caxis.value);
      auto trigger = [&pad, v](PadButton b) {
        const bool held = (pad.buttons & InputState::Mask(b)) != 0;
        // Between the two thresholds the trigger keeps its state: rising to 0.45 does not press
        // it, 0.55 does, and falling back to 0.45 still counts as held until it drops below 0.4.
        if (!held && v >= kTriggerPress) pad.buttons |= InputState::Mask(b);
        else if (held && v < kTriggerRelease) pad.buttons &= ~InputState::Mask(b);
      };
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: pad.stickX = ApplyDeadZone(v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: trigger(PadButton::LeftTrigger); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: trigger(PadButton::RightTrigger); break;
        default: break;
      }
      PublishPads(state);
      break;
    }
    default: break;
  }
  // The breaks above leave the switch, not the function, so events that changed nothing are passed
  // on too.
  OnSdlEvent.Invoke(e);
}

bool SdlInput::Rumble(const HapticPulse& pulse) {
  // Maps 0..1 to SDL's 16-bit motor range, dropping the fraction: 0.5 becomes 32767. The clamp
  // keeps the conversion within what Uint16 can hold.
  auto strength = [](float s) { return static_cast<Uint16>(std::clamp(s, 0.0f, 1.0f) * 65535.0f); };
  const auto ms = static_cast<Uint32>(std::max(0, pulse.milliseconds));
  // The first pad that accepts the rumble ends the search; pads that refuse it are passed over,
  // and the haptic device is tried last.
  for (const Pad& p : m_pads)
    if (p.handle && SDL_GameControllerRumble(p.handle, strength(pulse.lowFrequency), strength(pulse.highFrequency), ms) == 0)
      return true;
  if (!m_haptic && !m_hapticTried && (m_subsystems & SDL_INIT_HAPTIC)) {
    m_hapticTried = true;  // probing is slow on some systems: once per session
    for (int i = 0; i < SDL_NumHaptics() && !m_haptic; ++i) {
      SDL_Haptic* h = SDL_HapticOpen(i);
      // A device is kept if it supports simple rumble and initialises for it; others are closed
      // again and the search goes on.
      if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) m_haptic = h;
      else if (h) SDL_HapticClose(h);
    }
  }
  // Simple rumble takes a single strength, so the stronger motor decides: a pulse of 0.35 low and
  // 0.6 high plays at 0.6.
  if (m_haptic) return SDL_HapticRumblePlay(m_haptic, std::max(pulse.lowFrequency, pulse.highFrequency), ms) == 0;
  return false;
}

}  // namespace vt
