#pragma once
// The tuning records of a fighting character, built around the feedback records it hands to the
// services (FeedbackArgs.h). Plain values; a fresh record is all zeros and false. Loaded from
// assets/characters/<kind>.json (CharacterDataLoader).
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "game/Character/CharacterEnums.h"
#include "game/Character/E_FeedbackSlot.h"
#include "game/Systems/FeedbackArgs.h"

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
