#include "game/UI/GameTipsPanel.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/GameFlow/NoviceGuideMgr.h"
#include "game/UI/DialogPanel.h"
#include "game/UI/TipPanel.h"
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

void GameTipsPanel::UpdatePanel() {
  vt::RectTransform* content = _content.Get();
  if (!content) return;
  vt::Tweens().KillAll(content, false);
  content->SetAnchoredPosition({c_contentStartX, content->anchoredPosition().y});
  vt::ObjectRef<vt::RectTransform> c(content);
  vt::Tweens()
      .To([c] { return c ? c->anchoredPosition().x : 0.0f; },
          [c](float x) {
            if (c) c->SetAnchoredPosition({x, c->anchoredPosition().y});
          },
          c_contentEndX, c_slideDuration)
      .SetEase(vt::Ease::OutCubic)
      .SetUpdate(true)
      .SetTarget(content);
}

void GameTipsPanel::ResetNoviceGuide() {
  NoviceGuideMgr::Instance()->ClearNoviceGuid();
  UIManager* ui = UIManager::Instance();
  TipPanel* tip = ui ? ui->ShowPanel<TipPanel>() : nullptr;
  vt::Button* b = btn_resetNoviceGuide.Get();
  vt::RectTransform* rt = b ? b->gameObject().GetComponent<vt::RectTransform>() : nullptr;
  if (tip && rt) {
    const vt::Vec2 at = rt->position();
    tip->InitTip(c_resetDoneTip, {at.x, at.y, 0});
  }
}
