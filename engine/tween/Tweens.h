#pragma once
// The tween manager that game code uses: the one the running frame loop updates. Without one
// set (unit tests of game code), a process-wide fallback that nobody updates unless asked.
#include "engine/tween/TweenManager.h"

namespace vt {

TweenManager& Tweens();
void SetCurrentTweens(TweenManager* manager);

}  // namespace vt
