#pragma once
// The records that tune one piece of feedback: a camera shake, a bullet time, an aberration flash,
// an after-image, a particle burst. The services here take them; each character kind's tuning
// (CharacterData) holds its own. Plain values; a fresh record is all zeros and false.
#include <vector>

#include "engine/core/Math.h"
#include "game/Systems/E_EffectType.h"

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
