#pragma once
// Base of the components that take pointer events. The UI system sends an event to the nearest
// object, from the touched graphic up through its parents, that has a target handling that kind
// of event, and there to every such target on the object. Down, click, drag and enter reach a
// target only while it takes input; up, end drag and exit always follow the events that began
// them, so a control never stays stuck pressed.
#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

namespace vt {

class PointerTarget : public Component {
 public:
  virtual bool Handles(PointerEventKind kind) const = 0;
  // Whether the drag starts only once the pointer has moved past the system's threshold (false
  // for sliders and sticks, which follow the finger from the first move).
  virtual bool UsesDragThreshold() const { return true; }
  // Enabled, active, and every enclosing group interactable.
  virtual bool AcceptsInput() const;

  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
  virtual void OnPointerEnter(const PointerEventData&) {}
  virtual void OnPointerExit(const PointerEventData&) {}

  void Awake() override;
};

}  // namespace vt
