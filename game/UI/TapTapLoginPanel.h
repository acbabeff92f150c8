#pragma once
// Account login, shown at boot when nobody is logged in. The game is entered only after a
// successful login; a failed or cancelled one leaves the panel up for another try.
#include "engine/core/Object.h"
#include "game/UI/BasePanel.h"

namespace vt {
class Button;
}

class TapTapLoginPanel : public BasePanel {
 public:
  static constexpr const char* c_loginSucTip = "登录成功!";

  // Set with the scene.
  vt::ObjectRef<vt::Button> btn_login;

  void InitEvent() override;
  void LoginTapTap();
};
