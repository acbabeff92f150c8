/*
 * Works out the damage left after defence, and whether an angle lies inside a shield's arc.
 */
#include "game/Character/CharacterData.h"

#include <algorithm>

float BasicData::GetDamageValue(float _atk, float _def) {
  // Attack 10 against defence 9 gives max(1, 2) = 2.
  return std::max(_atk - _def, _atk * _minDamageRatio / 100.0f);
}

bool ShieldData::IsAngleBetween(float angle) const {
  if (minAngle < maxAngle) return minAngle <= angle && angle <= maxAngle;
  // An arc from 150 to -150 holds 170 and -160 but not 0.
  return (minAngle <= angle && angle <= 180) || (-180 <= angle && angle <= maxAngle);
}
