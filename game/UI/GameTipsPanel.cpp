#include "game/UI/GameTipsPanel.h"

#include "engine/ui/Button.h"
#include "game/Systems/NoviceGuideMgr.h"
#include "game/UI/DialogPanel.h"
#include "game/UI/PanelUtil.h"
#include "game/UI/UIManager.h"

void GameTipsPanel::InitEvent() {
  BasePanel::InitEvent();
  vt::ObjectRef<GameTipsPanel> self(this);
  if (vt::Button* b = btn_close.Get())
    b->onClick.Add([] {
      if (UIManager* ui = UIManager::Instance()) ui->HidePanel<GameTipsPanel>();
    });
  if (vt::Button* b = btn_resetNoviceGuide.Get())
    b->onClick.Add([self] {
      UIManager* ui = UIManager::Instance();
      DialogPanel* dialog = ui ? ui->ShowPanel<DialogPanel>() : nullptr;
      if (!dialog) return;
      dialog->InitDialog(
          c_resetMsg, c_resetOtherMsg,
          [self] {
            if (GameTipsPanel* p = self.Get()) p->ResetNoviceGuide();
          },
          [] {});
    });
}

void GameTipsPanel::UpdatePanel() { PanelUtil::SlideX(_content.Get(), c_contentStartX, c_contentEndX, c_slideDuration); }

void GameTipsPanel::ResetNoviceGuide() {
  NoviceGuideMgr::Instance()->ClearNoviceGuid();
  PanelUtil::ShowTipAt(c_resetDoneTip, btn_resetNoviceGuide.Get());
}
