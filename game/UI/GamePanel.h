#pragma once
// The in-game HUD: the knight's health and power bars, the run's score, kills and phase with
// their rising increment tips, the tutorial's instructions, floating combat texts, and the
// on-screen controls (joystick, attack, shield, dash), which together with the desktop devices
// are the knight's only input.
//
// Input frame: the runtime calls BeginInputFrame, feeds the UI pointers (the button relays write
// InputMgr as they fire), then EndInputFrame, all before the frame's updates. Pulses are cleared
// only at the start of the next input frame, so the knight sees each press in exactly one frame
// whatever the order of updates.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/Systems/NoviceGuideMgr.h"
#include "game/UI/BasePanel.h"

namespace vt {
class Button;
class Camera;
class CanvasGroup;
class Joystick;
class RectTransform;
class Text;
class UIImage;
struct DesktopControls;
}  // namespace vt

class CharacterBase;
class CombatTipPool;

class GamePanel : public BasePanel {
 public:
  static constexpr float c_shakeTime = 0.5f;
  static constexpr float c_shakeForce = 6.0f;
  static constexpr int c_shakeVibrato = 70;
  static constexpr float c_shakeRandom = 180.0f;
  static constexpr float c_effectDuration = 0.2f;
  static constexpr float c_leftStartX = -850;
  static constexpr float c_rightStartX = 585;
  static constexpr float c_slideDuration = 1;
  static constexpr float c_tipDuration = 0.65f;
  static constexpr float c_tipStartY = -50;
  static constexpr float c_phaseTipDuration = 2;

  static constexpr const char* c_tipFormat = "<color=#900021>+{0} </color>";
  static constexpr const char* c_killFormat = "<color=#01847F>当前击杀:</color><color=#900021>{0}</color>";
  static constexpr const char* c_scoreFormat = "<color=#002FA7>当前分数:</color><color=#900021>{0}</color>";
  static constexpr const char* c_phaseTipFormat = "<color=#FBD26A>阶段数:</color><color=#900021>+{0}</color>";
  static constexpr const char* c_phaseFormat = "阶段:{0}";
  static constexpr const char* c_parrySucTip = "<color=#900021>招架!</color>";
  static constexpr const char* c_holdParrySucTip = "<color=#01847F>弹刀!</color>";
  static constexpr const char* c_perfectDashSucTip = "<color=#FBD26A>完美闪避!</color>";
  static constexpr const char* c_reviveTip = "<color=#FBD26A>复活成功!</color>";

  // Set with the scene.
  vt::ObjectRef<vt::UIImage> img_hpValue, img_hpEffect, img_heart;
  vt::ObjectRef<vt::UIImage> img_powerValue, img_powerEffect, img_power;
  vt::ObjectRef<vt::Button> btn_menu;
  vt::ObjectRef<vt::Joystick> variableJoystick;
  vt::ObjectRef<vt::UIImage> img_vj, img_atk, img_def, img_dash;
  vt::ObjectRef<vt::CanvasGroup> cs_input;
  vt::ObjectRef<CombatTipPool> m_combatTipPool;
  vt::ObjectRef<vt::RectTransform> rectTrans_Left, rectTrans_Right;
  vt::ObjectRef<vt::Text> txt_score, txt_kill, txt_tipScore, txt_tipKill;
  vt::ObjectRef<vt::Text> txt_curPhase, txt_tipPhase;
  // One picture per tutorial phase (objects named "...Guide", in phase order) and the text.
  vt::ObjectRef<vt::RectTransform> rectTrans_NoviceGuide;
  vt::ObjectRef<vt::Text> txt_noviceGuideTips;

  // What the big numbers show: they change only when their increment tip has risen.
  int m_lastScore = 0;
  int m_lastKill = 0;
  int m_lastPhase = 0;  // zero-based
  // Converts world positions of combat events to screen points; taken at InitEvent.
  vt::ObjectRef<vt::Camera> m_camera;

  // The scene's HUD, shown or not; null when there is none.
  static GamePanel* Active();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void InitEvent() override;
  // Kills and score (with their tips), then the controls' stored layout. Also runs on every
  // change of the run's data.
  void UpdatePanel() override;
  void SetGamePhase(int _phase);
  void ResetRecordData();

  // Floating texts: `_pos` is a world position.
  void SetTips(vt::Vec3 _pos, std::string_view _content);
  void SetParrySucTip(vt::Vec3 _pos) { SetTips(_pos, c_parrySucTip); }
  void SetHoldParrySucTip(vt::Vec3 _pos) { SetTips(_pos, c_holdParrySucTip); }
  void SetPerfectDashSucTip(vt::Vec3 _pos) { SetTips(_pos, c_perfectDashSucTip); }
  // The revive text goes out as a pickup text, so every listener of those sees it.
  void SetReviveTips();

  using E_NoviceGuidePhase = NoviceGuideMgr::E_NoviceGuidePhase;
  using E_NoviceGuideState = NoviceGuideMgr::E_NoviceGuideState;
  void ShowNoviceGuide(E_NoviceGuidePhase _noviceGuidePhase);
  void SetNoviceStateTips(E_NoviceGuidePhase _phase, E_NoviceGuideState _state);
  // The on-screen control a phase teaches (the stick, attack, shield or dash); null for the
  // phases that teach none.
  vt::UIImage* GuideControlOf(E_NoviceGuidePhase _phase) const;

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
  // One counter (kills or score): its increment tip rises, then the big number takes the value.
  void UpdateCounter(int current, int GamePanel::*field, const vt::ObjectRef<vt::Text>& tip, const vt::ObjectRef<vt::Text>& big,
                     const char* format, int (*read)());
  // Hides the guide group while no tutorial runs; true when it does.
  bool GuideGroupFollowsPhase();
  void UpdateBar(vt::UIImage* value, vt::UIImage* effect, vt::UIImage* icon, vt::Vec2 iconHome, float ratio);
  void PressAttack();
  void PressDash();
  void PressShield();
  void ReleaseInput();
  // Whether the controls take input now (the HUD shown and not fading out).
  bool ControlsLive() const;

  std::vector<vt::Subscription> m_subscriptions;
  vt::ObjectRef<CharacterBase> m_knight;
  std::vector<int> m_shieldPointers;  // fingers on the shield button
  bool m_deviceShield = false;
  bool m_staleDeviceShield = false;  // held since before the last input reset: ignored until let go
  unsigned m_seenResets = 0;
  bool m_resetsKnown = false;
  bool m_inputLive = false;  // something may have been written since the last release
  vt::Vec2 m_heartHome{}, m_powerHome{};

  static inline vt::ObjectRef<GamePanel> s_active;
};
