#pragma once
// The world rectangle the main camera sees, with z set to 0; (0,0,0) when there is no camera.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

class ScreenPosUtil {
 public:
  static vt::Vec3 GetScreenWorldMinPos() { return At({0, 0, 0}); }
  static vt::Vec3 GetScreenWorldMaxPos() { return At({1, 1, 0}); }
  static vt::Vec3 GetScreenWorldCenterPos() { return At({0.5f, 0.5f, 0}); }

 private:
  static vt::Vec3 At(vt::Vec3 viewport) {
    vt::Camera* cam = m_camera.Get();
    if (!cam) {
      cam = vt::Camera::main();  // fetched again whenever the cached one is gone
      m_camera = cam;
    }
    if (!cam) return {0, 0, 0};
    vt::Vec3 w = cam->ViewportToWorldPoint(viewport);
    return {w.x, w.y, 0};
  }
  static inline vt::ObjectRef<vt::Camera> m_camera;
};
