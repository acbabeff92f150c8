/*
 * Registers the volume with its scene's RenderSystem while enabled; the null check on m_system
 * makes a repeated removal harmless.
 */
#include "engine/render/PostProcessVolume.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace vt {

PostProcessVolume::~PostProcessVolume() {
  if (m_system) m_system->Remove(this);
}

void PostProcessVolume::OnEnable() { scene().GetSystem<RenderSystem>().Add(this); }

void PostProcessVolume::OnDisable() {
  if (m_system) m_system->Remove(this);
}

}  // namespace vt
