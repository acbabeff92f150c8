#pragma once
// The running game, the same in a window and headless: the scene, its frame loop with every
// engine system plugged in, the store, and the harness's view of it (scripted input, state dump).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"

class ITapTapAdapter;
struct InputCommand;

namespace vt {
class TweenManager;
class AudioDevice;
}

struct RuntimeOptions {
  uint32_t seed = 1;
  std::string scene = "start";                       // start | training | arena
  std::string dataDir;                               // empty: the XDG data directory
  std::vector<std::pair<std::string, float>> spawns;  // KIND, x
  std::shared_ptr<ITapTapAdapter> tapTap;
  bool audible = false;  // false: sounds are counted and timed but never mixed (headless)
};

class GameRuntime {
 public:
  explicit GameRuntime(RuntimeOptions options);
  ~GameRuntime();

  // Sets up assets, the store and the scene; false with a message when something is unusable.
  bool Start(std::string& error);
  // One frame of `dt` real seconds.
  void RunFrame(float dt);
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
  // Pulses from the script, cleared after the frame that saw them.
  bool m_attackPulse = false, m_dashPulse = false;
};
