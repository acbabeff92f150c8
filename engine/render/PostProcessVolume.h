#pragma once
// The scene's post-processing volume: the settings the renderer applies to the whole picture.
#include "engine/core/Component.h"
#include "engine/render/PostProcessSettings.h"

namespace vt {

class PostProcessVolume : public Component {
 public:
  PostProcessSettings settings;
};

}  // namespace vt
