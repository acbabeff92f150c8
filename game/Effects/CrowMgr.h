#pragma once
// Ambient crows over the arena.
#include "game/Foundation/MonoSingleTon.h"

class CrowMgr : public MonoSingleTon<CrowMgr> {
 public:
  void Init() {}
  void CheckCreateCrow() {}
};
