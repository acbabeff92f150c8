// The window and the app loop under SDL's offscreen driver: a GLES 3 context that draws, a fixed
// dt that advances the clock exactly, screenshots taken from the drawn frame, events pumped into
// the frame that follows them, and a clean stop on quit.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/AppLoop.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"

namespace vt {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) {
      m_had = true;
      m_old = old;
    }
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_had) setenv(m_name, m_old.c_str(), 1);
    else unsetenv(m_name);
  }

 private:
  const char* m_name;
  bool m_had = false;
  std::string m_old;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Input::Reset();
    Application::ClearQuit();
    std::string error;
    ASSERT_TRUE(window.Open({}, error)) << error;
  }
  void TearDown() override {
    window.Close();
    Application::ClearQuit();
    Input::Reset();
    Time::Reset();
  }
  ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
  // The offscreen driver needs no X server; with one in reach SDL's D-Bus client would launch a
  // session bus through it, a process that outlives the test.
  ScopedEnv display{"DISPLAY", nullptr};
  Window window;
};

std::vector<unsigned char> Pixel(int x, int y) {
  std::vector<unsigned char> px(4);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}

TEST_F(WindowTest, OpensAGles3ContextThatClearsToAColour) {
  EXPECT_GE(window.glMajor(), 3) << window.glVersion();
  int w, h, dw, dh;
  window.GetSize(w, h);
  window.GetDrawableSize(dw, dh);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  EXPECT_GE(dw, 1280);
  EXPECT_GE(dh, 720);
  glViewport(0, 0, dw, dh);
  glClearColor(1.0f, 0.5f, 0.25f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  const auto px = Pixel(dw / 2, dh / 2);
  EXPECT_EQ(px[0], 255);
  EXPECT_NEAR(px[1], 128, 1);
  EXPECT_NEAR(px[2], 64, 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WindowTest, FixedDtRunsExactFramesAndScreenshotsSeeTheDrawnFrame) {
  Scene scene;
  FrameLoop loop(scene);
  AppLoopOptions options;
  options.fixedDt = 0.05f;
  options.maxFrames = 6;
  options.limitFrameRate = false;
  options.screenshots = {{2, "two.png"}, {5, "five.png"}};
  std::vector<std::string> order;
  AppCallbacks cb;
  cb.beforeFrame = [&](std::int64_t f) { order.push_back("before" + std::to_string(f)); };
  cb.onDraw = [&](int w, int h) {
    order.push_back("draw");
    const float shade = static_cast<float>(Time::frameCount()) / 10.0f;
    glViewport(0, 0, w, h);
    glClearColor(shade, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  };
  std::vector<int> reds;
  cb.onScreenshot = [&](std::int64_t frame, const std::string& file) {
    order.push_back("shot" + std::to_string(frame) + ":" + file);
    reds.push_back(Pixel(10, 10)[0]);
  };

  EXPECT_EQ(RunWindowed(window, loop, cb, options), 6);
  EXPECT_EQ(Time::frameCount(), 6);
  EXPECT_NEAR(Time::unscaledTime(), 0.3f, 1e-5f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.05f);
  EXPECT_EQ(order, (std::vector<std::string>{"before0", "draw", "before1", "draw", "shot2:two.png", "before2", "draw",
                                             "before3", "draw", "before4", "draw", "shot5:five.png", "before5", "draw"}));
  ASSERT_EQ(reds.size(), 2u);
  EXPECT_NEAR(reds[0], 51, 1);   // frame 2: 0.2 red
  EXPECT_NEAR(reds[1], 128, 1);  // frame 5: 0.5 red
}

TEST_F(WindowTest, EventsPushedBeforeAFrameArriveInItsInputPhaseAndQuitStopsTheLoop) {
  Scene scene;
  FrameLoop loop(scene);
  std::vector<std::string> phases;
  loop.Hooks().events = [&] { phases.push_back("ui"); };  // a hook already there keeps running
  AppLoopOptions options;
  options.fixedDt = 1 / 60.0f;
  options.maxFrames = 100;
  options.limitFrameRate = false;
  std::vector<DesktopControls> seen;
  std::vector<bool> focus;
  AppCallbacks cb;
  cb.onFocusChanged = [&](bool f) { focus.push_back(f); };
  cb.beforeFrame = [&](std::int64_t f) {
    SDL_Event e{};
    if (f == 1) {
      e.type = SDL_KEYDOWN;
      e.key.keysym.scancode = SDL_SCANCODE_J;
      SDL_PushEvent(&e);
      e = SDL_Event{};
      e.type = SDL_CONTROLLERBUTTONDOWN;
      e.cbutton.which = 42;
      e.cbutton.button = SDL_CONTROLLER_BUTTON_B;
      SDL_PushEvent(&e);
    } else if (f == 2) {
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
      e.window.windowID = SDL_GetWindowID(window.sdlWindow());
      SDL_PushEvent(&e);
    } else if (f == 4) {
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
    }
  };
  cb.onDraw = [&](int, int) { seen.push_back(Input::controls()); };

  const std::int64_t frames = RunWindowed(window, loop, cb, options);
  EXPECT_EQ(frames, 5) << "the frame that received the quit finishes, then the loop ends";
  EXPECT_TRUE(Application::QuitRequested());
  ASSERT_GE(seen.size(), 3u);
  EXPECT_FALSE(seen[0].attackDown);
  EXPECT_TRUE(seen[1].attackDown) << "in the frame whose input phase pumped it";
  EXPECT_TRUE(seen[1].shieldHeld) << "pad events come through the queue as well";
  EXPECT_FALSE(seen[2].attackDown);
  EXPECT_TRUE(seen[2].shieldHeld);
  EXPECT_EQ(focus, std::vector<bool>{false});
  EXPECT_EQ(phases.size(), 5u);
  ASSERT_TRUE(static_cast<bool>(loop.Hooks().events)) << "the earlier hook is put back";
  loop.Hooks().events();
  EXPECT_EQ(phases.size(), 6u);
}

TEST(WindowOpen, NoReachableDisplayGivesTheClearMessage) {
  // Nothing named and no display server: SDL would fall back to a screenless driver.
  ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  ScopedEnv x11("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  Window w;
  std::string error;
  if (w.Open({}, error)) {
    // Only a real screen may answer; a screenless driver here is the fall-back this test forbids.
    const std::string driver = w.videoDriver() ? w.videoDriver() : "";
    ASSERT_NE(driver, "offscreen");
    ASSERT_NE(driver, "dummy");
    GTEST_SKIP() << "a display is reachable here through '" << w.videoDriver() << "'";
  }
  EXPECT_EQ(error.rfind(Window::kNoDisplayMessage, 0), 0u) << error;
  EXPECT_FALSE(w.isOpen());
}

TEST(GlesVersion, OnlyOpenGlEsVersionsParse) {
  int major = 0, minor = 0;
  EXPECT_TRUE(Window::ParseGlesVersion("OpenGL ES 3.2 Mesa 22.3.6", major, minor));
  EXPECT_EQ(major, 3);
  EXPECT_EQ(minor, 2);
  EXPECT_TRUE(Window::ParseGlesVersion("OpenGL ES 2.0 (ANGLE)", major, minor));
  EXPECT_EQ(major, 2);
  EXPECT_FALSE(Window::ParseGlesVersion("4.6 (Core Profile) Mesa", major, minor));
  EXPECT_FALSE(Window::ParseGlesVersion(nullptr, major, minor));
}

}  // namespace
}  // namespace vt

// libdbus keeps allocations of its session-bus autolaunch (SDL video starts D-Bus when a desktop
// session is around); they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
