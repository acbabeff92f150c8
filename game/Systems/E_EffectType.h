#pragma once
// Kind of pooled particle effect; one pool per kind.
enum class E_EffectType : int {
  None = -1,
  AttackEffect = 0,
  ParryEffect = 1,
  ShieldEffect = 2,
  HurtEffect = 3,
  DeadEffect = 4,
  Count = 5,
};
