#pragma once
// Base of every enemy kind: its kind, the start state of each life, the reset between lives, the
// hand-back to its pool when a death ends, and the one blow resolution every enemy attack uses
// (a swing's resolved victim or a body contact): the attacker's reaction to the guard, then the
// victim's knockback, damage and poise damage.
#include <functional>
#include <utility>

#include "game/Character/CharacterBase.h"
#include "game/Enemies/E_EnemyType.h"

namespace vt {
class Transform;
class Collider2D;
}  // namespace vt

class EnemyHpBar;

class EnemyCharacterBase : public CharacterBase {
 public:
  // How a victim met a blow: the guard arc it used, and whether it blocked or parried.
  struct BlowOutcome {
    const ShieldData* arc = nullptr;
    bool shielded = false;
    bool parried = false;
  };

  // Set by whoever takes the enemy from its pool, to hand it back; invoked when the death
  // sequence ends. Cleared by every reset.
  std::function<void(EnemyCharacterBase*)> DeadAction;

  virtual E_EnemyType EnemyType() const = 0;
  // The knight's transform, or null while there is none.
  static vt::Transform* PlayerTf();

  void InitComponent() override;
  // Every life starts with its health bar up (when the setting shows bars).
  void OnEnable() override;
  void ResetCharacter() override;
  void ToStartState() override;
  vt::Rect GetCurAttackDataRect() const override;
  // Leaves the current state and waits with none (a pooled enemy between lives).
  void ClearCurState();
  // The end of a death: back to the pool through DeadAction, or gone when nobody pooled it.
  void FinishDeath();

  // Resolves one blow of `attack` (combo step `step`) on `victim` whose guard gave `o`, the
  // attacker facing `facing`: parried attackers take the counter, blocked ones recoil, then the
  // victim is knocked back, hurt and loses poise. Returns (counted, dead) of the victim's hurt.
  std::pair<bool, bool> ResolveBlow(CharacterBase* victim, const AttackData& attack, int step, const BlowOutcome& o,
                                    int facing, bool damageSound);

 protected:
  // The body-contact blow of the charging kinds: attack entry 0, resolved at once on the
  // character that owns `other`. True when it struck.
  bool ContactAttack(vt::Collider2D* other);

 private:
  vt::ObjectRef<EnemyHpBar> m_hpBar;
};
