/*
 * Converts points between world, viewport and screen pixels, with the rectangle from WorldView as
 * the common basis. Screen conversions go through viewport space, and z is carried as an offset
 * from the camera's own z.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace vt {

Rect Camera::WorldView() const {
  Vec3 p = transform().position();
  float h = m_orthoSize * 2, w = h * aspect();
  // Size 5 at 1920 x 1080 gives a view 10 tall and about 17.78 wide.
  return {p.x - w / 2, p.y - h / 2, w, h};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  Rect r = WorldView();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z + transform().position().z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
  Rect r = WorldView();
  return {(w.x - r.x) / r.width, (w.y - r.y) / r.height, w.z - transform().position().z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
  Vec3 v = WorldToViewportPoint(w);
  return {v.x * m_pixelW, v.y * m_pixelH, v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  return ViewportToWorldPoint({s.x / m_pixelW, s.y / m_pixelH, s.z});
}

Camera* Camera::main() {
  Scene* s = Scene::Current();
  if (!s) return nullptr;
  static std::vector<Camera*> cams;  // kept: asked for often, and it must not allocate each time
  cams.clear();
  s->FindObjectsOfType<Camera>(cams);
  Camera* first = nullptr;
  for (Camera* c : cams) {
    if (!c->enabled()) continue;
    if (c->gameObject().CompareTag("MainCamera")) return c;
    // Only remembered: a tagged camera may still follow in the list.
    if (!first) first = c;
  }
  return first;
}

}  // namespace vt
