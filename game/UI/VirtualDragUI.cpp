#include "game/UI/VirtualDragUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerRelay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "game/Foundation/ExtendUtil.h"
#include "game/GameFlow/GameManager.h"

const char* ToString(E_VirtualDragUIType t) {
  switch (t) {
    case E_VirtualDragUIType::VJ: return "VJ";
    case E_VirtualDragUIType::Atk: return "Atk";
    case E_VirtualDragUIType::Def: return "Def";
    case E_VirtualDragUIType::Dash: return "Dash";
  }
  return "?";
}

VirtualDragUI::Bounds VirtualDragUI::DragBounds(vt::Vec2 size, vt::Vec2 scale, vt::Vec2 containerSize, bool leftDown) {
  // The half extents the control really covers: its rect at its own scale (a mirrored scale
  // covers as much as a plain one).
  const float hw = size.x * std::fabs(scale.x) / 2, hh = size.y * std::fabs(scale.y) / 2;
  const float W = containerSize.x, H = containerSize.y;
  auto span = [](float lo, float hi) {
    if (lo <= hi) return std::pair{lo, hi};
    const float mid = (lo + hi) / 2;
    return std::pair{mid, mid};
  };
  const auto [minX, maxX] = leftDown ? span(hw, W - hw) : span(hw - W, -hw);
  const auto [minY, maxY] = span(hh, H - hh);
  return {minX, maxX, minY, maxY};
}

VirtualDragUI* VirtualDragUI::Init(vt::UIImage* _img, vt::RectTransform* _container, vt::Canvas* _canvas, bool _isLeftDown,
                                   E_VirtualDragUIType _uiType) {
  m_img = _img;
  m_container = _container;
  m_canvas = _canvas;
  m_isLeftDown = _isLeftDown;
  m_uiType = _uiType;
  if (_img) {
    auto* relay = ExtendUtil::GetOrAdd<vt::PointerRelay>(*_img);
    // The preview follows the finger from its first move, not after the tap threshold.
    relay->SetUseDragThreshold(false);
    vt::ObjectRef<VirtualDragUI> self(this);
    relay->onPointerDown.Add([self](const vt::PointerEventData&) {
      if (VirtualDragUI* d = self.Get()) d->OnPicked(d);
    }, this);
    relay->onBeginDrag.Add([self](const vt::PointerEventData& e) {
      if (VirtualDragUI* d = self.Get()) d->OnBeginDrag(e);
    }, this);
    relay->onDrag.Add([self](const vt::PointerEventData& e) {
      if (VirtualDragUI* d = self.Get()) d->OnDrag(e);
    }, this);
  }
  SetCurPos();
  return this;
}

vt::RectTransform* VirtualDragUI::ImageRect() const {
  vt::UIImage* img = m_img.Get();
  return img ? &img->rectTransform() : nullptr;
}

vt::Vec2 VirtualDragUI::StoredPos() const {
  GameManager* gm = GameManager::Instance();
  if (!gm) return {};
  switch (m_uiType) {
    case E_VirtualDragUIType::VJ: return gm->VirtualVJAnchorPos();
    case E_VirtualDragUIType::Atk: return gm->VirtualAtkAnchorPos();
    case E_VirtualDragUIType::Def: return gm->VirtualDefAnchorPos();
    case E_VirtualDragUIType::Dash: return gm->VirtualDashAnchorPos();
  }
  return {};
}

void VirtualDragUI::SetCurPos() {
  if (vt::RectTransform* rt = ImageRect()) rt->SetAnchoredPosition(StoredPos());
}

void VirtualDragUI::SavePos() {
  GameManager* gm = GameManager::Instance();
  vt::RectTransform* rt = ImageRect();
  if (!gm || !rt) return;
  const vt::Vec2 p = rt->anchoredPosition();
  switch (m_uiType) {
    case E_VirtualDragUIType::VJ: gm->SetVirtualVJAnchorPos(p); break;
    case E_VirtualDragUIType::Atk: gm->SetVirtualAtkAnchorPos(p); break;
    case E_VirtualDragUIType::Def: gm->SetVirtualDefAnchorPos(p); break;
    case E_VirtualDragUIType::Dash: gm->SetVirtualDashAnchorPos(p); break;
  }
}

void VirtualDragUI::ResetPos() {
  if (GameManager* gm = GameManager::Instance()) {
    switch (m_uiType) {
      case E_VirtualDragUIType::VJ: gm->DeleteVjKey(); break;
      case E_VirtualDragUIType::Atk: gm->DeleteAtkKey(); break;
      case E_VirtualDragUIType::Def: gm->DeleteDefKey(); break;
      case E_VirtualDragUIType::Dash: gm->DeleteDashKey(); break;
    }
  }
  SetCurPos();
}

bool VirtualDragUI::ComputeBounds() {
  vt::RectTransform* rt = ImageRect();
  vt::RectTransform* box = m_container.Get();
  if (!rt || !box) return false;
  // Everything in the container's own units, which the anchored position is measured in: the
  // rects' sizes, and the control's scale, which the slider may have changed since the last drag.
  const vt::Rect own = rt->rect(), area = box->rect();
  const Bounds b = DragBounds({own.width, own.height}, rt->localScale(), {area.width, area.height}, m_isLeftDown);
  m_minXPos = b.minX;
  m_maxXPos = b.maxX;
  m_minYPos = b.minY;
  m_maxYPos = b.maxY;
  return true;
}

void VirtualDragUI::Clamp(vt::Vec2 p) {
  tempPos.x = std::clamp(p.x, m_minXPos, m_maxXPos);
  tempPos.y = std::clamp(p.y, m_minYPos, m_maxYPos);
  if (vt::RectTransform* rt = ImageRect()) rt->SetAnchoredPosition(tempPos);
}

void VirtualDragUI::KeepInside() {
  if (ComputeBounds()) Clamp(ImageRect()->anchoredPosition());
}

void VirtualDragUI::OnBeginDrag(const vt::PointerEventData&) { ComputeBounds(); }

void VirtualDragUI::OnDrag(const vt::PointerEventData& e) {
  vt::RectTransform* rt = ImageRect();
  vt::RectTransform* box = m_container.Get();
  if (!rt || !box) return;
  // The finger moves in canvas units; the container may be drawn at another size (a panel that
  // scales, a canvas that is not the reference one), so its own scale converts.
  const vt::Vec2 s = box->worldScale();
  if (!(s.x > 0) || !(s.y > 0)) return;
  Clamp(rt->anchoredPosition() + vt::Vec2{e.delta.x / s.x, e.delta.y / s.y});
}
