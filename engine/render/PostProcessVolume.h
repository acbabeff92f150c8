#pragma once
// The scene's post-processing volume: the settings the renderer applies to the whole picture.
// While one is enabled on an active object, the render system draws with its settings (the
// first one enabled, when there are several) instead of RenderSystem::postProcess.
#include "engine/core/Component.h"
#include "engine/render/PostProcessSettings.h"

namespace vt {

class RenderSystem;

class PostProcessVolume : public Component {
 public:
  ~PostProcessVolume() override;

  PostProcessSettings settings;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  RenderSystem* m_system = nullptr;
};

}  // namespace vt
