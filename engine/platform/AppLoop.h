#pragma once
// The windowed app loop. Per frame: the caller's beforeFrame, one FrameLoop frame whose input
// phase pumps SDL's events, the draw callback with the drawn size, screenshot callbacks, the
// swap, then pacing. Real time (measured, clamped) or a fixed dt that makes windowed runs
// deterministic. Ends on a window close, Application::Quit or the frame limit.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/Window.h"

namespace vt {

// "--screenshot FRAME:FILE": after the draw of frame FRAME (1 = the first frame; 0 counts as 1).
struct ScreenshotRequest {
  std::int64_t frame = 1;
  std::string file;
};
// False with a message for anything but a whole number >= 0, a colon and a file name.
bool ParseScreenshotArg(std::string_view text, ScreenshotRequest& out, std::string& error);

struct AppLoopOptions {
  float fixedDt = 0;          // > 0: every frame advances by exactly this many seconds
  float maxDt = 0.1f;         // measured frames longer than this (a stall, a dragged window) are cut
  std::int64_t maxFrames = -1;  // < 0: until quit
  std::vector<ScreenshotRequest> screenshots;
  bool limitFrameRate = true;  // pace frames when vsync does not (off: as fast as possible)
};

struct AppCallbacks {
  std::function<void(std::int64_t frame)> beforeFrame;  // frame about to run, 0-based
  std::function<void(int width, int height)> onDraw;    // drawn size in pixels; the context is current
  // After the draw of a requested frame, before the swap: the back buffer still holds the frame.
  std::function<void(std::int64_t frame, const std::string& file)> onScreenshot;
  std::function<void(bool focused)> onFocusChanged;     // from the input phase
  std::function<void(int width, int height)> onResize;  // the drawn size changed
  std::function<void(std::int64_t frame)> onShown;      // after the swap: the frame is on screen
};

class AppLoop {
 public:
  AppLoop(Window& window, FrameLoop& loop);
  ~AppLoop();
  AppLoop(const AppLoop&) = delete;
  AppLoop& operator=(const AppLoop&) = delete;

  // Runs until a quit or the frame limit; returns the frames run. Installs the input phase on the
  // frame loop (chained before any events hook already there) and the pad rumble as the haptics
  // backend for the duration.
  std::int64_t Run(const AppLoopOptions& options, const AppCallbacks& callbacks);

  SdlInput& input() { return m_input; }
  std::int64_t framesRun() const { return m_frames; }
  float lastDt() const { return m_lastDt; }
  bool pacing() const { return m_pacer.limiting(); }

 private:
  Window& m_window;
  FrameLoop& m_loop;
  SdlInput m_input;
  FramePacer m_pacer;
  std::int64_t m_frames = 0;
  float m_lastDt = 0;
};

// Convenience: one AppLoop over `window` and `loop`.
std::int64_t RunWindowed(Window& window, FrameLoop& loop, const AppCallbacks& callbacks,
                         const AppLoopOptions& options = {});

}  // namespace vt
