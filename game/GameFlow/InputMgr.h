#pragma once
// The knight's controls as the HUD writes them each frame.
#include "game/Foundation/MonoSingleTon.h"

class InputMgr : public MonoSingleTon<InputMgr> {
 public:
  void Init() { ResetInput(); }
  void ResetInput() {
    XInput = 0;
    AttackDown = false;
    DashDown = false;
    ShieldPress = false;
  }
  float XInput = 0;
  bool AttackDown = false;
  bool DashDown = false;
  bool ShieldPress = false;
};
