/*
 * Computes where an element lies by walking up to its root and combining one scale and offset per
 * level. Resolve does the walk and Place lays out a single level; the queries for rects, position
 * and scale all go through them. Nothing is cached, so each query repeats the walk and sees the
 * latest setters.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSpace.h"

namespace vt {

Vec2 ScaleOffset::Inverse(Vec2 p) const {
  // An axis scaled to zero has no inverse and yields 0.
  return {scale.x != 0 ? (p.x - offset.x) / scale.x : 0, scale.y != 0 ? (p.y - offset.y) / scale.y : 0};
}

Rect ScaleOffset::Apply(Rect r) const {
  const Vec2 a = Apply(Vec2{r.x, r.y}), b = Apply(Vec2{r.xMax(), r.yMax()});
  // A negative scale swaps the corners, so the minimum and absolute difference keep the size
  // positive.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void RectTransform::StretchToParent() {
  m_anchorMin = {0, 0};
  m_anchorMax = {1, 1};
  m_anchoredPosition = {};
  m_sizeDelta = {};
}

RectTransform* RectTransform::parentRect() const {
  // A canvas starts a new root whatever it is parented to.
  if (gameObject().GetComponent<Canvas>()) return nullptr;
  for (GameObject* p = gameObject().parent(); p; p = p->parent()) {
    // Tested before Canvas, so a canvas object that has a RectTransform still serves as its
    // children's parent.
    if (auto* rt = p->GetComponent<RectTransform>()) return rt;
    // Plain objects between UI elements pass their parent's rect through.
    if (p->GetComponent<Canvas>()) return nullptr;
  }
  return nullptr;
}

void RectTransform::Place(const Rect& parentLocal, Rect& ownRect, ScaleOffset& toParent) const {
  const Vec2 pmin{parentLocal.x, parentLocal.y}, psize = parentLocal.size();
  const Vec2 amin{pmin.x + m_anchorMin.x * psize.x, pmin.y + m_anchorMin.y * psize.y};
  const Vec2 amax{pmin.x + m_anchorMax.x * psize.x, pmin.y + m_anchorMax.y * psize.y};
  // In a parent 200 wide, anchors 0 and 1 with a sizeDelta of -20 give a width of 180.
  const Vec2 size{amax.x - amin.x + m_sizeDelta.x, amax.y - amin.y + m_sizeDelta.y};
  const Vec2 reference{math::Lerp(amin.x, amax.x, m_pivot.x), math::Lerp(amin.y, amax.y, m_pivot.y)};
  ownRect = {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
  toParent.scale = m_localScale * m_feedbackScale;
  toParent.offset = reference + m_anchoredPosition;
}

void RectTransform::Resolve(Rect& own, ScaleOffset& toCanvas) const {
  Rect parentLocal = CanvasSpace::ReferenceRect();
  ScaleOffset parentToCanvas;
  if (RectTransform* p = parentRect()) p->Resolve(parentLocal, parentToCanvas);
  ScaleOffset toParent;
  Place(parentLocal, own, toParent);
  // The inner mapping applies first: own space to parent, then parent to canvas.
  toCanvas = parentToCanvas * toParent;
}

Rect RectTransform::rect() const {
  Rect own;
  ScaleOffset toCanvas;
  Resolve(own, toCanvas);
  return own;
}

ScaleOffset RectTransform::LocalToCanvas() const {
  Rect own;
  ScaleOffset toCanvas;
  Resolve(own, toCanvas);
  return toCanvas;
}

Rect RectTransform::worldRect() const {
  Rect own;
  ScaleOffset toCanvas;
  Resolve(own, toCanvas);
  return toCanvas.Apply(own);
}

Vec2 RectTransform::position() const { return LocalToCanvas().offset; }

void RectTransform::SetPosition(Vec2 canvasPoint) {
  ScaleOffset parentToCanvas;
  if (RectTransform* p = parentRect()) parentToCanvas = p->LocalToCanvas();
  const Vec2 current = parentToCanvas.Inverse(position());
  const Vec2 target = parentToCanvas.Inverse(canvasPoint);
  // Adding the difference in parent space cancels the anchor reference point, so it need not be
  // computed. Where the parent's scale is zero, both points invert to 0 and that axis stays put.
  m_anchoredPosition += target - current;
}

}  // namespace vt
