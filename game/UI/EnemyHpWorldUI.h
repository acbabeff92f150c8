#pragma once
// The small health bar over an enemy: a value fill that jumps and a trailing fill that catches
// up, shown only while the enemy-bar setting is on, and gone once its enemy is dead. It lives as
// long as its (pooled) enemy and serves all of its lives.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/Enemies/EnemyHpBar.h"

class CharacterBase;
class WorldFillImage;

class EnemyHpWorldUI : public EnemyHpBar {
 public:
  static constexpr float c_effectDuration = 0.2f;
  static constexpr const char* c_valuePath = "Hp_Bg/img_hpValue";
  static constexpr const char* c_effectPath = "Hp_Bg/img_hpEffect";

  vt::ObjectRef<WorldFillImage> m_sliderValue;
  vt::ObjectRef<WorldFillImage> m_sliderEffect;
  vt::ObjectRef<CharacterBase> m_character;

  void Init() override;
  void SetActive(bool _value) override;
  // (current, maximum) of the enemy's health.
  void ChangeImageAmount(float _cur, float _max);
  void SetEnemyUIShowState(bool _value);

  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void StopTrail();
  bool m_init = false;
  std::vector<vt::Subscription> m_enemySubs;
  vt::Subscription m_settingSub;
};
