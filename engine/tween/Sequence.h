#pragma once
// A timeline of tweens, holds and callbacks that plays as one tween. Build it completely before its
// first update: once it has started (or has been nested in another sequence) it cannot grow.
// Children are driven by the sequence: their own delay becomes an offset on the timeline and their
// own clock setting is ignored. Time flows through the timeline in order, so one large step that
// crosses several children finishes them one after the other and fires each callback once.
#include <utility>

#include "engine/tween/TweenHandle.h"

namespace vt {

class Sequence : public TweenHandle {
 public:
  Sequence() = default;

  // Adds `tween` at the end of the timeline. The tween must be fresh (never updated) and not in
  // another sequence; a rejected tween is left as it was and a warning is logged.
  Sequence Append(TweenHandle tween) const;
  // A hold of `seconds` at the end of the timeline.
  Sequence AppendInterval(float seconds) const;
  // Calls `fn` when the timeline reaches its current end.
  template <class F> Sequence AppendCallback(F&& fn) const { return AddCallback(-1.0f, TweenCallback(std::forward<F>(fn))); }
  // Starts `tween` together with the previously added tween (or interval).
  Sequence Join(TweenHandle tween) const;
  // Places `tween` at `atSeconds` on the timeline, overlapping whatever runs there.
  Sequence Insert(float atSeconds, TweenHandle tween) const;
  template <class F> Sequence InsertCallback(float atSeconds, F&& fn) const {
    return AddCallback(atSeconds < 0 ? 0.0f : atSeconds, TweenCallback(std::forward<F>(fn)));
  }

 private:
  friend class TweenManager;
  Sequence(TweenManager* mgr, std::uint32_t index, std::uint32_t generation) : TweenHandle(mgr, index, generation) {}
  // `atSeconds` < 0: at the end.
  Sequence AddCallback(float atSeconds, TweenCallback&& fn) const;
};

}  // namespace vt
