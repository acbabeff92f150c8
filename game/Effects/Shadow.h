#pragma once
// A pooled after-image of the knight. It returns itself to the shadow pool when its fade ends.
#include "engine/core/Component.h"
#include "game/Foundation/IRecycle.h"

class Shadow : public vt::Component, public IRecycle {
 public:
  void SetRecycle() override;
  // Stops every value animation running on its sprite and transform (pool hand-out).
  virtual void KillTweens() {}
};
