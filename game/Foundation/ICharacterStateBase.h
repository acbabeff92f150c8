/*
 * Lets code that handles animation events pass a string argument to a state without knowing its
 * concrete type.
 */
#pragma once
#include <string>

// The animation-event hooks of a state.
class ICharacterStateBase {
 public:
  virtual ~ICharacterStateBase() = default;
  virtual void AnimationEnterTriggerAction(const std::string& _arg) = 0;
  virtual void AnimationTriggerAction(const std::string& _arg) = 0;
  virtual void AnimationExitTriggerAction(const std::string& _arg) = 0;
};
