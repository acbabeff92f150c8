#pragma once
// One outgoing transition of a state: when `condition` holds, go to `state`; higher order first.
#include <functional>

#include "game/Character/CharacterEnums.h"

struct StateConditionData {
  std::function<bool()> condition;
  E_CharacterState state = E_CharacterState::KNOWN;
  int order = 0;
  // Highest order first.
  int CompareTo(const StateConditionData& other) const { return other.order - order; }
};
