#pragma once
// Hosts timed routines for code that is not a scene component itself.
#include "game/Foundation/MonoSingleTon.h"

class CoroutineMgr : public MonoSingleTon<CoroutineMgr> {
 public:
  void Init() {}
  vt::RoutineHandle StartCoroutineFun(vt::Routine routine) { return StartCoroutine(std::move(routine)); }
  void StopCoroutineFun(vt::RoutineHandle& handle) { StopCoroutine(handle); }
};
