/*
 * Converts points between canvas units and pixels with one uniform scale taken from the viewport's
 * height; the window variants flip y and leave the rest to the pixel pair.
 */
#include "engine/ui/CanvasSpace.h"

namespace vt {

float CanvasSpace::ScaleFactor(const PixelRect& viewport) {
  // A viewport without height counts as one pixel high, so dividing by the scale stays defined; a
  // height of 540 gives 0.5.
  return static_cast<float>(viewport.height > 0 ? viewport.height : 1) / kReferenceHeight;
}

Vec2 CanvasSpace::PixelToCanvas(Vec2 pixel, const PixelRect& viewport) {
  const float s = ScaleFactor(viewport);
  return {(pixel.x - static_cast<float>(viewport.x)) / s, (pixel.y - static_cast<float>(viewport.y)) / s};
}

Vec2 CanvasSpace::CanvasToPixel(Vec2 canvas, const PixelRect& viewport) {
  const float s = ScaleFactor(viewport);
  return {static_cast<float>(viewport.x) + canvas.x * s, static_cast<float>(viewport.y) + canvas.y * s};
}

Vec2 CanvasSpace::WindowToCanvas(Vec2 p, const PixelRect& viewport, int windowHeight) {
  return PixelToCanvas({p.x, static_cast<float>(windowHeight) - p.y}, viewport);
}

Vec2 CanvasSpace::CanvasToWindow(Vec2 c, const PixelRect& viewport, int windowHeight) {
  const Vec2 px = CanvasToPixel(c, viewport);
  return {px.x, static_cast<float>(windowHeight) - px.y};
}

}  // namespace vt
