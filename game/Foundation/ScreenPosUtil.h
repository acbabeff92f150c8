#pragma once
// The world rectangle the main camera sees, with z set to 0; (0,0,0) when there is no camera.
// The fight's own top is lower: the HUD's top band (bars, counters, pause button) covers the
// picture above it, so what flies high stays readable under it.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

class ScreenPosUtil {
 public:
  static vt::Vec3 GetScreenWorldMinPos() { return At({0, 0, 0}); }
  static vt::Vec3 GetScreenWorldMaxPos() { return At({1, 1, 0}); }
  static vt::Vec3 GetScreenWorldCenterPos() { return At({0.5f, 0.5f, 0}); }
  // The top right corner of the picture under the HUD's top band.
  static vt::Vec3 GetFightWorldMaxPos() { return At({1, 1 - s_topBand, 0}); }
  // The share of the picture's height (0..1, from its top) that the HUD's top band covers; the
  // HUD sets it once laid out.
  static void SetTopBand(float viewportShare) { s_topBand = viewportShare < 0 ? 0 : viewportShare > 0.5f ? 0.5f : viewportShare; }
  static float TopBand() { return s_topBand; }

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
  static inline float s_topBand = 0;
};
