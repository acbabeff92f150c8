#pragma once
// What a boss shows of itself beyond an enemy's health: its shield, the stun it still has to sit
// out and the combo step it is on. The state dump and the HUD's boss bar read it; every boss kind
// provides it.
#include "engine/core/Event.h"

class EnemyCharacterBase;

struct BossStatus {
  bool shield = false;   // a shield raised (the human); always false for the minotaur
  float stunLeft = 0;    // seconds of stun left, 0 when not stunned
  int comboStep = 0;     // the melee combo's current step
};

class BossStatusSource {
 public:
  virtual ~BossStatusSource() = default;
  virtual BossStatus GetBossStatus() const = 0;
};

namespace BossEvents {
// Raised when a boss starts a life in the arena (placed or spawned) and when it dies; the HUD
// puts up and takes down its bar, the camera and the sound mark the entrance.
vt::Event<EnemyCharacterBase*>& OnBossEnter();
vt::Event<EnemyCharacterBase*>& OnBossLeave();
}  // namespace BossEvents
