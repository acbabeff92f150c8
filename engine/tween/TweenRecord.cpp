/*
 * Returns a pooled record to its defaults field by field, so its containers keep their capacity,
 * while generation and epoch carry on across reuse.
 */
#include "engine/tween/TweenRecord.h"

namespace vt::detail {

void TweenRecord::ResetForReuse() {
  // Starting again at 1 would let a handle left over from the record's first use match a later
  // tween.
  const std::uint32_t keepGeneration = generation;
  const std::uint32_t keepEpoch = epoch;
  get.Reset();
  set.Reset();
  onStart.Reset();
  onUpdate.Reset();
  onStepComplete.Reset();
  onComplete.Reset();
  onKill.Reset();
  parent = kNoTween;
  nextFree = kNoTween;
  life = TweenLife::Free;
  kind = TweenKind::Value;
  dims = 0;
  ease = Ease::Unset;
  customEase = false;
  easeAmplitude = 0;
  easePeriod = 0;
  loopType = LoopType::Restart;
  loops = 1;
  duration = 0;
  delay = 0;
  paused = false;
  realTime = false;
  speedBased = false;
  autoKill = true;
  target = nullptr;
  hasIntId = false;
  hasStrId = false;
  intId = 0;
  strId.clear();
  started = false;
  complete = false;
  delayDone = false;
  killing = false;
  delayElapsed = 0;
  completedLoops = 0;
  pos = 0;
  for (int k = 0; k < 4; ++k) from[k] = to[k] = 0;
  vibrato = 10;
  randomness = 90;
  fadeOut = true;
  pathType = PathType::Linear;
  resolution = 10;
  pathLength = 0;
  points.clear();
  table.clear();
  items.clear();
  lastInsert = 0;
  generation = keepGeneration;
  // An update still holding the old epoch, say 4, now finds 5 and can tell the record has changed.
  epoch = keepEpoch + 1;
}

}  // namespace vt::detail
