/*
 * Keeps a switch's state, its graphic and its group in step. Clicks and both setters funnel into
 * Set, which ignores repeats and lets a strict group refuse a switch-off before anything changes.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace vt {

ToggleGroup* Toggle::group() const { return m_group.Get(); }

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (on == m_isOn) return;
  ToggleGroup* g = m_group.Get();
  if (!on && g && !g->allowSwitchOff() && g->ActiveToggle() == this) {
    // The last toggle that is on in a strict group stays on, unless another takes over.
    return;
  }
  // Stored first, so the graphic, the group and listeners all read the new state.
  m_isOn = on;
  UpdateGraphic();
  // Turning B on while A is on raises A's false before B's true.
  if (on && g) g->NotifyOn(this);
  if (notify) onValueChanged.Invoke(m_isOn);
}

void Toggle::SetGraphic(Graphic* g) {
  m_graphic = g;
  UpdateGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = m_group.Get()) old->Unregister(this);
  m_group = group;
  if (group) {
    group->Register(this);
    // A toggle that joins while on wins: the members already on go off.
    if (m_isOn) group->NotifyOn(this);
  }
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = m_graphic.Get()) g->SetEnabled(m_isOn);
}

bool Toggle::Handles(PointerEventKind kind) const {
  return kind == PointerEventKind::Click || Selectable::Handles(kind);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (AcceptsInput()) SetIsOn(!m_isOn);
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = m_group.Get()) g->Unregister(this);
}

}  // namespace vt
