/*
 * Keeps the two boss events as function-local statics, each created on first call and shared by
 * its callers.
 */
#include "game/Enemies/BossStatus.h"

namespace BossEvents {
vt::Event<EnemyCharacterBase*>& OnBossEnter() {
  static vt::Event<EnemyCharacterBase*> event;
  return event;
}
vt::Event<EnemyCharacterBase*>& OnBossLeave() {
  static vt::Event<EnemyCharacterBase*> event;
  return event;
}
}  // namespace BossEvents
