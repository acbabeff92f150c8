#pragma once
// The GLES 3.0 renderer: GL state, the batch programs, one dynamic vertex/index batch, the
// texture cache for vt::Images and the screen-space post chain. Needs a current GLES 3.0 context
// (the platform layer makes it); everything happens on the thread that owns the context.
//
// A frame:  BeginFrame(w, h)                 clears the window, bars included, to black
//           BeginScene(clear, post)          offscreen when a post effect is on, else the window
//           Draw(sceneList, CameraProjection(camera))
//           EndScene()                       post chain into the letter-boxed viewport
//           Draw(uiList, CanvasProjection()) overlays, drawn after the post chain
//           EndFrame()                       then the platform swaps (screenshots before that)
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Letterbox.h"
#include "engine/render/PostProcessSettings.h"
#include "engine/render/RenderStats.h"

namespace vt {

class Camera;

class Renderer {
 public:
  Renderer();
  // Frees GL objects. Call Shutdown() (or destroy it) while the context is still current.
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Builds the programs and buffers. False with a reason when no GLES 3.0 context is current or a
  // shader does not build.
  bool Init(std::string& error);
  void Shutdown();
  bool ready() const;

  // Starts a frame for a drawable of this many pixels.
  void BeginFrame(int drawableWidth, int drawableHeight);
  const Letterbox& letterbox() const;

  // Scene pass; `clear` fills the viewport. The post settings are read here and in EndScene.
  void BeginScene(Color clear, const PostProcessSettings& post);
  void EndScene();

  // Draws a list with a view-projection (list space → clip space) into the current pass: the scene
  // between BeginScene and EndScene, else the window's viewport. Commands run together into one
  // draw call while their indices follow on, their images fit textureSlots() and the extra
  // sampling a wider call costs over the area it covers stays small (a layer over the whole view
  // keeps a call of its own pages); the material and its parameters travel with the vertices, so
  // they never split a call, and the list's order is kept exactly. Returns the draw calls issued.
  int Draw(const DrawList2D& list, const Affine2D& viewProjection);
  // Distinct images one draw call can sample at most (8 where the driver has the units; 0 before
  // Init).
  int textureSlots() const;
  void EndFrame();

  // Counters of the frame in progress (or the last one, after EndFrame).
  const RenderStats& stats() const;

  // The window's current contents (call before the swap), rows top down, opaque.
  bool ReadFrame(Image& out) const;
  // The final frame (after post and UI) as a PNG of the drawable's size; call it after the frame's
  // draws and before the swap (the back buffer is undefined after it).
  bool SaveScreenshot(const std::string& pngPath);

  // Drops the texture of an image about to be freed (the cache is keyed by address and version).
  void ForgetImage(const Image* image);
  int textureCount() const;
  // Bytes the uploaded textures take on the GPU (as RGBA8, 4 a pixel).
  size_t textureBytes() const;

  // Texture memory for atlas pages kept on disk. Over it, making room for a page evicts the pages
  // least recently used that nobody has drawn or kept for a while (see KeepPages); they are read
  // again when needed. Pages in use are never evicted, so a moment that needs more than the budget
  // gets it, and the pages are shed again once it has passed. 0: no budget. The default is low
  // enough that when it gives way to the knight, the backdrop, the HUD and the largest kind all
  // in use (121 MB), the textures still stay under 128 MB.
  static constexpr size_t kDefaultTextureBudget = 96u << 20;
  // Frames a page must go undrawn and unkept before it may be evicted (half a second at 60 Hz):
  // a kind just felled may be followed by another of its kind.
  static constexpr uint64_t kPageIdleFrames = 30;
  void SetTextureBudget(size_t bytes);
  size_t textureBudget() const;
  // Pages of the frame's live sprites, drawn or not (off-screen, culled), stay up together with
  // every other page of their atlases (a kind's art). Those of the atlases `ahead` (live sprites
  // near the view) that are not up are read on workers, before they come into view, and go up as
  // soon as they are read; a read nobody has asked for again for kPageIdleFrames is dropped. Call
  // it once a frame, between BeginFrame and the draws.
  void KeepPages(const std::vector<const Image*>& live, const std::vector<const Image*>& ahead);
  // Since Init: pages evicted under the budget, pages uploaded again after an eviction, and the
  // longest a frame waited for page reads (ms; a page not read ahead is read while drawing).
  int pagesEvicted() const;
  // The most bytes the textures took at once since Init.
  size_t peakTextureBytes() const;
  int pagesReloaded() const;
  float longestPageWaitMs() const;
  // Runs the post chain even with every effect off (to check that it copies the scene exactly).
  void SetAlwaysPostProcess(bool value);

  // World → clip for an orthographic camera (its position, size and pixel aspect).
  static Affine2D CameraProjection(const Camera& camera);
  // Canvas (1920 x 1080, origin bottom-left) → clip.
  static Affine2D CanvasProjection();
  // The rectangle `view` of list space → the whole clip square.
  static Affine2D OrthoProjection(Rect view);

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

}  // namespace vt
