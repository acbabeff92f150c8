#pragma once
// Base of every enemy kind: its kind, the start state of each life, the reset between lives, the
// hand-back to its pool when a death ends, and the body-contact blow of the charging kinds.
#include <functional>

#include "game/Character/CharacterBase.h"
#include "game/Enemies/E_EnemyType.h"

namespace vt {
class Transform;
class Collider2D;
}  // namespace vt

class EnemyHpBar;

class EnemyCharacterBase : public CharacterBase {
 public:
  // Every boss kind carries this clip (its registration adds it).
  static constexpr const char* c_bossEnterSound = "enemy_boss_enter";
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
  void Update() override;
  bool Dead() override;
  vt::Rect GetCurAttackDataRect() const override;
  // Leaves the current state and waits with none (a pooled enemy between lives).
  void ClearCurState();
  // The end of a death: back to the pool through DeadAction, or gone when nobody pooled it.
  void FinishDeath();
  // A boss between its start and its death (or its return to the pool): its bar is up.
  bool BossPresent() const { return m_bossPresent; }

 protected:
  // The body-contact blow of the charging kinds: attack entry 0, landed at once on the character
  // that owns `other` (HitResolution::LandBlow). True when it struck.
  bool ContactAttack(vt::Collider2D* other);

 private:
  // A boss's entrance is announced on the first frame of its life, once it stands where it
  // fights (a pool starts a fresh copy before the spawner places it).
  void LeaveAsBoss();
  vt::ObjectRef<EnemyHpBar> m_hpBar;
  bool m_bossEnterPending = false;
  bool m_bossPresent = false;
};
