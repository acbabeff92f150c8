#pragma once
// The tuning records of a fighting character. Plain values; a fresh record is all zeros and
// false. Loaded from assets/characters/<kind>.json (CharacterDataLoader).
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "game/Character/CharacterEnums.h"
#include "game/Character/E_FeedbackSlot.h"

// A key of an animation curve (time, value); used for custom impulse shapes.
struct CurveKey {
  float time = 0;
  float value = 0;
};

struct CameraShakeData {
  bool enabe = false;
  float sourceImpactDuration = 0;
  float sourceImpactForce = 0;
  vt::Vec2 sourceDefalutVelocity{};
  std::vector<CurveKey> sourceImpluseAnimCurve;
  int impulseShape = 0;  // 0: custom curve; others: the shake service's predefined shapes
  float listenerAmplitude = 0;
  float listenerFrequently = 0;
  float listenerDuration = 0;
};

struct BulletTimeArgs {
  bool enabel = false;
  int order = 0;
  float bulletTimeStartDuration = 0;
  int bulletTimeStartEase = 0;
  float bulletTimeZeroKeepDuration = 0;
  float bulletTimeEndDuration = 0;
  int bulletTimeEndEase = 0;
};

struct ChromaticAberrationEffectArgs {
  bool enabel = false;
  int order = 0;
  float startValue = 0;
  float duration = 0;
  int ease = 0;
};

struct ShadowArgs {
  float shadowEffect_DashShadowCreateDis = 0;
  float shadowEffect_DashShadowStartAlpha = 0;
  float shadowEffect_DashShadowEndAlpha = 0;
  bool shadowEffect_Down = false;
  float shadowEffect_DashShadowColorDuration = 0;
  int shadowEffect_DashShadowAlphaEase = 0;
};

struct EffectArgs {
  float scale = 0;
  E_EffectType effectType = E_EffectType::AttackEffect;
  vt::Vec2 offst{};
};

struct BasicData {
  bool dontDead = false;
  float maxHp = 0;
  float maxPoise = 0;
  float maxPower = 0;
  float poiseRecoverSpeed = 0;
  float attack = 0;
  float def = 0;
  float weight = 0;
  bool cantBeParryed = false;
  bool cantBeAddYKnockBackVelocity = false;

  static constexpr float _minDamageRatio = 20;  // percent of the attack that always passes
  BasicData Clone() const { return *this; }
  // The larger of attack - defence and a fifth of the attack.
  static float GetDamageValue(float _atk, float _def);
};

struct AttackData {
  bool isDebugDrawGUI = false;
  bool isCantBeParry = false;
  vt::Rect attackRect;  // drawn facing right; x of its centre mirrored by the facing
  vt::Vec2 moveDir{};
  float moveVelocity = 0;
  CameraShakeData shakeData;
  BulletTimeArgs bulletTimeArgs;
  ChromaticAberrationEffectArgs chromaticAberrationEffectArgs;
  float attackRatio = 0;  // percent bonus on the attack
  float attackPoise = 0;
  vt::Vec2 knockBackAngle{};
  float knockBackStrength = 0;
  float knockBackDuration = 0;
};

struct ShieldData {
  float minAngle = 0, maxAngle = 0;
  float damageAbsorption = 0;
  float knockBackAbsorption = 0;
  float poiseDamageAbsorption = 0;
  float parrySucDamageAbsorption = 0;
  float parrySucKnockBackAbsorption = 0;
  float parrySucPoiseDamageAbsorption = 0;
  vt::Vec2 shieldKnockBackAngle{};
  float shieldKnockBackStrength = 0;
  float shieldKnockBackDuration = 0;
  CameraShakeData shieldCameraShakeData;
  BulletTimeArgs shieldBulletTimeData;
  ChromaticAberrationEffectArgs shieldChromaticAberrationEffectData;
  vt::Vec2 parryKnockBackAngle{};
  float parryKnockBackStrength = 0;
  float parryKnockBackDuration = 0;
  CameraShakeData parryCameraShakeData;
  BulletTimeArgs parryBulletTimeData;
  ChromaticAberrationEffectArgs parryChromaticAberrationEffectData;
  float parryAttackRatio = 0;
  float parryPoise = 0;

  // Degrees relative to the facing; an arc with minAngle >= maxAngle wraps through the back.
  bool IsAngleBetween(float angle) const;
};

// One feedback list of a kind: at most one record per moment, none for a moment the kind never
// plays.
template <class T>
struct FeedbackList {
  std::array<std::optional<T>, static_cast<size_t>(E_FeedbackSlot::Count)> records;

  const T* Find(E_FeedbackSlot s) const {
    const auto& r = records[static_cast<size_t>(s)];
    return r ? &*r : nullptr;
  }
  void Set(E_FeedbackSlot s, T value) { records[static_cast<size_t>(s)] = std::move(value); }
};

struct CharacterData {
  std::string name;  // the kind, from the file name
  BasicData basicData;
  std::vector<AttackData> attackDataList;
  std::vector<ShieldData> shieldData;
  FeedbackList<CameraShakeData> shakeData;
  FeedbackList<BulletTimeArgs> bulletTimeData;
  FeedbackList<ChromaticAberrationEffectArgs> chromaticAberrationEffectData;
  std::vector<ShadowArgs> shadowArgsList;
  std::vector<EffectArgs> effectArgsList;
};
