#pragma once
// Shared behaviour of buttons, sliders and toggles: the interactable switch and the state
// feedback on a target graphic (a colour tint for normal / highlighted / pressed / disabled,
// and an optional scale while pressed).
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerTarget.h"

namespace vt {

class Selectable : public PointerTarget {
 public:
  bool interactable() const { return m_interactable; }
  void SetInteractable(bool v);
  // Own switch, enclosing groups, active and enabled.
  bool IsInteractable() const { return AcceptsInput(); }
  bool AcceptsInput() const override;

  // The graphic tinted by the state; by default the first graphic on this object.
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* g) { m_targetGraphic = g; m_hasTarget = g != nullptr; }

  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // Scale of this element while pressed (1: none).
  float pressedScale = 1;

  bool isPressed() const { return !m_pressedBy.empty(); }
  bool isHovered() const { return !m_hoveredBy.empty(); }

  bool Handles(PointerEventKind kind) const override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;
  // Keeps the feedback in step with groups switching input off and on.
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  // Applies the state's tint and scale now.
  void RefreshVisual();

 private:
  bool m_interactable = true;
  ObjectRef<Graphic> m_targetGraphic;
  bool m_hasTarget = false;
  std::vector<int> m_pressedBy, m_hoveredBy;
};

}  // namespace vt
