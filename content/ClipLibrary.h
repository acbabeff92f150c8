#pragma once
// Builds each character kind's animator controller from the art pipeline's atlas animations
// (frames, durations, loop, named marks) and the kind's event table in
// assets/characters/<kind>.anim.json, where an event's "at" is seconds or a mark name:
//   {"atlas":"knight", "states":{"idle":"idle", ...}, "parameters":[...],
//    "events":{"attack_melee_0":[{"at":"strike","function":"AnimationTrigger","arg":"AttackActionTrigger"}]}}
// One controller per kind, shared by every character of it.
#include <memory>
#include <string>

#include "engine/anim/AnimatorController.h"

class ClipLibrary {
 public:
  // The controller of `kind`, built on first use; null with `error` naming file and field.
  static std::shared_ptr<vt::AnimatorController> Controller(const std::string& kind, std::string& error);
  // Builds from texts (tests): the atlas JSON and the kind's event table.
  static std::shared_ptr<vt::AnimatorController> Build(const std::string& atlasJson, const std::string& atlasFile,
                                                       const std::string& animJson, const std::string& animFile,
                                                       std::string& error);
  static void Clear();
};
