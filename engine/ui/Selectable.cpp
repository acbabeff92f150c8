/*
 * Tracks which pointers press and hover an element and turns that, with whether input is accepted,
 * into a tint and a scale. The event handlers edit the two id lists and then call RefreshVisual,
 * which derives the look afresh from current state. Update calls it too, so a change that raises
 * no event here still shows.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace vt {
namespace {
// Keeps ids unique. With two pointers down, the element stays pressed until both are released.
void AddId(std::vector<int>& ids, int id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}
}  // namespace

void Selectable::SetInteractable(bool v) {
  m_interactable = v;
  RefreshVisual();
}

bool Selectable::AcceptsInput() const { return m_interactable && PointerTarget::AcceptsInput(); }

Graphic* Selectable::targetGraphic() const {
  // Once a target has been set, its reference is returned even if it yields null; there is no
  // fallback to this object's own graphic.
  if (m_hasTarget) return m_targetGraphic.Get();
  return gameObject().GetComponent<Graphic>();
}

bool Selectable::Handles(PointerEventKind kind) const {
  return kind == PointerEventKind::Down || kind == PointerEventKind::Up || kind == PointerEventKind::Enter ||
         kind == PointerEventKind::Exit;
}

void Selectable::OnPointerDown(const PointerEventData& e) {
  AddId(m_pressedBy, e.pointerId);
  RefreshVisual();
}

void Selectable::OnPointerUp(const PointerEventData& e) {
  std::erase(m_pressedBy, e.pointerId);
  RefreshVisual();
}

void Selectable::OnPointerEnter(const PointerEventData& e) {
  AddId(m_hoveredBy, e.pointerId);
  RefreshVisual();
}

void Selectable::OnPointerExit(const PointerEventData& e) {
  std::erase(m_hoveredBy, e.pointerId);
  RefreshVisual();
}

void Selectable::Update() { RefreshVisual(); }

void Selectable::OnEnable() { RefreshVisual(); }

void Selectable::OnDisable() {
  // Forgets all pointers, so a press under way when the element is disabled does not show again
  // after it is enabled.
  m_pressedBy.clear();
  m_hoveredBy.clear();
  RefreshVisual();
}

void Selectable::RefreshVisual() {
  const bool usable = AcceptsInput();
  const bool pressed = usable && isPressed();
  Color c = normalColor;
  // The order sets the priority: disabled beats pressed, and pressed beats highlighted. The id
  // lists are kept while input is refused, so a held press shows again once input returns.
  if (!usable) c = disabledColor;
  else if (pressed) c = pressedColor;
  else if (isHovered()) c = highlightedColor;
  if (Graphic* g = targetGraphic()) g->SetTint(c);
  if (auto* rt = gameObject().GetComponent<RectTransform>()) rt->SetFeedbackScale(pressed ? pressedScale : 1.0f);
}

}  // namespace vt
