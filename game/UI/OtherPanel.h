#pragma once
// The credits page: two groups slide in from above and below on every show.
#include "engine/core/Object.h"
#include "game/UI/BasePanel.h"

namespace vt {
class Button;
class RectTransform;
}  // namespace vt

class OtherPanel : public BasePanel {
 public:
  static constexpr float c_infoStartY = 316;
  static constexpr float c_infoEndY = -347;
  static constexpr float c_otherStartY = -135;
  static constexpr float c_otherEndY = 100;
  static constexpr float c_slideDuration = 0.8f;

  // Set with the scene.
  vt::ObjectRef<vt::Button> btn_close;
  vt::ObjectRef<vt::RectTransform> rectTrans_Info, rectTrans_Other;

  void InitEvent() override;
  void UpdatePanel() override;
};
