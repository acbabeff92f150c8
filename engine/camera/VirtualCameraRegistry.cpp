/*
 * Keeps non-owning pointers and scans them on each request, so a priority changed at run time
 * counts at once without registering again.
 */
#include "engine/camera/VirtualCameraRegistry.h"

#include <algorithm>

#include "engine/camera/VirtualCamera.h"

namespace vt {

void VirtualCameraRegistry::Add(VirtualCamera* camera) {
  // A repeated Add keeps the camera's original place.
  if (std::find(m_cameras.begin(), m_cameras.end(), camera) == m_cameras.end()) m_cameras.push_back(camera);
}

void VirtualCameraRegistry::Remove(VirtualCamera* camera) { std::erase(m_cameras, camera); }

VirtualCamera* VirtualCameraRegistry::Highest() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : m_cameras)
    if (!c->IsDestroyed() && (!best || c->priority > best->priority)) best = c;
  return best;
}

}  // namespace vt
