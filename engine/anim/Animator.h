#pragma once
// Plays one state of a controller at a time and delivers the clip's events to the
// AnimationEventReceiver components on its object.
//
// Timing: each tick covers the clip time (from, to]; the first tick after Play covers [0, to], so
// an event at 0 fires on the first tick that moves the clip, not inside Play. Ticks that do not
// move the clip (dt or speed 0) deliver nothing. Consecutive ticks share their bounds, so every
// event fires exactly once per pass whatever the frame time. A non-looping clip stops at its
// length (firing the events there once) and holds its last frame. A looping clip fires every
// event once per loop in time order, the end of one loop before the start of the next, even when
// one tick spans several loops; past kMaxLoopsPerTick loops the extra loops are skipped.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace vt {

class AnimatorSystem;

enum class AnimatorUpdateMode {
  Scaled,        // game time: stops at time scale 0
  UnscaledTime,  // real time: menus and pauses
};

class Animator : public Component {
 public:
  static constexpr int kMaxLoopsPerTick = 16;

  Animator() = default;
  explicit Animator(std::shared_ptr<AnimatorController> controller);
  ~Animator() override;

  // Parameters return to the controller's defaults; nothing plays until Play.
  void SetController(std::shared_ptr<AnimatorController> controller);
  const std::shared_ptr<AnimatorController>& controller() const { return m_controller; }

  // Plays the state's clip from its start (again, if it is the current state). An unknown state
  // changes nothing. Called from an event handler, the old clip delivers no more events this tick.
  bool Play(std::string_view stateName);

  float speed() const { return m_speed; }
  // Negative speeds count as 0.
  void SetSpeed(float speed) { m_speed = speed > 0 ? speed : 0; }
  AnimatorUpdateMode updateMode() const { return m_updateMode; }
  void SetUpdateMode(AnimatorUpdateMode mode) { m_updateMode = mode; }
  // While off, clip time still passes events but none is delivered (nor later).
  bool fireEvents() const { return m_fireEvents; }
  void SetFireEvents(bool value) { m_fireEvents = value; }

  // Parameters. Names the controller does not declare, or of another type, are ignored
  // (debug log); reads of them give 0/false. Triggers stay set until ResetTrigger.
  void SetFloat(std::string_view name, float value);
  void SetInt(std::string_view name, int value);
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  float GetFloat(std::string_view name) const;
  int GetInt(std::string_view name) const;
  bool GetBool(std::string_view name) const;  // bools and triggers
  bool HasParameter(std::string_view name) const;

  // Empty before the first Play.
  const std::string& CurrentStateName() const { return m_stateName; }
  const std::shared_ptr<AnimationClip>& CurrentClip() const { return m_clip; }
  // Seconds into the current loop, 0..length.
  float ClipTime() const { return static_cast<float>(m_time); }
  // Loops completed plus the progress of the current one; a finished non-looping clip gives 1.
  float NormalizedTime() const;
  // Atlas name of the frame to draw; empty when nothing plays.
  const std::string& CurrentSpriteFrame() const;
  // A clip is set and has not reached the end (looping clips never do).
  bool IsPlaying() const;

  // Advances by `dt` seconds times speed and delivers the events passed. The system calls it
  // with the delta of the update mode; a call from inside an event handler is ignored.
  void Advance(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimatorSystem;
  struct ParamValue {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  ParamValue* Param(std::string_view name, AnimatorParameterType type, const char* what);
  bool Read(std::string_view name, AnimatorParameterType type, ParamValue& out) const;
  void ResetParameters();
  // Delivers the clip's events with times in (from, to], or [from, to] when `includeFrom`.
  // False when delivery must end for this tick: another state was played or the animator left.
  bool DeliverRange(const AnimationClip& clip, double from, double to, bool includeFrom,
                    uint64_t playSerial);
  bool Dispatch(const AnimationClip& clip);

  std::shared_ptr<AnimatorController> m_controller;
  std::vector<ParamValue> m_params;  // parallel to the controller's parameters
  std::string m_stateName;
  std::shared_ptr<AnimationClip> m_clip;
  double m_time = 0;
  int64_t m_loops = 0;
  bool m_fromStart = false;  // the next tick includes the events at the current time
  uint64_t m_playSerial = 0;
  float m_speed = 1;
  AnimatorUpdateMode m_updateMode = AnimatorUpdateMode::Scaled;
  bool m_fireEvents = true;
  bool m_advancing = false;
  // Copies of the event being delivered: a handler may add events and move the clip's storage.
  std::string m_eventFunction;
  std::string m_eventArg;
  AnimatorSystem* m_system = nullptr;
};

}  // namespace vt
