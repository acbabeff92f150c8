#pragma once
// The only writer of the global time scale: bullet time by priority, pause and resume. While a
// bullet time runs, the physics step follows the time scale so motion stays smooth.
#include <functional>
#include <memory>

#include "engine/core/Time.h"
#include "engine/tween/TweenHandle.h"
#include "game/Foundation/MonoSingleTon.h"
#include "game/Foundation/OnceCallback.h"
#include "game/Systems/FeedbackArgs.h"

class TimeMgr : public MonoSingleTon<TimeMgr> {
 public:
  static constexpr float c_startBulletTimeScale = 1.0f;
  static constexpr float c_endBulletTimeScale = 0.0f;

  void Init() { m_defalutFixedDeltaTime = vt::Time::fixedDeltaTime(); }

  // Starts a bullet time. `_callback` runs exactly once: when time is back at 1, when the bullet
  // time is cut short, or at once when the request is refused (null or disabled args, or a
  // running one of strictly higher order).
  void OpenBulletTime(const BulletTimeArgs* _bulletArgs, std::function<void()> _callback = nullptr);
  void Pause();
  void UnPause();
  void ResetTimeMgr() { UnPause(); }

  bool IsBulletTimeRunning() const;
  const BulletTimeArgs* CurBulletTimeArgs() const { return m_hasCurArgs ? &m_curBulletTimeArgs : nullptr; }
  float DefaultFixedDeltaTime() const { return m_defalutFixedDeltaTime; }

 private:
  void CutShort();
  void Finish(const std::shared_ptr<OnceCallback>& r, bool completed);
  void FollowTimeScale();

  BulletTimeArgs m_curBulletTimeArgs;
  bool m_hasCurArgs = false;
  vt::TweenHandle m_curBulletTweeen;
  std::shared_ptr<OnceCallback> m_curRequest;
  float m_defalutFixedDeltaTime = vt::Time::kDefaultFixedDeltaTime;
};
