/*
 * Maps a pointer position to a value and the value back to anchors. A press or drag goes through
 * SetFromPoint to a 0..1 position along the track, then through SetNormalizedValue to Set, which
 * cleans, stores, redraws and notifies. UpdateVisuals runs the other way, from the stored value to
 * the fill and handle rects.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/UIImage.h"

namespace vt {

void Slider::Awake() {
  Selectable::Awake();
  UpdateVisuals();
}

void Slider::SetRange(float min, float max) {
  m_min = min;
  m_max = max;
  // Set returns early if the value survives the new range unchanged, yet its relative position may
  // have moved: 5 sits at 0.5 in 0..10 but at 0.25 in 0..20. Hence the separate UpdateVisuals
  // below.
  Set(m_value, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
  m_wholeNumbers = v;
  Set(m_value, true);
  UpdateVisuals();
}

float Slider::Clean(float v) const {
  // The range may be given backwards, while std::clamp needs its lower bound first.
  const float lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
  v = std::clamp(v, lo, hi);
  if (m_wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  const float cleaned = Clean(v);
  // Stops repeated notifications, and also ends the recursion if a listener sets the same value
  // again. The value and visuals are updated before listeners run, so they see the new state.
  if (cleaned == m_value) return;
  m_value = cleaned;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(m_value);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  // Avoids dividing by zero for an empty range. A backwards range still works: 7.5 in 10..0 gives
  // -2.5 / -10 = 0.25.
  if (m_max == m_min) return 0;
  return math::Clamp01((m_value - m_min) / (m_max - m_min));
}

void Slider::SetNormalizedValue(float n) { SetValue(math::Lerp(m_min, m_max, math::Clamp01(n))); }

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const int axis = horizontal() ? 0 : 1;
  // Writes only the slider's own axis; the anchors across it keep their values.
  const auto setAxis = [axis](Vec2& v, float value) { (axis == 0 ? v.x : v.y) = value; };
  if (RectTransform* fill = m_fill.Get()) {
    Vec2 amin = fill->anchorMin(), amax = fill->anchorMax();
    auto* image = fill->gameObject().GetComponent<UIImage>();
    if (image && image->type() == ImageType::Filled) {
      image->SetFillAmount(n);
      // The image shows the value through its fill amount, so its rect spans the whole track.
      // Shrinking the anchors as well would apply the value twice.
      setAxis(amin, 0);
      setAxis(amax, 1);
    } else if (reversed()) {
      // A reversed fill grows from the far end: 0.3 spans 0.7 to 1.
      setAxis(amin, 1 - n);
      setAxis(amax, 1);
    } else {
      setAxis(amin, 0);
      setAxis(amax, n);
    }
    fill->SetAnchors(amin, amax);
  }
  if (RectTransform* handle = m_handle.Get()) {
    Vec2 amin = handle->anchorMin(), amax = handle->anchorMax();
    const float at = reversed() ? 1 - n : n;
    setAxis(amin, at);
    setAxis(amax, at);
    handle->SetAnchors(amin, amax);
  }
}

// Prefers the handle's parent, since the handle's anchors are relative to it, then the fill's
// parent, then the slider itself.
Rect Slider::TrackRect() const {
  if (RectTransform* h = m_handle.Get())
    if (RectTransform* area = h->parentRect()) return area->worldRect();
  if (RectTransform* f = m_fill.Get())
    if (RectTransform* area = f->parentRect()) return area->worldRect();
  if (auto* own = gameObject().GetComponent<RectTransform>()) return own->worldRect();
  return {};
}

void Slider::SetFromPoint(Vec2 p) {
  const Rect track = TrackRect();
  const Vec2 q = p - m_grabOffset;
  const float span = horizontal() ? track.width : track.height;
  if (span <= 0) return;
  float t = horizontal() ? (q.x - track.x) / span : (q.y - track.y) / span;
  t = math::Clamp01(t);
  SetNormalizedValue(reversed() ? 1 - t : t);
}

bool Slider::Handles(PointerEventKind kind) const {
  return kind == PointerEventKind::BeginDrag || kind == PointerEventKind::Drag || kind == PointerEventKind::EndDrag ||
         Selectable::Handles(kind);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!AcceptsInput()) return;
  m_grabOffset = {};
  // Grabbing the handle keeps it under the finger instead of centring it there.
  if (RectTransform* h = m_handle.Get()) {
    const Rect hr = h->worldRect();
    if (hr.Contains(e.position)) {
      // Pressing the handle leaves the value alone. If it is grabbed 4 units right of centre,
      // later drags subtract those 4, so the handle does not jump.
      const Vec2 d = e.position - hr.center();
      m_grabOffset = horizontal() ? Vec2{d.x, 0} : Vec2{0, d.y};
      return;
    }
  }
  SetFromPoint(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (AcceptsInput()) SetFromPoint(e.position);
}

}  // namespace vt
