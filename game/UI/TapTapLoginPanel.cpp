/*
 * Runs the login when its button is pressed and, on success, swaps this panel for the title screen
 * and shows a tip. The panel stays in place until the result arrives.
 */
#include "game/UI/TapTapLoginPanel.h"

#include "engine/ui/Button.h"
#include "game/Services/TapTapMgr.h"
#include "game/UI/PanelUtil.h"
#include "game/UI/StartPanel.h"
#include "game/UI/UIManager.h"

void TapTapLoginPanel::InitEvent() {
  BasePanel::InitEvent();
  vt::ObjectRef<TapTapLoginPanel> self(this);
  if (vt::Button* b = btn_login.Get())
    b->onClick.Add([self] {
      if (TapTapLoginPanel* p = self.Get()) p->LoginTapTap();
    });
}

void TapTapLoginPanel::LoginTapTap() {
  vt::ObjectRef<TapTapLoginPanel> self(this);
  TapTapMgr::Instance()->TapTapLoginFunc([self](bool _isSuc) {
    if (!_isSuc) return;
    UIManager* ui = UIManager::Instance();
    ui->HidePanel<TapTapLoginPanel>();
    ui->ShowPanel<StartPanel>();
    // The panel may be gone by now, so the tip's anchor can be null.
    TapTapLoginPanel* p = self.Get();
    PanelUtil::ShowTipAt(c_loginSucTip, p ? p->btn_login.Get() : nullptr);
  });
}
