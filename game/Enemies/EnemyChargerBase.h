#pragma once
// The charging kinds (soul, wolf): no weapon, they run straight through the knight and hurt by
// body contact through the "Attackable" child, live only while that child is active. A contact
// lands once per entry: a victim that stays inside is not struck again until it leaves and comes
// back or the attack object is switched off and on.
#include "engine/core/Object.h"
#include "game/Enemies/EnemyCharacterBase.h"

class EnemyChargerBase : public EnemyCharacterBase {
 public:
  // Durations in seconds and speeds in units per second, drawn with both ends included.
  struct Tuning {
    float idleMin, idleMax;
    float moveMin, moveMax;
    float waitMin, waitMax;
    float maxHurtDuration;  // 0: the kind has no hurt state
    float minStunTime;      // 0: the kind has no stun state
    const char* chargeSound;  // at the start of the wind-up
    const char* blowSound;    // when a contact lands
  };
  static constexpr const char* c_attackGoName = "Attackable";
  // The crouch before each charge from rest: long enough to read and react to. It takes the end
  // of the idle time, so the idle durations stay as they are.
  static constexpr float c_windUpDuration = 0.4f;
  static constexpr const char* c_windUpAnim = "windup";

  E_Gruop Group() const override { return E_Gruop::MonsterEnemy; }
  const std::set<E_Gruop>& EnemyGroup() const override;
  virtual const Tuning& GetTuning() const = 0;

  void InitComponent() override;
  void ResetCharacter() override;
  void OnTriggerEnter2D(vt::Collider2D* other) override;
  void SetAttackGoActive(bool value);
  bool AttackGoActive() const;
  bool PassesThroughBodies() const override;

 protected:
  // Registers IDLE and RUN, plus HURT and STUN when the tuning has them; kinds add their DEAD.
  void InitChargerStates();
  vt::ObjectRef<vt::GameObject> m_attackGo;
};
