/*
 * Wires the help page's buttons and, on every refresh, rewinds it to the first slide and slides
 * its content in. Both arrows and the refresh go through ShowSlide, which alone changes m_slide,
 * so the visible slide and the page text stay in step. The reset button only opens a dialog; the
 * stored progress is cleared from that dialog's confirm callback. Callbacks that need the panel
 * look it up again when they fire and do nothing if it is gone.
 */
#include "game/UI/GameTipsPanel.h"

#include <string>

#include "engine/core/GameObject.h"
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
  auto page = [self](int step) {
    return [self, step] {
      if (GameTipsPanel* p = self.Get()) p->ShowSlide(p->m_slide + step);
    };
  };
  if (vt::Button* b = btn_prevSlide.Get()) b->onClick.Add(page(-1));
  if (vt::Button* b = btn_nextSlide.Get()) b->onClick.Add(page(+1));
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

void GameTipsPanel::UpdatePanel() {
  ShowSlide(0);
  PanelUtil::SlideX(_content.Get(), c_contentStartX, c_contentEndX, c_slideDuration);
}

void GameTipsPanel::ShowSlide(int index) {
  const int n = static_cast<int>(slides.size());
  if (n == 0) return;
  // % keeps the sign of the dividend, hence the added n: with 5 slides, -1 stays -1, then becomes
  // 4, the last slide; 5 becomes 0.
  m_slide = ((index % n) + n) % n;
  for (int i = 0; i < n; ++i)
    if (vt::GameObject* s = slides[i].Get()) s->SetActive(i == m_slide);
  PanelUtil::SetText(txt_page, std::to_string(m_slide + 1) + " / " + std::to_string(n));
}

void GameTipsPanel::ResetNoviceGuide() {
  NoviceGuideMgr::Instance()->ClearNoviceGuid();
  PanelUtil::ShowTipAt(c_resetDoneTip, btn_resetNoviceGuide.Get());
}
