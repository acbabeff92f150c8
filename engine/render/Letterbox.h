#pragma once
// Fits the 16:9 game picture inside a window of any size, with black bars on the two sides that
// are too long, and maps points between the window, the canvas and the camera viewport:
//   window   pixels of the size given, origin top-left, y down (as SDL reports pointers);
//   canvas   the UI's reference space, 1920 x 1080 units, origin bottom-left, y up;
//   viewport 0..1 across the letter-boxed picture, origin bottom-left (as Camera uses).
// Pass drawable pixels for drawing and window points for input; the mapping is the same.
#include "engine/core/Math.h"

namespace vt {

// Whole pixels, origin bottom-left (the convention of glViewport).
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const PixelRect&) const = default;
};

class Letterbox {
 public:
  static constexpr float kCanvasWidth = 1920.0f;
  static constexpr float kCanvasHeight = 1080.0f;
  static constexpr float kAspect = kCanvasWidth / kCanvasHeight;

  Letterbox() : Letterbox(1920, 1080) {}
  // Sizes below 1 pixel count as 1.
  Letterbox(int windowWidth, int windowHeight);

  int windowWidth() const { return m_windowW; }
  int windowHeight() const { return m_windowH; }
  // The picture inside the window.
  const PixelRect& viewport() const { return m_viewport; }
  // Window pixels per canvas unit (the UI's scale factor: viewport height / 1080).
  float canvasScale() const { return static_cast<float>(m_viewport.height) / kCanvasHeight; }

  bool Contains(Vec2 windowPoint) const;
  Vec2 WindowToViewport(Vec2 windowPoint) const;
  Vec2 ViewportToWindow(Vec2 viewportPoint) const;
  Vec2 WindowToCanvas(Vec2 windowPoint) const;
  Vec2 CanvasToWindow(Vec2 canvasPoint) const;
  static constexpr Vec2 ViewportToCanvas(Vec2 v) { return {v.x * kCanvasWidth, v.y * kCanvasHeight}; }
  static constexpr Vec2 CanvasToViewport(Vec2 c) { return {c.x / kCanvasWidth, c.y / kCanvasHeight}; }

 private:
  int m_windowW = 1, m_windowH = 1;
  PixelRect m_viewport;
};

}  // namespace vt
