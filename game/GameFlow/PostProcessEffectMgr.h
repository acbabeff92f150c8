#pragma once
// Chromatic-aberration flashes and the depth-of-field switch.
#include "game/Foundation/MonoSingleTon.h"

class PostProcessEffectMgr : public MonoSingleTon<PostProcessEffectMgr> {
 public:
  void Init() {}
  void ResetProcessEffect() {}
};
