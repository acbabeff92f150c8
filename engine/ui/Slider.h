#pragma once
// A value between minValue and maxValue, set by dragging the handle or pressing the track
// (the value jumps there, then follows the finger). The fill and handle rects are re-anchored to
// show the value; a fill image of type Filled gets its fill amount set instead.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace vt {

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  Event<float> onValueChanged;

  float minValue() const { return m_min; }
  float maxValue() const { return m_max; }
  void SetRange(float min, float max);
  bool wholeNumbers() const { return m_wholeNumbers; }
  void SetWholeNumbers(bool v);
  SliderDirection direction() const { return m_direction; }
  void SetDirection(SliderDirection d) { m_direction = d; UpdateVisuals(); }

  float value() const { return m_value; }
  // Clamped (and rounded with wholeNumbers); raises onValueChanged when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  RectTransform* fillRect() const { return m_fill.Get(); }
  void SetFillRect(RectTransform* r) { m_fill = r; UpdateVisuals(); }
  RectTransform* handleRect() const { return m_handle.Get(); }
  void SetHandleRect(RectTransform* r) { m_handle = r; UpdateVisuals(); }

  bool Handles(PointerEventKind kind) const override;
  bool UsesDragThreshold() const override { return false; }
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void Awake() override;

 private:
  void Set(float v, bool notify);
  float Clean(float v) const;
  void UpdateVisuals();
  // The area the handle travels over, in canvas units.
  Rect TrackRect() const;
  void SetFromPoint(Vec2 canvasPoint);
  bool horizontal() const { return m_direction == SliderDirection::LeftToRight || m_direction == SliderDirection::RightToLeft; }
  bool reversed() const { return m_direction == SliderDirection::RightToLeft || m_direction == SliderDirection::TopToBottom; }

  float m_min = 0, m_max = 1, m_value = 0;
  bool m_wholeNumbers = false;
  SliderDirection m_direction = SliderDirection::LeftToRight;
  ObjectRef<RectTransform> m_fill, m_handle;
  Vec2 m_grabOffset{};  // pointer minus handle centre when the press started on the handle
};

}  // namespace vt
