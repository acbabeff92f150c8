#pragma once
// The pause menu of a run: showing it pauses a running game, and every way of hiding it
// (its buttons, HideAllPanel, the back key) resumes a paused one.
#include <functional>

#include "engine/core/Object.h"
#include "game/UI/BasePanel.h"

namespace vt {
class Button;
class RectTransform;
}  // namespace vt

class MenuPanel : public BasePanel {
 public:
  static constexpr float c_moveStartX = 234;
  static constexpr float c_moveEndX = -484;
  static constexpr float c_slideDuration = 0.8f;
  static constexpr const char* c_restartMsg = "即将重新开始游戏？";
  static constexpr const char* c_backMsg = "退出到开始界面？";
  static constexpr const char* c_loseProgressMsg = "游戏进度将丢失";

  // Set with the scene.
  vt::ObjectRef<vt::Button> btn_restartGame, btn_gameSetting, btn_tips, btn_back, btn_close;
  vt::ObjectRef<vt::RectTransform> rectTrans_MoveGroup;

  void InitEvent() override;
  void UpdatePanel() override;
  void ShowPanel(std::function<void()> _callback = nullptr) override;
  void HidePanel(std::function<void()> _callback = nullptr) override;

 private:
  void AskRestart();
  void AskBack();
};
