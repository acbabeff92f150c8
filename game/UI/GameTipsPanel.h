#pragma once
// The help page: its content slides in on every show; it can also reset the tutorial.
#include "engine/core/Object.h"
#include "game/UI/BasePanel.h"

namespace vt {
class Button;
class RectTransform;
}  // namespace vt

class GameTipsPanel : public BasePanel {
 public:
  static constexpr float c_contentStartX = 2630;
  static constexpr float c_contentEndX = 914;
  static constexpr float c_slideDuration = 0.8f;
  static constexpr const char* c_resetMsg = "是否重置新手引导？";
  static constexpr const char* c_resetOtherMsg = "重置后开始游戏即启动新手引导";
  static constexpr const char* c_resetDoneTip = "重置成功";

  // Set with the scene.
  vt::ObjectRef<vt::RectTransform> _content;
  vt::ObjectRef<vt::Button> btn_close;
  vt::ObjectRef<vt::Button> btn_resetNoviceGuide;

  void InitEvent() override;
  void UpdatePanel() override;
  // The confirmed reset: the stored tutorial progress (skips counted, finished) cleared, then the
  // "done" tip at the reset button.
  void ResetNoviceGuide();
};
