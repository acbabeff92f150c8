#pragma once
// The layout editor of the on-screen controls: drag the four previews where the thumbs want
// them, size all four with one slider, then save (the HUD follows at once and the layout is
// kept for the next launch). Closing drops unsaved moves; resetting forgets the stored
// positions at once and shows the defaults.
#include "engine/core/Object.h"
#include "game/UI/BasePanel.h"
#include "game/UI/VirtualDragUI.h"

namespace vt {
class Button;
class Canvas;
class RectTransform;
class Slider;
class Text;
class UIImage;
}  // namespace vt

class VirtualSettingPanel : public BasePanel {
 public:
  // Slider value = scale x 10: whole notches of a tenth.
  static constexpr float c_reflectScale = 10.0f;
  static constexpr const char* c_saveDoneTip = "保存成功";
  static constexpr const char* c_resetDoneTip = "已恢复默认布局";
  static constexpr const char* c_pickFirstTip = "先点选一个按键";

  // Set with the scene.
  vt::ObjectRef<vt::Slider> sld_scale;
  vt::ObjectRef<vt::Button> btn_reset, btn_save, btn_close;
  // Puts back the default position of the preview touched last.
  vt::ObjectRef<vt::Button> btn_resetOne;
  vt::ObjectRef<vt::UIImage> img_vj, img_atk, img_def, img_dash;
  vt::ObjectRef<vt::Canvas> m_canvas;
  vt::ObjectRef<vt::RectTransform> m_container;
  // The scale as the player reads it ("1.2"), and the ring around the picked preview.
  vt::ObjectRef<vt::Text> txt_scale;
  vt::ObjectRef<vt::RectTransform> rectTrans_pickMark;

  // Set by InitEvent.
  vt::ObjectRef<VirtualDragUI> vd_vj, vd_atk, vd_def, vd_dash;

  void InitEvent() override;
  void UpdatePanel() override;
  void LateUpdate() override;

  // The preview a finger touched last (null until one is touched in this showing).
  VirtualDragUI* Picked() const { return m_picked.Get(); }
  // The scale the slider shows now (what a save would store).
  float SliderScale() const;

 private:
  void SetPreviewScale(float scale);
  void RefreshScaleText();
  vt::ObjectRef<VirtualDragUI> m_picked;
};
