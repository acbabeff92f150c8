#pragma once
// The game window with its OpenGL ES 3.0 context. Resizable, high-DPI aware (the drawn size in
// pixels may exceed the window size), vsync when the driver offers it. Works under SDL's offscreen
// driver for headless screenshots (SDL_VIDEODRIVER=offscreen).
#include <SDL2/SDL.h>

#include <string>

namespace vt {

struct WindowOptions {
  std::string title = "Vantorel";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool highDpi = true;
  bool vsync = true;
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window and makes its context current. On failure returns false with a message in
  // `error` ("no display: ..." when no display can be opened).
  bool Open(const WindowOptions& options, std::string& error);
  void Close();
  bool isOpen() const { return m_window != nullptr; }

  void SwapBuffers();

  // Window size in SDL window units and the drawn size in pixels.
  void GetSize(int& width, int& height) const;
  void GetDrawableSize(int& width, int& height) const;

  // Whether the swap waits for the display (SDL accepted a swap interval of 1).
  bool vsync() const { return m_vsync; }
  // The context's GL_VERSION string and its parsed major.minor.
  const std::string& glVersion() const { return m_glVersion; }
  int glMajor() const { return m_glMajor; }
  int glMinor() const { return m_glMinor; }
  const char* videoDriver() const;

  SDL_Window* sdlWindow() const { return m_window; }
  SDL_GLContext glContext() const { return m_context; }

  static constexpr const char* kNoDisplayMessage = "no display: run with --headless or under xvfb-run";

  // Parses "OpenGL ES 3.2 Mesa ..." into 3, 2; false for anything that is not OpenGL ES.
  static bool ParseGlesVersion(const char* text, int& major, int& minor);

 private:
  SDL_Window* m_window = nullptr;
  SDL_GLContext m_context = nullptr;
  bool m_videoStarted = false;
  bool m_vsync = false;
  std::string m_glVersion;
  int m_glMajor = 0, m_glMinor = 0;
};

}  // namespace vt
