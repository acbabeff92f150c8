/*
 * Slides the credits page's two groups vertically to their resting places on each refresh, and
 * lets the close button hide the page through the UI manager.
 */
#include "game/UI/OtherPanel.h"

#include "engine/ui/Button.h"
#include "game/UI/PanelUtil.h"
#include "game/UI/UIManager.h"

void OtherPanel::UpdatePanel() {
  PanelUtil::SlideY(rectTrans_Info.Get(), c_infoStartY, c_infoEndY, c_slideDuration);
  PanelUtil::SlideY(rectTrans_Other.Get(), c_otherStartY, c_otherEndY, c_slideDuration);
}

void OtherPanel::InitEvent() {
  BasePanel::InitEvent();
  if (vt::Button* b = btn_close.Get()) b->onClick.Add([] { UIManager::Instance()->HidePanel<OtherPanel>(); });
}
