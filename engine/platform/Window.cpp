#include "engine/platform/Window.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <cstring>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/core/Log.h"

namespace vt {
namespace {

// SDL quietly falls back to a driver with no screen when no display is reachable; a window was
// asked for, so only an explicit request may end up there.
bool ScreenlessFallback() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the hint, else the environment
  if (asked && *asked) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Keeps the GL driver and its helpers loaded for the life of the process. SDL unloads them when
// the last window closes; drivers do not all survive an unload and reload, a reopened window would
// pay the load again, and the leak checker would take the driver's unmapped globals for leaks.
void PinGraphicsDriver() {
#if defined(__linux__) && !defined(__ANDROID__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) -> int {
        const char* name = info->dlpi_name;
        if (!name || !*name) return 0;
        for (const char* part : {"EGL", "GLES", "GLX", "libGL", "glapi", "_dri", "gallium", "libdrm", "LLVM",
                                 "libX11", "libxcb", "wayland"}) {
          if (std::strstr(name, part)) {
            dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);  // only marks: nothing new loads
            break;
          }
        }
        return 0;
      },
      nullptr);
#endif
}

}  // namespace

Window::~Window() { Close(); }

bool Window::ParseGlesVersion(const char* text, int& major, int& minor) {
  if (!text) return false;
  const char* prefix = "OpenGL ES ";
  const char* at = std::strstr(text, prefix);
  if (!at) return false;
  int maj = 0, min = 0;
  if (std::sscanf(at + std::strlen(prefix), "%d.%d", &maj, &min) != 2) return false;
  major = maj;
  minor = min;
  return true;
}

bool Window::Open(const WindowOptions& options, std::string& error) {
  Close();
  // The game pauses itself on focus loss; the window must stay up and keep drawing.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string(kNoDisplayMessage) + " (" + SDL_GetError() + ")";
    return false;
  }
  m_videoStarted = true;
  if (ScreenlessFallback()) {
    error = std::string(kNoDisplayMessage) + " (no screen reachable; SDL chose '" + SDL_GetCurrentVideoDriver() + "')";
    Close();
    return false;
  }

  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  const int w = options.width > 0 ? options.width : 1280;
  const int h = options.height > 0 ? options.height : 720;
  m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!m_window) {
    error = std::string(kNoDisplayMessage) + " (cannot create the window: " + SDL_GetError() + ")";
    Close();
    return false;
  }
  m_context = SDL_GL_CreateContext(m_window);
  if (!m_context) {
    error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(m_window, m_context);
  PinGraphicsDriver();

  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  m_glVersion = version ? version : "";
  if (!ParseGlesVersion(version, m_glMajor, m_glMinor) || m_glMajor < 3) {
    error = "OpenGL ES 3.0 or newer is needed, the driver gave '" + m_glVersion + "'";
    Close();
    return false;
  }

  m_vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  int dw = 0, dh = 0;
  GetDrawableSize(dw, dh);
  Log::Messagef("window {}x{} (drawn {}x{}) on '{}', {}, vsync {}", w, h, dw, dh, videoDriver(), m_glVersion,
                m_vsync ? "on" : "off");
  return true;
}

void Window::Close() {
  if (m_context) SDL_GL_DeleteContext(m_context);
  m_context = nullptr;
  if (m_window) SDL_DestroyWindow(m_window);
  m_window = nullptr;
  if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  m_videoStarted = false;
  m_vsync = false;
  m_glVersion.clear();
  m_glMajor = m_glMinor = 0;
}

void Window::SwapBuffers() {
  if (m_window) SDL_GL_SwapWindow(m_window);
}

void Window::GetSize(int& width, int& height) const {
  width = height = 0;
  if (m_window) SDL_GetWindowSize(m_window, &width, &height);
}

void Window::GetDrawableSize(int& width, int& height) const {
  width = height = 0;
  if (m_window) SDL_GL_GetDrawableSize(m_window, &width, &height);
}

const char* Window::videoDriver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

}  // namespace vt
