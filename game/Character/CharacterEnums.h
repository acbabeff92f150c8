#pragma once
// Enumerations shared by every fighting character.
#include <string>

#include "game/Systems/E_EffectType.h"

// Keys every character state machine. 0 (KNOWN) means no state. A state's default animation is
// its name in lower case.
enum class E_CharacterState : int {
  KNOWN = 0, IDLE = 1, WALK = 2, RUN = 3, BEFOREJUMP_SLOW = 4, BEFOREJUMP_FAST = 5, LOOKBACK = 6,
  ROLL = 7, TURN_LEFT = 8, TURN_RIGHT = 9, LAND = 10, JUMP = 11, JUMP_READY = 12, INAIR = 13,
  WALLJUMP = 14, WALLCLIMPJUMP = 15, DASH = 16, VERTICAL_DASH = 17, RANDOM_DASH = 18,
  ATTACK_MELEE = 19, ATTACK_MELEE_DERIVATIVE = 20, ATTACK_RANGE = 21, ATTACK_OTHER = 22,
  ATTACK_READY = 23, BEFORETELEPORT = 24, FALL_FAST = 25, CAST = 26, FALL_FAST_CAST = 27,
  WALLSLIDE = 28, WALLGRAB = 29, STUN = 30, HURT = 31, DEAD = 32, APPEAR = 33, DISAPPEAR = 34,
  DETECTED = 35, RELAX = 36, CHARGE = 37, BACK = 38, DODGE = 39, LOOKFOR = 40, TALK = 41, SHIELD = 42,
};

// Progress of the current state's animation since entry.
enum class E_AnimState : int { None = 0, Enter = 1, Playing = 2, Exit = 3 };

// Faction: a character's attacks hit only characters whose faction is in its enemy set.
enum class E_Gruop : int { Player = 0, MonsterEnemy = 1, HumanEnemy = 2, Third = 3 };

// What a character is doing now, read by attackers during hit resolution.
enum class E_CharacterActionState : int {
  Normal = 0, MeleeAttack = 1, RangeAttack = 2, Shield = 3, Parry = 4, ParryBash = 5, Dash = 6,
};

const char* ToString(E_CharacterState s);
// Lower-case name: the state's default animation.
std::string DefaultAnimName(E_CharacterState s);
const char* ToString(E_CharacterActionState s);
