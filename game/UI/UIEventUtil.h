#pragma once
// Relays the pointer callbacks of its object to subscribers, for screens that want raw touches
// without a component of their own. An event nobody listens to is skipped.
#include "engine/core/Event.h"
#include "engine/ui/PointerTarget.h"

class UIEventUtil : public vt::PointerTarget {
 public:
  using PointerEvent = vt::Event<const vt::PointerEventData&>;
  PointerEvent OnEnterEvent;
  PointerEvent OnExitEvent;
  PointerEvent OnClickEvent;
  PointerEvent OnBeginDragEvent;
  PointerEvent OnEndDragEvent;
  // Raised when something is dropped on the object (by whoever implements the drop).
  PointerEvent OnDragEvent;

  bool Handles(vt::PointerEventKind kind) const override {
    using K = vt::PointerEventKind;
    return kind == K::Enter || kind == K::Exit || kind == K::Click || kind == K::BeginDrag || kind == K::EndDrag;
  }
  void OnPointerEnter(const vt::PointerEventData& e) override { Raise(OnEnterEvent, e); }
  void OnPointerExit(const vt::PointerEventData& e) override { Raise(OnExitEvent, e); }
  void OnPointerClick(const vt::PointerEventData& e) override { Raise(OnClickEvent, e); }
  void OnBeginDrag(const vt::PointerEventData& e) override { Raise(OnBeginDragEvent, e); }
  void OnEndDrag(const vt::PointerEventData& e) override { Raise(OnEndDragEvent, e); }
  void OnDrop(const vt::PointerEventData& e) { Raise(OnDragEvent, e); }

 private:
  static void Raise(const PointerEvent& ev, const vt::PointerEventData& e) {
    if (!ev.Empty()) ev.Invoke(e);
  }
};
