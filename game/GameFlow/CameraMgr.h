#pragma once
// The follow camera: shakes, battle zoom, shock wave and mask set-up.
#include "game/Foundation/MonoSingleTon.h"

class CameraMgr : public MonoSingleTon<CameraMgr> {
 public:
  void Init() {}
  void ResetCamera() {}
};
