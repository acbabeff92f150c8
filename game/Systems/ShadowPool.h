#pragma once
#include "game/Systems/Shadow.h"
#include "game/Foundation/BasePool.h"

// Hands out after-images with no fade or move left running from their last use.
class ShadowPool : public BasePool<Shadow> {
 protected:
  void OnGetPoolItem(Shadow* _obj) override {
    _obj->KillTweens();
    BasePool<Shadow>::OnGetPoolItem(_obj);
  }
};
