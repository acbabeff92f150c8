#pragma once
// Placement of a UI element inside its parent's rectangle, in canvas units, y up. UI objects are
// placed by this component alone (their Transform is not used); rotation is not supported.
//   anchors    fractions of the parent rect; equal anchors pin a point, apart they stretch
//   pivot      fraction of the own rect that sits at the anchored position and that scales
//   anchoredPosition  pivot offset from the anchor reference point
//   sizeDelta  size added to the anchors' span (the plain size when the anchors are equal)
// An element whose parent has no RectTransform (a canvas root) uses the reference canvas
// 0,0 .. 1920,1080 as its parent rect.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace vt {

// Scale then offset: the only transforms UI rects go through, so rects stay axis-aligned.
struct ScaleOffset {
  Vec2 scale{1, 1};
  Vec2 offset{};
  Vec2 Apply(Vec2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
  Vec2 Inverse(Vec2 p) const;
  Rect Apply(Rect r) const;
  ScaleOffset operator*(const ScaleOffset& inner) const {
    return {{scale.x * inner.scale.x, scale.y * inner.scale.y}, Apply(inner.offset)};
  }
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin() const { return m_anchorMin; }
  Vec2 anchorMax() const { return m_anchorMax; }
  Vec2 pivot() const { return m_pivot; }
  Vec2 anchoredPosition() const { return m_anchoredPosition; }
  Vec2 sizeDelta() const { return m_sizeDelta; }
  Vec2 localScale() const { return m_localScale; }
  void SetAnchorMin(Vec2 v) { m_anchorMin = v; }
  void SetAnchorMax(Vec2 v) { m_anchorMax = v; }
  void SetAnchors(Vec2 min, Vec2 max) { m_anchorMin = min; m_anchorMax = max; }
  void SetPivot(Vec2 v) { m_pivot = v; }
  void SetAnchoredPosition(Vec2 v) { m_anchoredPosition = v; }
  void SetSizeDelta(Vec2 v) { m_sizeDelta = v; }
  void SetLocalScale(Vec2 s) { m_localScale = s; }
  // Anchors 0..1 with no margins: the element covers its parent.
  void StretchToParent();

  // Extra scale about the pivot that controls apply as press feedback, so that it never fights
  // animations of localScale.
  float feedbackScale() const { return m_feedbackScale; }
  void SetFeedbackScale(float s) { m_feedbackScale = s; }

  // The nearest RectTransform on the parent object, or null for a root.
  RectTransform* parentRect() const;

  // The rect in its own space (the pivot at the origin).
  Rect rect() const;
  // Own space -> canvas units, through every parent.
  ScaleOffset LocalToCanvas() const;
  // The rect in canvas units (what is drawn and hit).
  Rect worldRect() const;
  // The pivot in canvas units; setting it moves anchoredPosition so the pivot lands there.
  Vec2 position() const;
  void SetPosition(Vec2 canvasPoint);
  // Canvas units per own unit.
  Vec2 worldScale() const { return LocalToCanvas().scale; }

  // Lays the element out in a parent rect given in the parent's own space: the own rect and
  // the own -> parent mapping.
  void Place(const Rect& parentLocal, Rect& ownRect, ScaleOffset& toParent) const;

 private:
  // Own rect and own -> canvas mapping, one walk up the parents.
  void Resolve(Rect& own, ScaleOffset& toCanvas) const;

  Vec2 m_anchorMin{0.5f, 0.5f};
  Vec2 m_anchorMax{0.5f, 0.5f};
  Vec2 m_pivot{0.5f, 0.5f};
  Vec2 m_anchoredPosition{};
  Vec2 m_sizeDelta{100, 100};
  Vec2 m_localScale{1, 1};
  float m_feedbackScale = 1;
};

}  // namespace vt
