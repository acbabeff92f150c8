#pragma once
// The magican: a caster that keeps its distance. It walks at the knight, stops within 12 units to
// fire volleys of two bolts, flees when the knight gets within 2 units (for up to 3 s, at most once
// per 5 s) and strikes with a short staff blow when cornered (at most once per 1.5 s).
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/Enemies/EnemyCharacterBase.h"

class Enemy_Normal_Human_Magican : public EnemyCharacterBase {
 public:
  static constexpr const char* c_bulletPosName = "BulletPos";

  // The bolt template; empty fires nothing (the shot still sounds and counts).
  vt::Scene::Template BulletGo;

  E_EnemyType EnemyType() const override { return E_EnemyType::Magican; }
  E_Gruop Group() const override { return E_Gruop::HumanEnemy; }
  const std::set<E_Gruop>& EnemyGroup() const override;
  const std::set<E_CharacterState>& CharacterDontEnterHurtStateHs() const override;
  void InitComponent() override;
  void InitState() override;
  void ResetCharacter() override;
  void ToStartState() override;

  // The muzzle's world position, or the origin without a muzzle.
  vt::Vec2 GetBulletPos() const;
  // Whether the flee and the staff blow may start now (their cooldowns are over).
  bool CanFlee() const;
  bool CanMelee() const;

 private:
  vt::ObjectRef<vt::GameObject> m_bulletPosTf;
};
