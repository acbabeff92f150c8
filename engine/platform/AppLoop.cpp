/*
 * Runs the windowed frame loop and parses the screenshot argument it can act on. Run() hooks input
 * pumping into the FrameLoop's events phase, then repeats simulate, draw, swap and wait until a
 * quit or the frame limit. The hook and the haptics backend point into this object and Run()'s
 * locals, so both are undone before it returns.
 */
#include "engine/platform/AppLoop.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"

namespace vt {

bool ParseScreenshotArg(std::string_view text, ScreenshotRequest& out, std::string& error) {
  const auto colon = text.find(':');
  // The first colon splits the text, so the file may contain more: "1:C:/a.png" gives frame 1 and
  // "C:/a.png". On failure `out` stays untouched.
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) {
    error = "expected FRAME:FILE, got '" + std::string(text) + "'";
    return false;
  }
  std::int64_t frame = 0;
  const char* first = text.data();
  const char* last = text.data() + colon;
  auto [end, ec] = std::from_chars(first, last, frame);
  // The end check rejects trailing characters such as "12x"; numbers too large for 64 bits fail
  // through ec.
  if (ec != std::errc() || end != last || frame < 0) {
    error = "the frame in '" + std::string(text) + "' must be a whole number >= 0";
    return false;
  }
  out.frame = std::max<std::int64_t>(frame, 1);
  out.file = std::string(text.substr(colon + 1));
  return true;
}

AppLoop::AppLoop(Window& window, FrameLoop& loop) : m_window(window), m_loop(loop) {}

AppLoop::~AppLoop() = default;

std::int64_t AppLoop::Run(const AppLoopOptions& options, const AppCallbacks& callbacks) {
  m_frames = 0;
  if (!m_window.isOpen()) {
    Log::Error("app loop: the window is not open");
    return 0;
  }
  m_input.Open();
  Subscription focus = m_input.OnFocusChanged.Subscribe([&callbacks](bool focused) {
    if (callbacks.onFocusChanged) callbacks.onFocusChanged(focused);
  });
  Haptics::SetBackend([this](const HapticPulse& p) { return m_input.Rumble(p); });

  // The input phase comes first in the frame; a hook set earlier (the UI's) runs right after it.
  std::function<void()> previous = m_loop.Hooks().events;
  m_loop.Hooks().events = [this, &previous] {
    int ww, wh, dw, dh;
    m_window.GetSize(ww, wh);
    m_window.GetDrawableSize(dw, dh);
    // Sizes are refreshed before pumping so this frame's events meet the current window size.
    m_input.SetViewSize(ww, wh, dw, dh);
    m_input.Pump();
    if (previous) previous();
  };

  SDL_DisplayMode mode{};
  // 0 tells the pacer that the refresh rate is unknown.
  const int hz = SDL_GetWindowDisplayMode(m_window.sdlWindow(), &mode) == 0 ? mode.refresh_rate : 0;
  m_pacer.Reset(m_window.vsync(), hz);
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  auto now = [freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
  double last = now();
  int drawnW = -1, drawnH = -1;

  while (!Application::QuitRequested() && (options.maxFrames < 0 || m_frames < options.maxFrames)) {
    if (callbacks.beforeFrame) callbacks.beforeFrame(m_frames);

    const double start = now();
    float dt;
    if (options.fixedDt > 0) {
      dt = options.fixedDt;
    } else if (m_frames == 0) {
      // The first frame has no earlier start to measure from, so it takes one target period, 1/60
      // s at 60 fps.
      dt = 1.0f / static_cast<float>(Application::targetFrameRate());
    } else {
      // A 0.4 s stall with maxDt 0.1 advances the game by 0.1 s only.
      dt = std::clamp(static_cast<float>(start - last), 0.0f, options.maxDt > 0 ? options.maxDt : 0.1f);
    }
    last = start;
    m_lastDt = dt;

    m_loop.RunFrame(dt);
    // Counted before drawing, so screenshots and onShown see 1 for the first frame while
    // beforeFrame saw 0.
    ++m_frames;

    int w, h;
    m_window.GetDrawableSize(w, h);
    // drawnW is -1 until the first draw, which keeps the initial size from being reported as a
    // resize.
    if ((w != drawnW || h != drawnH) && drawnW >= 0 && callbacks.onResize) callbacks.onResize(w, h);
    drawnW = w;
    drawnH = h;
    if (callbacks.onDraw) callbacks.onDraw(w, h);
    for (const ScreenshotRequest& s : options.screenshots)
      if (s.frame == m_frames && callbacks.onScreenshot) callbacks.onScreenshot(m_frames, s.file);
    m_window.SwapBuffers();
    if (callbacks.onShown) callbacks.onShown(m_frames);

    if (options.limitFrameRate) {
      const double wait = m_pacer.Wait(now(), Application::targetFrameRate());
      // SDL_Delay takes whole milliseconds, so 0.0074 s sleeps 7 ms. The pacer advances its
      // deadline by full periods, so the lost fraction does not add up.
      if (wait > 0.0005) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
  }

  m_loop.Hooks().events = previous;
  Haptics::SetBackend(nullptr);
  m_input.Close();
  return m_frames;
}

std::int64_t RunWindowed(Window& window, FrameLoop& loop, const AppCallbacks& callbacks, const AppLoopOptions& options) {
  AppLoop app(window, loop);
  return app.Run(options, callbacks);
}

}  // namespace vt
