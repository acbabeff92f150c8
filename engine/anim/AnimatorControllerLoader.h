#pragma once
// Reads an animator controller from a JSON clip table:
//   {"clips": [{"name": "idle", "length": 0.8, "loop": true,
//               "frames": [{"sprite": "knight/idle/0", "dur": 0.1}, ...],
//               "events": [{"time": 0.2, "function": "AnimationTrigger", "arg": "..."}]}],
//    "states": {"idle": "idle", ...},
//    "parameters": [{"name": "yVelocity", "type": "float", "default": 0}]}
// Required: "clips", and per clip "name" and a non-empty "frames". "length" defaults to the sum
// of the frame durations, "loop" to false, "arg" to "", a parameter's "default" to 0/false;
// without "states" every clip is a state of its own name. Unknown fields are logged, not fatal.
// On failure the result is null and `error` reads "<file>: <field path>: <problem>", with paths
// like clips[3].events[1].time.
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"

namespace vt {

std::shared_ptr<AnimatorController> LoadAnimatorController(const std::string& path, std::string& error);
// Same rules for text already in memory; `source` names it in errors and becomes the name.
std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view json, const std::string& source,
                                                            std::string& error);

}  // namespace vt
