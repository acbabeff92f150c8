#pragma once
// The in-game HUD: the knight's health and power bars and the on-screen controls (joystick,
// attack, shield, dash), which together with the desktop devices are the knight's only input.
//
// Input frame: the runtime calls BeginInputFrame, feeds the UI pointers (the button relays write
// InputMgr as they fire), then EndInputFrame, all before the frame's updates. Pulses are cleared
// only at the start of the next input frame, so the knight sees each press in exactly one frame
// whatever the order of updates.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/UI/BasePanel.h"

namespace vt {
class Button;
class CanvasGroup;
class Joystick;
class RectTransform;
class UIImage;
struct DesktopControls;
}  // namespace vt

class CombatTipPool;

class GamePanel : public BasePanel {
 public:
  static constexpr float c_shakeTime = 0.5f;
  static constexpr float c_shakeForce = 6.0f;
  static constexpr int c_shakeVibrato = 70;
  static constexpr float c_shakeRandom = 180.0f;
  static constexpr float c_effectDuration = 0.2f;

  // Set with the scene.
  vt::ObjectRef<vt::UIImage> img_hpValue, img_hpEffect, img_heart;
  vt::ObjectRef<vt::UIImage> img_powerValue, img_powerEffect, img_power;
  vt::ObjectRef<vt::Button> btn_menu;
  vt::ObjectRef<vt::Joystick> variableJoystick;
  vt::ObjectRef<vt::UIImage> img_vj, img_atk, img_def, img_dash;
  vt::ObjectRef<vt::CanvasGroup> cs_input;
  vt::ObjectRef<CombatTipPool> m_combatTipPool;
  vt::ObjectRef<vt::RectTransform> rectTrans_Left, rectTrans_Right;

  // The scene's HUD, shown or not; null when there is none.
  static GamePanel* Active();

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  void InitEvent() override;
  void UpdatePanel() override;

  // Clears the attack and dash pulses of the previous frame (while the HUD is shown).
  void BeginInputFrame();
  // Writes the stick and the devices' commands. A hidden HUD writes its controls released once,
  // then leaves the input alone.
  void EndInputFrame(const vt::DesktopControls& devices);

  // (current, maximum): the value fill at once, the effect fill trailing a loss, the icon shaking.
  void UpdateHp(float _curHp, float _maxHp);
  void UpdatePower(float _curPower, float _maxPower);
  // current / maximum in 0..1; 0 for a maximum of 0 or less.
  static float BarRatio(float _cur, float _max);

  void SetVirtualUIScale(float _scale);
  void SetVirtualUIPos();
  void ResetVJHandle();

  // The stick's axis as the knight reads it: rounded to the nearest integer, halves to even.
  static int StickToAxis(float _horizontal);

 private:
  void UpdateBar(vt::UIImage* value, vt::UIImage* effect, vt::UIImage* icon, vt::Vec2 iconHome, float ratio);
  void PressAttack();
  void PressDash();
  void PressShield();
  void ReleaseInput();
  // Whether the controls take input now (the HUD shown and not fading out).
  bool ControlsLive() const;

  std::vector<vt::Subscription> m_subscriptions;
  std::vector<int> m_shieldPointers;  // fingers on the shield button
  bool m_deviceShield = false;
  bool m_inputLive = false;  // something may have been written since the last release
  vt::Vec2 m_heartHome{}, m_powerHome{};

  static inline vt::ObjectRef<GamePanel> s_active;
};
