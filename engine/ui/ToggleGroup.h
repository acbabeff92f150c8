#pragma once
// At most one toggle of the group is on (exactly one unless allowSwitchOff).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace vt {

class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff() const { return m_allowSwitchOff; }
  void SetAllowSwitchOff(bool v) { m_allowSwitchOff = v; }

  // The toggle that is on, if any.
  Toggle* ActiveToggle() const;
  bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
  void SetAllTogglesOff();

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  // `on` was just switched on: the others go off.
  void NotifyOn(Toggle* on);

  bool m_allowSwitchOff = false;
  std::vector<ObjectRef<Toggle>> m_toggles;
};

}  // namespace vt
