#pragma once
// Time scale, pause and bullet time; remembers the default physics step to restore it.
#include "engine/core/Time.h"
#include "game/Foundation/MonoSingleTon.h"

class TimeMgr : public MonoSingleTon<TimeMgr> {
 public:
  void Init() { m_defaultFixedDeltaTime = vt::Time::fixedDeltaTime(); }
  float DefaultFixedDeltaTime() const { return m_defaultFixedDeltaTime; }
  void Pause() { vt::Time::SetTimeScale(0); }
  void UnPause() { vt::Time::SetTimeScale(1); }
  void ResetTimeMgr() {
    vt::Time::SetTimeScale(1);
    vt::Time::SetFixedDeltaTime(m_defaultFixedDeltaTime);
  }

 private:
  float m_defaultFixedDeltaTime = vt::Time::kDefaultFixedDeltaTime;
};
