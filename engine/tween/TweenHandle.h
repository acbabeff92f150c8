#pragma once
// A small value that refers to one tween of a TweenManager. It reads as inactive once the tween
// is gone (completed and auto-killed, or killed), so holding on to it is always safe; every call on
// an inactive handle does nothing. Times are in seconds of the tween's clock (scaled or real).
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace vt {

class TweenManager;

class TweenHandle {
 public:
  TweenHandle() = default;

  // Alive: not yet killed. A tween nested in a sequence is alive as long as the sequence.
  bool IsActive() const;
  // Alive, not paused and not finished (a nested tween follows its sequence).
  bool IsPlaying() const;
  // Reached its end (only observable with SetAutoKill(false), or from OnComplete).
  bool IsComplete() const;
  // Part of a sequence: it is driven by the sequence and cannot be controlled on its own.
  bool IsNested() const;

  // Removes the tween. With `complete`, it first jumps to its end value and fires OnComplete
  // (unless it already completed); OnKill always fires, exactly once.
  void Kill(bool complete = false) const;
  // Jumps to the end value (the end of the current loop for infinite loops), fires OnComplete, and
  // kills the tween unless auto-kill is off. Sequences run their remaining timeline at once, firing
  // every child and callback on the way.
  void Complete() const;
  void Pause() const;
  void Play() const;
  // Back to the start values and the start of the delay, then plays.
  void Restart() const;
  // Seconds played since the tween started, loops included, delay excluded.
  float Elapsed() const;
  // One loop's length in seconds (for speed-based tweens, known once they have started).
  float Duration() const;

  // Settings; each returns this handle for chaining. Delay, loops and speed-basing must be set
  // before a tween is added to a sequence, and have no effect on a nested tween.
  TweenHandle SetEase(Ease ease) const;
  // `amplitude` and `period` as described for vt::Evaluate.
  TweenHandle SetEase(Ease ease, float amplitude, float period) const;
  // Seconds to wait before starting; ignored once the tween has started.
  TweenHandle SetDelay(float seconds) const;
  // `loops` total runs (1 = once), -1 = forever. Infinite loops become 1 inside a sequence.
  TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
  // True: the tween runs on unscaled (real) time and ignores the time scale.
  TweenHandle SetUpdate(bool realTime) const;
  // Groups tweens for KillAll / CompleteAll / IsTweening; usually the animated object.
  TweenHandle SetTarget(const void* target) const;
  TweenHandle SetId(int id) const;
  TweenHandle SetId(std::string_view id) const;
  // The duration given at creation is a speed in units per second; the real duration is worked
  // out from the distance when the tween starts. Not for sequences or shakes.
  TweenHandle SetSpeedBased(bool speedBased = true) const;
  // Default true: a finished tween kills itself.
  TweenHandle SetAutoKill(bool autoKill) const;

  // Callbacks (any callable with no arguments). Each is called on the main thread from inside
  // Update or from the call that caused it; a callback may create, kill or complete any tween,
  // including its own.
  template <class F> TweenHandle OnStart(F&& fn) const { return SetCallback(Slot::Start, TweenCallback(std::forward<F>(fn))); }
  template <class F> TweenHandle OnUpdate(F&& fn) const { return SetCallback(Slot::Update, TweenCallback(std::forward<F>(fn))); }
  // After each loop but the last.
  template <class F> TweenHandle OnStepComplete(F&& fn) const { return SetCallback(Slot::StepComplete, TweenCallback(std::forward<F>(fn))); }
  template <class F> TweenHandle OnComplete(F&& fn) const { return SetCallback(Slot::Complete, TweenCallback(std::forward<F>(fn))); }
  template <class F> TweenHandle OnKill(F&& fn) const { return SetCallback(Slot::Kill, TweenCallback(std::forward<F>(fn))); }

  TweenManager* Manager() const { return mgr_; }
  explicit operator bool() const { return IsActive(); }
  bool operator==(const TweenHandle&) const = default;

 protected:
  friend class TweenManager;
  enum class Slot : std::uint8_t { Start, Update, StepComplete, Complete, Kill };

  TweenHandle(TweenManager* mgr, std::uint32_t index, std::uint32_t generation)
      : mgr_(mgr), index_(index), generation_(generation) {}
  TweenHandle SetCallback(Slot slot, TweenCallback&& fn) const;

  TweenManager* mgr_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace vt
