#pragma once
// Passes every pointer event of its object on to subscribers, for code that wants raw touches
// (hold-to-act buttons, custom widgets) without writing a component.
#include "engine/core/Event.h"
#include "engine/ui/PointerTarget.h"

namespace vt {

class PointerRelay : public PointerTarget {
 public:
  Event<const PointerEventData&> onPointerDown;
  Event<const PointerEventData&> onPointerUp;
  Event<const PointerEventData&> onClick;
  Event<const PointerEventData&> onBeginDrag;
  Event<const PointerEventData&> onDrag;
  Event<const PointerEventData&> onEndDrag;
  Event<const PointerEventData&> onEnter;
  Event<const PointerEventData&> onExit;

  // Drags start at once rather than after the threshold.
  void SetUseDragThreshold(bool v) { m_useDragThreshold = v; }

  bool Handles(PointerEventKind) const override { return true; }
  bool UsesDragThreshold() const override { return m_useDragThreshold; }
  void OnPointerDown(const PointerEventData& e) override { onPointerDown.Invoke(e); }
  void OnPointerUp(const PointerEventData& e) override { onPointerUp.Invoke(e); }
  void OnPointerClick(const PointerEventData& e) override { onClick.Invoke(e); }
  void OnBeginDrag(const PointerEventData& e) override { onBeginDrag.Invoke(e); }
  void OnDrag(const PointerEventData& e) override { onDrag.Invoke(e); }
  void OnEndDrag(const PointerEventData& e) override { onEndDrag.Invoke(e); }
  void OnPointerEnter(const PointerEventData& e) override { onEnter.Invoke(e); }
  void OnPointerExit(const PointerEventData& e) override { onExit.Invoke(e); }

 private:
  bool m_useDragThreshold = true;
};

}  // namespace vt
