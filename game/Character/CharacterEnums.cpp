/*
 * Gives states and action states their text names, and derives a state's default animation name
 * from its text. DefaultAnimName builds on ToString, so renaming an enumerator also changes the
 * animation name it yields.
 */
#include "game/Character/CharacterEnums.h"

#include <cctype>

const char* ToString(E_CharacterState s) {
  switch (s) {
// Builds case and text from the same token, so they cannot drift apart. A state without an X entry
// here falls through to "KNOWN".
#define X(n) case E_CharacterState::n: return #n;
    X(KNOWN) X(IDLE) X(WALK) X(RUN) X(BEFOREJUMP_SLOW) X(BEFOREJUMP_FAST) X(LOOKBACK) X(ROLL)
    X(TURN_LEFT) X(TURN_RIGHT) X(LAND) X(JUMP) X(JUMP_READY) X(INAIR) X(WALLJUMP) X(WALLCLIMPJUMP)
    X(DASH) X(VERTICAL_DASH) X(RANDOM_DASH) X(ATTACK_MELEE) X(ATTACK_MELEE_DERIVATIVE) X(ATTACK_RANGE)
    X(ATTACK_OTHER) X(ATTACK_READY) X(BEFORETELEPORT) X(FALL_FAST) X(CAST) X(FALL_FAST_CAST)
    X(WALLSLIDE) X(WALLGRAB) X(STUN) X(HURT) X(DEAD) X(APPEAR) X(DISAPPEAR) X(DETECTED) X(RELAX)
    X(CHARGE) X(BACK) X(DODGE) X(LOOKFOR) X(TALK) X(SHIELD)
#undef X
  }
  return "KNOWN";
}

std::string DefaultAnimName(E_CharacterState s) {
  std::string n = ToString(s);
  // tolower is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

const char* ToString(E_CharacterActionState s) {
  switch (s) {
    case E_CharacterActionState::Normal: return "Normal";
    case E_CharacterActionState::MeleeAttack: return "MeleeAttack";
    case E_CharacterActionState::RangeAttack: return "RangeAttack";
    case E_CharacterActionState::Shield: return "Shield";
    case E_CharacterActionState::Parry: return "Parry";
    case E_CharacterActionState::ParryBash: return "ParryBash";
    case E_CharacterActionState::Dash: return "Dash";
  }
  return "Normal";
}
