#pragma once
// An orthographic camera looking down -z at the x/y plane. The view is 2 × orthographicSize
// world units tall and aspect × that wide, centred on the camera's position.
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"

namespace vt {

class Camera : public Component {
 public:
  float orthographicSize() const { return m_orthoSize; }
  void SetOrthographicSize(float s) { if (s > 0) m_orthoSize = s; }
  // Size of the drawn area in pixels (the letter-boxed viewport).
  void SetPixelSize(int w, int h) { if (w > 0 && h > 0) { m_pixelW = w; m_pixelH = h; } }
  int pixelWidth() const { return m_pixelW; }
  int pixelHeight() const { return m_pixelH; }
  float aspect() const { return static_cast<float>(m_pixelW) / static_cast<float>(m_pixelH); }
  Color backgroundColor = Color::Hex(0x1b1d2b);
  // Layers whose objects this camera draws (by the game object's layer).
  LayerMask cullingMask = kAllLayers;

  // Viewport: (0,0) bottom-left, (1,1) top-right. Screen: pixels, origin bottom-left.
  Vec3 ViewportToWorldPoint(Vec3 v) const;
  Vec3 WorldToViewportPoint(Vec3 w) const;
  Vec3 WorldToScreenPoint(Vec3 w) const;
  Vec3 ScreenToWorldPoint(Vec3 s) const;
  Rect WorldView() const;  // the visible world rectangle

  // The enabled camera tagged "MainCamera" on an active object of the current scene, else the
  // first enabled one; null if none.
  static Camera* main();

 private:
  float m_orthoSize = 5;
  int m_pixelW = 1920, m_pixelH = 1080;
};

}  // namespace vt
