/*
 * Places the largest 16:9 picture centred in the window and maps points through viewport space.
 * The y axis is flipped only between window and viewport, so the canvas mappings are plain
 * scaling.
 */
#include "engine/render/Letterbox.h"

#include <algorithm>

namespace vt {

Letterbox::Letterbox(int windowWidth, int windowHeight)
    : m_windowW(windowWidth > 0 ? windowWidth : 1), m_windowH(windowHeight > 0 ? windowHeight : 1) {
  // Integer arithmetic decides the side of the bars and rounds exactly (1920x1080 has none).
  const long long w = m_windowW, h = m_windowH;
  // Cross-multiplied test for a window at least as wide as 16:9. 2560x1080 gives a width of 17284
  // / 9 = 1920 and x = 320; 1280x1024 gives a height of 11528 / 16 = 720 and y = 152.
  if (w * 9 >= h * 16) {
    const int vw = static_cast<int>(std::max(1LL, (h * 16 + 4) / 9));
    m_viewport = {(m_windowW - vw) / 2, 0, vw, m_windowH};
  } else {
    const int vh = static_cast<int>(std::max(1LL, (w * 9 + 8) / 16));
    m_viewport = {0, (m_windowH - vh) / 2, m_windowW, vh};
  }
}

bool Letterbox::Contains(Vec2 windowPoint) const {
  const Vec2 v = WindowToViewport(windowPoint);
  // Points exactly on the picture's edges count as inside.
  return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

Vec2 Letterbox::WindowToViewport(Vec2 p) const {
  const float fromBottom = static_cast<float>(m_windowH) - p.y;
  return {(p.x - m_viewport.x) / m_viewport.width, (fromBottom - m_viewport.y) / m_viewport.height};
}

Vec2 Letterbox::ViewportToWindow(Vec2 v) const {
  const float fromBottom = m_viewport.y + v.y * m_viewport.height;
  return {m_viewport.x + v.x * m_viewport.width, static_cast<float>(m_windowH) - fromBottom};
}

Vec2 Letterbox::WindowToCanvas(Vec2 p) const { return ViewportToCanvas(WindowToViewport(p)); }
Vec2 Letterbox::CanvasToWindow(Vec2 c) const { return ViewportToWindow(CanvasToViewport(c)); }

}  // namespace vt
