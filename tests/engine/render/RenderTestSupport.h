#pragma once
// Shared pieces for the renderer tests: one GLES 3.0 context for the whole program (SDL's
// offscreen driver unless SDL_VIDEODRIVER says otherwise), images and frames built in code, and a scene whose camera maps one
// world unit to 100 pixels of a 160 x 90 drawable, so a 100-ppu frame lands texel for pixel.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <ostream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Image.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/OnCi.h"

namespace vt::rendertest {

// The surface is larger than most drawables the tests pass, so a test can letterbox a 4:3 area.
constexpr int kSurfaceW = 320, kSurfaceH = 240;
constexpr int kW = 160, kH = 90;  // the usual drawable: 16:9, no bars

struct GlContext {
  bool ok = false;
  std::string error;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

inline bool OpenGl(GlContext& g) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    g.error = std::string("no video: ") + SDL_GetError();
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  g.window = SDL_CreateWindow("render tests", 0, 0, kSurfaceW, kSurfaceH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!g.window) {
    g.error = std::string("no window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  g.context = SDL_GL_CreateContext(g.window);
  if (!g.context) {
    g.error = std::string("no GLES 3.0 context: ") + SDL_GetError();
    SDL_DestroyWindow(g.window);
    g.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_GL_MakeCurrent(g.window, g.context);
  return true;
}

inline GlContext& Gl() {
  static GlContext gl = [] {
    GlContext g;
    // Mesa's software rasteriser draws on the calling thread: the pictures are tiny, and its
    // worker threads can still hold frame data when the leak checker runs at exit.
    setenv("LP_NUM_THREADS", "0", 0);
    if (std::getenv("SDL_VIDEODRIVER")) {
      g.ok = OpenGl(g);
      return g;
    }
    // Offscreen first, with the display hidden from SDL: it would bring up D-Bus through the X
    // server, whose allocations the leak checker reports. Then whatever the machine has.
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("DISPLAY");
    g.ok = OpenGl(g);
    unsetenv("SDL_VIDEODRIVER");
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    if (!g.ok && display) g.ok = OpenGl(g);
    return g;
  }();
  return gl;
}

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}
inline Rgba ToRgba(Color c) {
  auto q = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}
// Pixel of an image read back from the frame; y counts up from the bottom row.
inline Rgba PixelUp(const Image& img, int x, int y) {
  const uint8_t* p = &img.rgba[(static_cast<size_t>(img.height - 1 - y) * img.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}
inline bool Near(Rgba a, Rgba b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
#define EXPECT_RGB_NEAR(actual, expected) \
  EXPECT_PRED3(::vt::rendertest::Near, actual, ::vt::rendertest::ToRgba(expected), 2)

inline void Fill(Image& img, int x0, int y0, int w, int h, Color c) {
  const Rgba q = ToRgba(c);
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
      p[0] = static_cast<uint8_t>(q.r);
      p[1] = static_cast<uint8_t>(q.g);
      p[2] = static_cast<uint8_t>(q.b);
      p[3] = static_cast<uint8_t>(q.a);
    }
}

// Scene on a 160 x 90 drawable, camera at the origin, 100 px per world unit, black background.
class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Gl().ok)
      VT_SKIP_OFF_CI("no GLES 3.0 context can be made here (" << Gl().error
                                                              << "); run the tests under xvfb-run or with Mesa's EGL");
    std::string error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    Time::Reset();
    GameObject* camGo = scene.CreateGameObject("camera");
    camGo->SetTag("MainCamera");
    camera = camGo->AddComponent<Camera>();
    camera->SetOrthographicSize(0.45f);
    camera->backgroundColor = Color::Black();
    system = &scene.GetSystem<RenderSystem>();
    system->SetRenderer(&renderer);
  }

  // The driver renders on its own threads: let it finish before the next test (or the leak
  // checker at exit) looks at memory.
  void TearDown() override {
    if (Gl().ok) glFinish();
  }

  // A page owned by the fixture (stable address), filled with one colour.
  Image& Page(int w, int h, Color c = Color::White()) {
    Image& img = m_pages.emplace_back();
    img.name = "page" + std::to_string(m_pages.size());
    img.Resize(w, h);
    Fill(img, 0, 0, w, h, c);
    return img;
  }
  // A frame covering a pixel rectangle of a page; pivot in pixels from the frame's top-left.
  const SpriteFrame* Frame(const Image& page, int x, int y, int w, int h, Vec2 pivotPx, float ppu = 100) {
    SpriteFrame& f = m_frames.emplace_back();
    f.name = "frame" + std::to_string(m_frames.size());
    f.page = &page;
    f.uv = {static_cast<float>(x) / page.width, static_cast<float>(y) / page.height,
            static_cast<float>(w) / page.width, static_cast<float>(h) / page.height};
    f.sizePx = {static_cast<float>(w), static_cast<float>(h)};
    f.pivotPx = pivotPx;
    f.ppu = ppu;
    return &f;
  }
  SpriteRenderer* Sprite(const SpriteFrame* frame, Vec2 position, const std::string& name = "sprite") {
    GameObject* go = scene.CreateGameObject(name);
    go->transform().SetPosition({position, 0});
    return go->AddComponent<SpriteRenderer>(frame);
  }
  Image Draw(int w = kW, int h = kH) {
    system->Render(w, h);
    Image img;
    EXPECT_TRUE(renderer.ReadFrame(img));
    return img;
  }
  // The drawable pixel (x right, y up from the bottom) whose centre is at this world point.
  static Vec2 ToPixel(Vec2 world) { return {(world.x + 0.8f) * 100, (world.y + 0.45f) * 100}; }

  Scene scene;
  Renderer renderer;
  Camera* camera = nullptr;
  RenderSystem* system = nullptr;

 private:
  std::deque<Image> m_pages;
  std::deque<SpriteFrame> m_frames;
};

}  // namespace vt::rendertest
