#pragma once
// A call made by a clip when its time passes `time`: the receivers on the animator's object are
// asked to handle `functionName` with `stringParameter`.
#include <string>

namespace vt {

struct AnimationEvent {
  float time = 0;  // seconds from the clip's start, 0..length
  std::string functionName;
  std::string stringParameter;
};

}  // namespace vt
