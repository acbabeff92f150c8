#pragma once
// Internal: the shapes of shakes and paths, built once when the tween starts and sampled every
// update without allocating.
#include "engine/tween/TweenRandom.h"
#include "engine/tween/TweenRecord.h"

namespace vt::detail {

// Fills r.points with one offset per shake step (the last one is zero) from r.to (strength),
// r.vibrato, r.randomness and r.fadeOut.
void BuildShake(TweenRecord& r, TweenRandom& rng);
// r.from plus the shake offset at time fraction f (0..1) into `out` (r.dims floats). The tween's
// ease shapes each step, not the whole shake.
void SampleShake(const TweenRecord& r, float f, float* out);

// r.points holds the start and the waypoints; fills the arc-length table and r.pathLength.
void BuildPath(TweenRecord& r);
// The point at `progress` (0..1) of the path's length into `out` (r.dims floats).
void SamplePath(const TweenRecord& r, float progress, float* out);

}  // namespace vt::detail
