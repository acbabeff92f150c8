#pragma once
// The running game, the same in a window and headless: the scene, its frame loop with every
// engine system plugged in, the store, and the harness's view of it (scripted input, state dump).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/PointerEventData.h"
#include "engine/store/KeyValueStore.h"
#include "content/HarnessBot.h"
#include "content/InputScript.h"
#include "content/Replay.h"

class ITapTapAdapter;
struct CharacterKind;

namespace vt {
class TweenManager;
class AudioDevice;
class Window;
class Renderer;
struct ScreenshotRequest;
}

struct RuntimeOptions {
  uint32_t seed = 1;
  std::string scene = "start";                       // start | training | arena
  std::string dataDir;                               // empty: the XDG data directory
  std::string settingsFile;                          // platform settings; empty: <dataDir>/platform.json if present
  std::vector<std::pair<std::string, float>> spawns;  // KIND, x
  std::shared_ptr<ITapTapAdapter> tapTap;
  bool audible = false;  // false: sounds are counted and timed but never mixed (headless)
  bool loadArt = false;  // the atlases (windowed; headless runs need only the clip tables)
  bool bot = false;      // the harness's simple player holds the controls
  float botSkill = -1;   // its skill, 0..1; < 0: the fixed player
  replay::Recorder* recorder = nullptr;  // writes every control and command of the run
  // A run played by a timeline or the bot ignores the window's focus (another window on the same
  // display must not pause it; a timeline's `focus lost` stands for a real one).
  bool followWindowFocus = true;
};

class GameRuntime {
 public:
  explicit GameRuntime(RuntimeOptions options);
  ~GameRuntime();

  // Sets up assets, the store and the scene; false with a message when something is unusable.
  bool Start(std::string& error);
  // One frame of `dt` real seconds.
  void RunFrame(float dt);
  // Opens the window and the renderer and loads the art; false with a message (no display...).
  bool OpenWindow(int width, int height, std::string& error);
  // Runs windowed until quit or `maxFrames`; `fixedDt` > 0 makes every frame that long. Returns
  // the frames run. `beforeFrame(f)` runs before frame f + 1 (scripted input); `afterFrame(n)`
  // after the n-th frame is drawn, as headless runs do after RunFrame (state dumps). A false
  // answer from it, or a screenshot that cannot be written, ends the run after that frame.
  int64_t RunWindowed(int64_t maxFrames, float fixedDt, const std::vector<vt::ScreenshotRequest>& shots,
                      const std::function<void(int64_t)>& beforeFrame, const std::function<bool(int64_t)>& afterFrame);
  bool ScreenshotFailed() const { return m_screenshotFailed; }
  // Applies one scripted command now (before the next frame's input phase).
  void Apply(const InputCommand& c);

  nlohmann::json DumpState() const;
  int64_t FrameCount() const { return m_frames; }
  vt::Scene& GetScene() { return *m_scene; }
  vt::FrameLoop& Loop() { return *m_loop; }
  vt::KeyValueStore& Store() { return m_store; }

  static std::string DefaultDataDir();
  static void DefineLayers();

 private:
  RuntimeOptions m_options;
  vt::KeyValueStore m_store;
  std::unique_ptr<vt::AudioDevice> m_audio;
  std::unique_ptr<vt::TweenManager> m_tweens;
  std::unique_ptr<vt::Scene> m_scene;
  std::unique_ptr<vt::FrameLoop> m_loop;
  int64_t m_frames = 0;
  vt::Vec2 m_shakeOffset{};  // the camera's shake offset after the last frame
  float m_mostShake = 0;     // the largest one since launch
  // Writes the controls of this frame into the knight's input: the script's and the devices'.
  void WriteControls();
  void FeedPointers();
  std::vector<vt::UIPointer> m_pointers;
  void Draw(int width, int height);

  std::unique_ptr<vt::Window> m_window;
  std::unique_ptr<vt::Renderer> m_renderer;
  vt::DrawList2D m_uiList;
  vt::ObjectRef<vt::GameObject> m_statsOverlay;  // F3: draw calls and frame time
  bool m_screenshotFailed = false;
  // Scripted input: pulses last one frame, the stick and the shield until changed.
  bool m_attackPulse = false, m_dashPulse = false, m_scriptShield = false;
  float m_scriptStick = 0;  // the joystick's deflection, -1..1
  // Taps, clicks and keys of the script, applied at the next input phase like a real touch.
  std::vector<InputCommand> m_uiCommands;
  std::unique_ptr<HarnessBot> m_bot;
  void ApplyUiCommand(const InputCommand& c);
  void Click(const std::string& target, int line);
  // The named control of a visible panel ("Panel.field"), or null with an error line naming it.
  vt::GameObject* FindPanelControl(const std::string& verb, const std::string& target, int line);
  void SetSlider(const InputCommand& c);
  // Scripted drags, one finger at a time: down on the control, a few moves, up at the end point.
  struct ScriptedDrag {
    std::string target;
    int line = 0;
    vt::Vec2 from, to;
    int step = -1;  // -1: not started yet
  };
  std::vector<ScriptedDrag> m_drags;
  void FeedScriptedDrag();
  // A canvas point as a finger in the window gives it: through whole window pixels.
  vt::Vec2 AsFingerPoint(vt::Vec2 canvasPoint) const;
  // Escape (the phone's back key) and losing the window's focus open or close the pause menu.
  void BackKey();
  void FocusLost();
  void FeedUiCommands();
  // Places a registered character at x: from its pool into the living enemies during a run, a
  // fresh one in the training scene. Null with `error` when it cannot be built.
  vt::GameObject* Place(const CharacterKind& kind, float x, std::string& error);
  void ScriptSpawn(const InputCommand& c);
  bool SetKnightHp(float hp);  // false without a standing knight
  // The harness's own events: haptics as they play.
  void HookEvents();
  vt::Subscription m_hapticsSub;
};
