#pragma once
// An on/off switch flipped by a click. Its graphic (a check mark) is shown only while on. In a
// group, turning one toggle on turns the others off, and the one that is on stays on when
// clicked unless the group allows switching off.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace vt {

class ToggleGroup;

class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;

  bool isOn() const { return m_isOn; }
  // Raises onValueChanged when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  Graphic* graphic() const { return m_graphic.Get(); }
  void SetGraphic(Graphic* g);
  ToggleGroup* group() const;
  void SetGroup(ToggleGroup* group);

  bool Handles(PointerEventKind kind) const override;
  void OnPointerClick(const PointerEventData& e) override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void UpdateGraphic();

  bool m_isOn = false;
  ObjectRef<Graphic> m_graphic;
  ObjectRef<ToggleGroup> m_group;
};

}  // namespace vt
