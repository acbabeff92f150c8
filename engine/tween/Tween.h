#pragma once
// The whole public surface of the tween service.
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTypes.h"
