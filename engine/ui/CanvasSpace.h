#pragma once
// The UI's reference space and its mapping to pixels. The canvas is 1920 x 1080 units, origin
// bottom-left, y up, scaled to match the height of the letter-boxed 16:9 viewport.
#include "engine/core/Math.h"
#include "engine/render/Letterbox.h"

namespace vt {

struct CanvasSpace {
  static constexpr float kReferenceWidth = 1920.0f;
  static constexpr float kReferenceHeight = 1080.0f;
  static constexpr Rect ReferenceRect() { return {0, 0, kReferenceWidth, kReferenceHeight}; }

  // Pixels per canvas unit inside `viewport`.
  static float ScaleFactor(const PixelRect& viewport);
  // Pixels measured from the bottom-left of the window (the viewport's own convention).
  static Vec2 PixelToCanvas(Vec2 pixel, const PixelRect& viewport);
  static Vec2 CanvasToPixel(Vec2 canvas, const PixelRect& viewport);
  // Window points as input reports them (origin top-left, y down).
  static Vec2 WindowToCanvas(Vec2 windowPoint, const PixelRect& viewport, int windowHeight);
  static Vec2 CanvasToWindow(Vec2 canvas, const PixelRect& viewport, int windowHeight);
};

}  // namespace vt
