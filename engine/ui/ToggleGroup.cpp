/*
 * Keeps a list of member toggles and switches the others off when one comes on. It writes m_isOn
 * directly instead of calling Toggle::Set, which would refuse to switch off the active toggle of a
 * strict group.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace vt {

void ToggleGroup::Register(Toggle* t) {
  for (auto& r : m_toggles)
    if (r.Get() == t) return;
  m_toggles.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  // Entries whose toggle no longer exists are swept out here too.
  std::erase_if(m_toggles, [t](const ObjectRef<Toggle>& r) { return r.Get() == t || !r.Get(); });
}

Toggle* ToggleGroup::ActiveToggle() const {
  for (auto& r : m_toggles)
    if (Toggle* t = r.Get(); t && t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::NotifyOn(Toggle* on) {
  // Copy: a handler of the toggles switched off may change the group.
  const std::vector<ObjectRef<Toggle>> toggles = m_toggles;
  for (auto& r : toggles) {
    Toggle* t = r.Get();
    // The state is read afresh here, so a toggle already switched off by an earlier handler gets
    // no second event.
    if (!t || t == on || !t->isOn()) continue;
    t->m_isOn = false;
    t->UpdateGraphic();
    t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::SetAllTogglesOff() {
  const std::vector<ObjectRef<Toggle>> toggles = m_toggles;
  for (auto& r : toggles)
    if (Toggle* t = r.Get(); t && t->isOn()) {
      t->m_isOn = false;
      t->UpdateGraphic();
      t->onValueChanged.Invoke(false);
    }
}

}  // namespace vt
