#pragma once
// The knight's controls as the HUD writes them each frame.
#include "game/Foundation/MonoSingleTon.h"

class InputMgr : public MonoSingleTon<InputMgr> {
 public:
  void Init() { ResetInput(); }
  void ResetInput() {
    ++Resets;
    XInput = 0;
    AttackDown = false;
    DashDown = false;
    ShieldPress = false;
  }
  int XInput = 0;  // -1 left, 0 none, +1 right
  bool AttackDown = false;
  bool DashDown = false;
  bool ShieldPress = false;
  // Counts ResetInput calls, so the HUD knows a control held from before a reset was let go.
  unsigned Resets = 0;
};
