#pragma once
// One ambient crow: it idles through random poses on the ground, caws when the knight walks into
// it and flies off along an arc to land where the knight cannot see it.
#include <functional>
#include <string>
#include <utility>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/tween/TweenHandle.h"

namespace vt {
class Animator;
class Collider2D;
}  // namespace vt

class Crow : public vt::Component, public vt::AnimationEventReceiver {
 public:
  enum class E_CrowState { Idle = 0, Shout = 1, Fly = 2 };

  // Seconds a flight takes, drawn anew for each.
  static constexpr std::pair<float, float> c_moveSpeedRange{3.0f, 6.0f};
  // Seconds the long pose (index 2) is held before another pose is picked.
  static constexpr float c_maxPlayIdleLastAnimDuration = 15.0f;

  // Starts the crow where `_getTargetPos` says; nothing happens when either function is missing.
  void Init(std::function<vt::Vec2()> _getTargetPos, std::function<vt::Vec2()> _getPlayerPos);

  E_CrowState CurCrowState() const { return m_curCrowState; }
  int CurIdleAnimIndex() const { return m_curIdleAnimIndex; }
  int CurFacingDir() const { return m_curFacingDir; }
  float CurMoveDuration() const { return m_curMoveDuration; }
  bool HoldingLongPose() const { return IsCoroutineRunning(m_idleLastAnimTimer); }
  bool Flying() const { return m_flyTween.IsActive(); }
  // Where the current flight ends (the last landing point drawn).
  vt::Vec2 FlightTarget() const { return m_flightTarget; }

  void AnimationEnterTrigger(const std::string&) {}
  void AnimationTrigger(const std::string&) {}
  void AnimationExitTrigger(const std::string& _arg);
  bool OnAnimationEvent(std::string_view functionName, const std::string& arg) override;

  void OnTriggerEnter2D(vt::Collider2D* other) override;
  void OnDestroy() override;

  static const char* ToString(E_CrowState s);

 private:
  void ChangeCurState(E_CrowState _targetState);
  void EnterIdle();
  void EnterShout();
  void EnterFly();
  void RandomPlayIdleAnim(bool _allowLast);
  vt::Routine HoldLastIdleAnim();
  void PlayAnim(const std::string& name);
  // Turns toward x by the rule shared by the shout and the flight.
  void FaceTowards(float x);
  void Flip();
  void AddAnimationEvents();

  vt::Animator* m_anim = nullptr;
  E_CrowState m_curCrowState = E_CrowState::Idle;
  int m_curIdleAnimIndex = 0;
  vt::RoutineHandle m_idleLastAnimTimer;
  float m_curMoveDuration = 0;
  vt::TweenHandle m_flyTween;
  vt::Vec2 m_flightTarget{};
  std::function<vt::Vec2()> GetTartPosFunc;
  std::function<vt::Vec2()> GetPlayerPosFunc;
  int m_curFacingDir = 1;
};
