#pragma once
// The help page: illustrated slides, one action each (a picture of it, its name, how to do it),
// paged with the arrows and starting from the first on every show; its content slides in on
// every show; it can also reset the tutorial.
#include <vector>

#include "engine/core/Object.h"
#include "game/UI/BasePanel.h"

namespace vt {
class Button;
class GameObject;
class RectTransform;
class Text;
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
  std::vector<vt::ObjectRef<vt::GameObject>> slides;
  vt::ObjectRef<vt::Button> btn_prevSlide, btn_nextSlide;
  vt::ObjectRef<vt::Text> txt_page;  // "2 / 5"

  // Shows slide `index` (wrapping round either end) and hides the others.
  void ShowSlide(int index);
  int CurrentSlide() const { return m_slide; }

  void InitEvent() override;
  void UpdatePanel() override;
  // The confirmed reset: the stored tutorial progress (skips counted, finished) cleared, then the
  // "done" tip at the reset button.
  void ResetNoviceGuide();

 private:
  int m_slide = 0;
};
