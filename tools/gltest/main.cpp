// Draws a stress scene (sprites of one page over several layers, sparks, post effects) and prints
// the render counters: CPU time of collecting and issuing the frame, draw calls, sprites.
#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

// Returns 2 for bad arguments, 1 when video, context or renderer cannot be set up, and 0 after a
// complete run.
int main(int argc, char** argv) {
  bool windowed = false;
  int sprites = 2000, frames = 300;
  std::string shot;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that takes a value matches only if another argument follows, so a trailing
    // --frames ends up at the usage message.
    if (a == "--window") windowed = true;
    else if (a == "--sprites" && i + 1 < argc) sprites = std::atoi(argv[++i]);
    else if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
    else if (a == "--screenshot" && i + 1 < argc) shot = argv[++i];
    else {
      std::fprintf(stderr, "usage: gltest [--window] [--sprites N] [--frames N] [--screenshot FILE]\n");
      return 2;
    }
  }
  // SDL reads this variable during SDL_Init, so it has to be set first. The final 0 keeps a driver
  // the caller has already chosen.
  if (!windowed) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no video: %s\n", SDL_GetError());
    return 1;
  }
  // The context attributes must be set before the window is created, because SDL uses them when it
  // picks the window's pixel format.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  const int w = 1280, h = 720;
  SDL_Window* window = SDL_CreateWindow("gltest", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (windowed ? 0 : SDL_WINDOW_HIDDEN));
  // A failed window leaves the context null too, so one check covers both and SDL_GetError still
  // tells which call failed.
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "no GLES 3.0 context: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(windowed ? 1 : 0);
  vt::Renderer renderer;
  std::string error;
  if (!renderer.Init(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  // One 64x64 page: a rounded tile per quarter, in four colours.
  vt::Image page;
  page.Resize(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Quarters are numbered row by row: pixel (40,10) gives 0 * 2 + 1 = 1 and pixel (10,40)
      // gives 1 * 2 + 0 = 2. The uv rectangles below use the same numbering.
      const int q = (y / 32) * 2 + x / 32;
      // Offset from the tile's centre, which lies between pixels 15 and 16, scaled so that it runs
      // from about -0.97 to 0.97.
      const float dx = (x % 32 - 15.5f) / 16, dy = (y % 32 - 15.5f) / 16;
      uint8_t* p = &page.rgba[(y * 64 + x) * 4];
      const uint8_t tones[4][3] = {{230, 90, 70}, {90, 200, 120}, {80, 130, 230}, {240, 220, 120}};
      std::memcpy(p, tones[q], 3);
      // Alpha is cut at a radius of about 15.2 pixels. The colour is written outside it as well,
      // so transparent texels hold the tile's colour too.
      p[3] = dx * dx + dy * dy < 0.9f ? 255 : 0;
    }
  vt::SpriteFrame frames4[4];
  for (int q = 0; q < 4; ++q) {
    // Frames point at `page` and sprites are handed the address of a frame, so both stay in this
    // scope for the whole run.
    frames4[q].page = &page;
    frames4[q].uv = {(q % 2) * 0.5f, (q / 2) * 0.5f, 0.5f, 0.5f};
    frames4[q].sizePx = {32, 32};
    frames4[q].pivotPx = {16, 16};
    frames4[q].ppu = 32;
  }

  vt::Scene scene;
  vt::GameObject* camGo = scene.CreateGameObject("camera");
  camGo->SetTag("MainCamera");
  camGo->AddComponent<vt::Camera>()->SetOrthographicSize(8.4375f);
  vt::RenderSystem& rs = scene.GetSystem<vt::RenderSystem>();
  rs.SetRenderer(&renderer);
  std::vector<vt::SpriteRenderer*> all;
  for (int i = 0; i < sprites; ++i) {
    vt::GameObject* go = scene.CreateGameObject("s");
    // The steps scatter sprites over x -14 to 14 and y -8 to 8 without randomness: sprite 100 gets
    // 37 mod 28 - 14 = -5 and 53 mod 16 - 8 = -3.
    go->transform().SetPosition({std::fmod(i * 0.37f, 28.0f) - 14, std::fmod(i * 0.53f, 16.0f) - 8, 0});
    auto* r = go->AddComponent<vt::SpriteRenderer>(&frames4[i % 4]);
    // Frame, layer and flip repeat every 4, 5 and 3 sprites, so a combination recurs after 60 and
    // neighbours in creation order differ in layer.
    r->SetSortingLayer(1 + i % 5);
    r->SetFlipX(i % 3 == 0);
    all.push_back(r);
  }
  vt::ParticleSettings sparks;
  sparks.emissionRate = 60;
  sparks.lifetime = {0.5f, 1.2f};
  sparks.startSpeed = {2, 5};
  sparks.gravity = {0, -6};
  sparks.colorOverLife = vt::ColorGradient::FromTo({1, 0.9f, 0.5f, 1}, {1, 0.3f, 0.1f, 0});
  sparks.sizeOverLife = vt::ValueCurve::Linear(1, 0.2f);
  scene.CreateGameObject("sparks")->AddComponent<vt::ParticleSystem>(sparks);

  double totalMs = 0, buildMs = 0;
  int drawCalls = 0;
  bool running = true;
  // With a window the loop runs until Escape or a quit event; otherwise it also stops after
  // `frames` rounds.
  for (int f = 0; running && (windowed || f < frames); ++f) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      if (e.type == SDL_KEYDOWN) {
        vt::PostProcessSettings& p = rs.postProcess;
        switch (e.key.keysym.sym) {
          case SDLK_ESCAPE: running = false; break;
          case SDLK_1: p.chromaticAberration = p.chromaticAberration > 0 ? 0 : 1; break;
          case SDLK_2: p.depthOfField = !p.depthOfField; break;
          case SDLK_3: p.shockWaveDistance = p.ShockWaveActive() ? -1.0f : 0.1f; break;
          case SDLK_4: p.maskColor = p.maskColor.a > 0 ? vt::Color{0, 0, 0, 0} : vt::Color{1, 0, 0, 0.4f}; break;
          default: break;
        }
      }
    }
    vt::PostProcessSettings& p = rs.postProcess;
    // An active wave grows by 0.01 a frame and restarts at 0.1 once past 1, so it stays on screen
    // until key 3 turns it off.
    if (p.ShockWaveActive()) p.shockWaveDistance = p.shockWaveDistance > 1 ? 0.1f : p.shockWaveDistance + 0.01f;
    for (size_t i = 0; i < all.size(); i += 7) all[i]->transform().SetLocalRotation(f * 2.0f + i);
    // The step is fixed rather than measured, so the simulated time per frame does not depend on
    // how fast the machine draws.
    rs.Simulate(1 / 60.0f, 1 / 60.0f);
    int dw = w, dh = h;
    // The window can be resized and may have more pixels than its nominal size on dense displays,
    // so the size is read anew each frame.
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    rs.Render(dw, dh);
    totalMs += rs.stats().frameMs;
    {
      // The list is built once more just to time that part; frameMs has already been added up, so
      // this extra pass does not count in it.
      const auto t0 = std::chrono::steady_clock::now();
      rs.BuildSceneList(*camGo->GetComponent<vt::Camera>());
      buildMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    drawCalls = rs.stats().drawCalls;
    // The picture is taken before the swap, since the back buffer's contents are undefined
    // afterwards.
    if (!shot.empty() && f == frames - 1) renderer.SaveScreenshot(shot);
    SDL_GL_SwapWindow(window);
  }
  std::printf("%d sprites drawn, %d particles, %d draw calls, %.3f ms CPU per frame (%.3f ms sorting and batching)\n",
              rs.stats().sprites, rs.stats().particles, drawCalls, totalMs / std::max(frames, 1),
              buildMs / std::max(frames, 1));
  std::fflush(stdout);
  // GL calls need a live context, so the renderer goes first, then context, window and SDL, in
  // reverse order of creation.
  renderer.Shutdown();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
