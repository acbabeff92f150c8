/*
 * Runs one editing session on four preview images. UpdatePanel loads the stored scale and
 * positions, the slider and drags then change the previews, and the save button writes everything
 * back. InitEvent makes the drag components that the button and slider handlers loop over, so
 * until it has run there are no positions to load. The unsaved scale lives in the slider itself,
 * and SliderScale reads it back for both the label and the save.
 */
#include "game/UI/VirtualSettingPanel.h"

#include <cstdio>
#include <functional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/Foundation/ExtendUtil.h"
#include "game/GameFlow/GameManager.h"
#include "game/UI/PanelUtil.h"
#include "game/UI/UIManager.h"

// A slider value of 12 gives 12 / 10 = 1.2. Without a slider the scale reads as 1.
float VirtualSettingPanel::SliderScale() const {
  const vt::Slider* s = sld_scale.Get();
  return s ? s->value() / c_reflectScale : 1.0f;
}

void VirtualSettingPanel::SetPreviewScale(float scale) {
  for (const auto* img : {&img_vj, &img_atk, &img_def, &img_dash})
    if (vt::UIImage* i = img->Get()) i->rectTransform().SetLocalScale({scale, scale});
}

void VirtualSettingPanel::RefreshScaleText() {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(SliderScale()));
  PanelUtil::SetText(txt_scale, buf);
}

void VirtualSettingPanel::UpdatePanel() {
  GameManager* gm = GameManager::Instance();
  const float scale = gm ? gm->VirtualUIScale() : 1.0f;
  // Without notification: opening the editor plays no slider sound and changes nothing stored.
  if (vt::Slider* s = sld_scale.Get()) s->SetValueWithoutNotify(scale * c_reflectScale);
  SetPreviewScale(scale);
  RefreshScaleText();
  // Each showing starts with nothing picked, so "reset one" shows its hint until a finger touches
  // a preview.
  m_picked = nullptr;
  // Not at the boot call, before InitEvent made them: any unsaved move is dropped here.
  for (const auto* vd : {&vd_vj, &vd_atk, &vd_def, &vd_dash})
    if (VirtualDragUI* d = vd->Get()) d->SetCurPos();
}

void VirtualSettingPanel::InitEvent() {
  BasePanel::InitEvent();
  vt::RectTransform* container = m_container.Get();
  vt::Canvas* canvas = m_canvas.Get();
  // A missing image yields null, which the loops over the four refs skip. Capturing by reference
  // is fine because the lambda is called only inside InitEvent.
  auto drag = [&](const vt::ObjectRef<vt::UIImage>& img, bool leftDown, E_VirtualDragUIType type) -> VirtualDragUI* {
    vt::UIImage* i = img.Get();
    if (!i) return nullptr;
    return ExtendUtil::GetOrAdd<VirtualDragUI>(*i)->Init(i, container, canvas, leftDown, type);
  };
  vd_vj = drag(img_vj, true, E_VirtualDragUIType::VJ);
  vd_atk = drag(img_atk, false, E_VirtualDragUIType::Atk);
  vd_def = drag(img_def, false, E_VirtualDragUIType::Def);
  vd_dash = drag(img_dash, false, E_VirtualDragUIType::Dash);
  // The handlers hold this ref instead of a bare `this` and test it on each call, so they do
  // nothing once it reads null.
  vt::ObjectRef<VirtualSettingPanel> self(this);
  for (const auto* vd : {&vd_vj, &vd_atk, &vd_def, &vd_dash})
    if (VirtualDragUI* d = vd->Get())
      d->OnPicked.Add([self](VirtualDragUI* picked) {
        if (VirtualSettingPanel* p = self.Get()) p->m_picked = picked;
      }, this);

  if (vt::Slider* s = sld_scale.Get())
    s->onValueChanged.Add([self](float v) {
      VirtualSettingPanel* p = self.Get();
      if (!p) return;
      // The new scale goes in before KeepInside below, which works the bounds out from the scale
      // the image has at that moment.
      p->SetPreviewScale(v / c_reflectScale);
      p->RefreshScaleText();
      // A preview grown at the edge would reach past it: pulled back in, as a drag would.
      for (const auto* vd : {&p->vd_vj, &p->vd_atk, &p->vd_def, &p->vd_dash})
        if (VirtualDragUI* d = vd->Get()) d->KeepInside();
    });

  auto wire = [](const vt::ObjectRef<vt::Button>& ref, std::function<void()> action) {
    if (vt::Button* b = ref.Get()) b->onClick.Add(std::move(action));
  };
  wire(btn_reset, [self] {
    VirtualSettingPanel* p = self.Get();
    if (!p) return;
    // Setting the value without notification keeps the change handler from running, so the preview
    // scale and the label are set by hand below. The stored scale stays as it was until a save,
    // unlike the positions, which are forgotten here.
    if (vt::Slider* s = p->sld_scale.Get()) s->SetValueWithoutNotify(c_reflectScale);
    p->SetPreviewScale(1);
    p->RefreshScaleText();
    for (const auto* vd : {&p->vd_vj, &p->vd_atk, &p->vd_def, &p->vd_dash})
      if (VirtualDragUI* d = vd->Get()) d->ResetPos();
    PanelUtil::ShowTipAt(c_resetDoneTip, p->btn_reset.Get());
  });
  wire(btn_resetOne, [self] {
    VirtualSettingPanel* p = self.Get();
    if (!p) return;
    if (VirtualDragUI* d = p->m_picked.Get()) d->ResetPos();
    else PanelUtil::ShowTipAt(c_pickFirstTip, p->btn_resetOne.Get());
  });
  wire(btn_save, [self] {
    VirtualSettingPanel* p = self.Get();
    if (!p) return;
    // All four positions are stored, moved or not.
    for (const auto* vd : {&p->vd_vj, &p->vd_atk, &p->vd_def, &p->vd_dash})
      if (VirtualDragUI* d = vd->Get()) d->SavePos();
    if (GameManager* gm = GameManager::Instance()) gm->SetVirtualUIScale(p->SliderScale());
    UIManager::Instance()->HidePanel<VirtualSettingPanel>();
    PanelUtil::ShowTipAt(c_saveDoneTip, p->btn_save.Get());
  });
  wire(btn_close, [] { UIManager::Instance()->HidePanel<VirtualSettingPanel>(); });
}

void VirtualSettingPanel::LateUpdate() {
  // The ring follows the picked preview, at its size.
  vt::RectTransform* mark = rectTrans_pickMark.Get();
  if (!mark) return;
  VirtualDragUI* d = m_picked.Get();
  vt::UIImage* img = d ? d->m_img.Get() : nullptr;
  mark->gameObject().SetActive(img != nullptr);
  if (!img) return;
  const vt::Rect r = img->rectTransform().worldRect();
  mark->SetPosition(r.center());
  const vt::Vec2 s = mark->parentRect() ? mark->parentRect()->worldScale() : vt::Vec2{1, 1};
  const float pad = 16;
  // worldRect already includes the preview's scale, while the size delta is in the parent's units,
  // hence the division. A 240 wide preview under a parent scaled by 2 gives 240 / 2 + 16 = 136.
  // This relies on the ring's own local scale being 1.
  mark->SetSizeDelta({r.width / s.x + pad, r.height / s.y + pad});
}
