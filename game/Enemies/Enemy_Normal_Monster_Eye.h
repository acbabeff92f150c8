#pragma once
// The flying eye: a floating eyeball that hurts by contact. It cruises at a fixed height,
// telegraphs for 3 s and then dashes (a long horizontal dash bouncing off walls and the screen
// edges, or a series of dives from the top of the screen onto the knight). Left alone it grows
// every 5 s and after three growths splits into two fresh eyes. It dies in an explosion that hurts
// whatever its side targets; a parried eye changes sides, glows gold, dashes about the screen as
// the knight's weapon for 6 s and explodes, its kills and its own death counting for the knight.
#include <functional>
#include <set>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/Enemies/EnemyCharacterBase.h"

namespace vt {
class CircleCollider2D;
}

class Enemy_Normal_Monster_Eye : public EnemyCharacterBase {
 public:
  static constexpr float c_growDuration = 5.0f;
  static constexpr int c_maxGrowCount = 3;
  static constexpr int MaxEyeCount = 16;
  static constexpr float c_growAddAttack = 3.1415927f;
  static constexpr float c_growAddMaxHP = 3.1415927f;
  static constexpr float c_growAddMaxPoise = 3.1415927f;
  static constexpr float c_growAddDef = 0.33f;
  static constexpr float c_growAddMaxWeight = 0.15f;
  static constexpr float c_growAddScale = 0.2f;
  static constexpr float c_growAddWallCheckDis = 0.2f;
  static constexpr float c_startWallCheckDis = 0.85f;
  static constexpr float c_growTweenDuration = 0.3f;
  // Growth waits until the eye is back this close to its cruising height.
  static constexpr float c_growHeightTolerance = 0.15f;
  // The blast reaches this many times the contact circle (the burst ring of its art).
  static constexpr float c_blastRadiusScale = 2.6f;
  // Half the drawn ball at scale 1 (68 px at 64 px a unit): how far it reaches above its centre.
  static constexpr float c_drawnRadius = 0.55f;
  static constexpr const char* c_attackGoName = "Attackable";
  static constexpr const char* c_growTweenName = "Enemy_Normal_Monster_Eye";
  static const vt::Color s_parryColor;

  // Called for each child of a split; the spawner registers the children with it.
  std::function<void(Enemy_Normal_Monster_Eye*)> NormalBornAction;
  // Hands out a pooled eye for a split; the spawner sets it to the eye pool's Get.
  static std::function<EnemyCharacterBase*()> GetEye;
  // Eye objects in existence, pooled ones included.
  static int CurEyeCount;

  E_EnemyType EnemyType() const override { return E_EnemyType::Eye; }
  E_Gruop Group() const override { return m_curGroup; }
  const std::set<E_Gruop>& EnemyGroup() const override { return m_curEnemyGroup; }
  const std::set<E_CharacterState>& CharacterDontEnterHurtStateHs() const override;

  void Init() override;
  void InitComponent() override;
  void InitData() override;
  void InitState() override;
  void ResetCharacter() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnTriggerEnter2D(vt::Collider2D* other) override;
  bool PassesThroughBodies() const override {
    const E_CharacterState s = CurrentStateId();
    return EnemyCharacterBase::PassesThroughBodies() || s == E_CharacterState::DASH || s == E_CharacterState::VERTICAL_DASH;
  }

  bool Hurt(bool& _isDead, float _damageValue, bool _isShieldSuc) override;
  void KnockBack(vt::Vec2 _angle, float _strength, int _facingDir, float _maxKnockBackTime) override;
  std::pair<bool, bool> BeParryed(vt::Vec2 _angle, float _strength, int _facingDir, float _maxKnockBackTime, float _atk,
                                  float _attackRatio, float _poiseDamage, CharacterBase* _character) override;

  // Called by the hovering states every frame: one growth (or the split) when one is due.
  void Grow();
  // Whether the eye is within `tolerance` of its cruising height.
  bool AtCruisingHeight(float tolerance) const;
  bool CanGrow() const { return m_canGrow; }
  int CurGrowCount() const { return m_curGrowCount; }
  float GrowTimer() const { return m_growTimer; }
  // The growth tween's name, unique to this eye.
  const std::string& GrowTweenId() const;
  mutable std::string m_growTweenId;  // built once: asked for at every growth and reset

  void SetAttackGoActive(bool value);
  bool AttackGoActive() const;
  // Widens the contact circle to the blast (true) or back to the ball (false).
  void SetBlastRadius(bool blast);
  // Credits the knight with the kill of a `type` enemy (the score, the kill, the power).
  static void CreditPlayerKill(CharacterBase* victim);

 private:
  void Split();
  void MakeChildren();

  E_Gruop m_curGroup = E_Gruop::MonsterEnemy;
  std::set<E_Gruop> m_curEnemyGroup = {E_Gruop::Player, E_Gruop::Third};
  vt::ObjectRef<vt::GameObject> m_attackGo;
  vt::ObjectRef<vt::CircleCollider2D> m_attackCol;
  float m_attackRadius = 0;
  float m_growTimer = 0;
  int m_curGrowCount = 0;
  bool m_canGrow = false;
  bool m_counted = false;
};
