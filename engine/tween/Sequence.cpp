/*
 * Forwards each timeline-building call to the tween manager, passing the sequence's index and
 * generation, and returns a copy of the handle so calls can be chained; with a null manager the
 * call does nothing.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/TweenManager.h"

namespace vt {

Sequence Sequence::Append(TweenHandle tween) const {
  if (mgr_) mgr_->AddToSequence(index_, generation_, tween, TweenManager::AddMode::Append, 0.0f);
  return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
  if (mgr_) mgr_->AddIntervalToSequence(index_, generation_, seconds);
  return *this;
}

Sequence Sequence::Join(TweenHandle tween) const {
  if (mgr_) mgr_->AddToSequence(index_, generation_, tween, TweenManager::AddMode::Join, 0.0f);
  return *this;
}

Sequence Sequence::Insert(float atSeconds, TweenHandle tween) const {
  if (mgr_) mgr_->AddToSequence(index_, generation_, tween, TweenManager::AddMode::Insert, atSeconds);
  return *this;
}

// A negative time means the current end; only AppendCallback passes one, as InsertCallback raises
// negatives to 0.
Sequence Sequence::AddCallback(float atSeconds, TweenCallback&& fn) const {
  if (mgr_) mgr_->AddCallbackToSequence(index_, generation_, atSeconds, std::move(fn));
  return *this;
}

}  // namespace vt
