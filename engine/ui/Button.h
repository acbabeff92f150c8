#pragma once
// A push button: onClick fires when a pointer that went down on it comes up on it.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace vt {

class Button : public Selectable {
 public:
  Event<> onClick;

  bool Handles(PointerEventKind kind) const override;
  void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace vt
