#pragma once
// Volumes, camera-shake strength and the enemy-health-bar, vibration and reduced-flashes switches. Every change is stored as it happens:
// the panel has no save or cancel step.
#include "engine/core/Object.h"
#include "game/UI/BasePanel.h"

namespace vt {
class Button;
class Slider;
class Text;
}  // namespace vt

class SettingPanel : public BasePanel {
 public:
  // The sliders run over whole steps 0..10; the stored volumes are 0..1.
  static constexpr float c_sliderSteps = 10;
  static constexpr const char* c_onStr = "开启";
  static constexpr const char* c_offStr = "关闭";
  static constexpr const char* c_resetDoneTip = "重置成功";

  // Set with the scene.
  vt::ObjectRef<vt::Button> btn_resetMusic, btn_enemyHpUI, btn_vibrationUI, btn_uiSetting, btn_quit, btn_close;
  vt::ObjectRef<vt::Slider> sld_globalMusic, sld_bgMusic, sld_soundMusic;
  vt::ObjectRef<vt::Text> txt_enemyHpUI, txt_vibrationUI;
  // Shake strength over the same 0..10 steps (0 %..100 %), and the reduced-flashes switch.
  vt::ObjectRef<vt::Slider> sld_cameraShake;
  vt::ObjectRef<vt::Button> btn_reducedFlash;
  vt::ObjectRef<vt::Text> txt_reducedFlash;

  void InitEvent() override;
  void UpdatePanel() override;

 private:
  void RefreshSwitchTexts();
};
