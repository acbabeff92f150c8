#pragma once
// The scene's enabled virtual cameras, kept by their OnEnable/OnDisable so that finding the live
// one each frame does not scan every component.
#include <vector>

#include "engine/core/Scene.h"

namespace vt {

class VirtualCamera;

class VirtualCameraRegistry : public SceneSystem {
 public:
  explicit VirtualCameraRegistry(Scene&) { m_cameras.reserve(4); }
  void Add(VirtualCamera* camera);
  void Remove(VirtualCamera* camera);
  // Highest priority; on a tie the one enabled first. Null when none is enabled.
  VirtualCamera* Highest() const;
  const std::vector<VirtualCamera*>& cameras() const { return m_cameras; }

 private:
  std::vector<VirtualCamera*> m_cameras;  // in the order they were enabled
};

}  // namespace vt
