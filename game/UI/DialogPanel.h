#pragma once
// The game's one modal question, with one or two buttons. Callers show it, then fill it at once
// with InitDialog; a new InitDialog replaces the content and every handler of the one showing.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "game/UI/BasePanel.h"

namespace vt {
class Button;
class Text;
class UIImage;
}  // namespace vt

class DialogPanel : public BasePanel {
 public:
  static constexpr const char* c_defaultTitle = "提示";
  static constexpr const char* c_defaultSure = "确定";
  static constexpr const char* c_defaultCancel = "取消";

  // Set with the scene.
  vt::ObjectRef<vt::Text> txt_menuTitle;
  vt::ObjectRef<vt::Text> txt_mainMsg;
  vt::ObjectRef<vt::Text> txt_otherMsg;
  vt::ObjectRef<vt::Button> btn_sure_double;
  vt::ObjectRef<vt::Text> txt_sure_double;
  vt::ObjectRef<vt::Button> btn_cancel_double;
  vt::ObjectRef<vt::Text> txt_cancel_double;
  vt::ObjectRef<vt::UIImage> img_ad_double;
  vt::ObjectRef<vt::Button> btn_sure_one;
  vt::ObjectRef<vt::Text> txt_sure_one;
  vt::ObjectRef<vt::UIImage> img_ad_one;
  vt::ObjectRef<vt::Button> btn_close;

  // Two buttons when both actions are given, else one. Empty texts take the defaults above. A
  // dialog offering an advertisement has no close button: it must be answered.
  void InitDialog(const std::string& _mainMsg, const std::string& _otherMsg = "",
                  std::function<void()> _sureCallback = nullptr, std::function<void()> _cancelCallback = nullptr,
                  const std::string& _title = "", const std::string& _sureStr = "", const std::string& _cancelStr = "",
                  bool _isShowAd = false);

  void ShowPanel(std::function<void()> _callback = nullptr) override;
};
