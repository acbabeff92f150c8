#pragma once
// The health bar over an enemy, as the enemy drives it: set up once with the enemy's components,
// shown again with each new life. The UI draws it (EnemyHpWorldUI) and follows the health itself.
#include "engine/core/Component.h"

class EnemyHpBar : public vt::Component {
 public:
  // Once per enemy object, from its component set-up.
  virtual void Init() = 0;
  // true: shown exactly when the setting is on; false: hidden.
  virtual void SetActive(bool _value) = 0;
};
