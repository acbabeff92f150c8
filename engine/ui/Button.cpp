/*
 * Turns a click event into onClick, adding Click to the kinds Selectable handles.
 */
#include "engine/ui/Button.h"

namespace vt {

bool Button::Handles(PointerEventKind kind) const {
  return kind == PointerEventKind::Click || Selectable::Handles(kind);
}

void Button::OnPointerClick(const PointerEventData&) {
  if (AcceptsInput()) onClick.Invoke();
}

}  // namespace vt
