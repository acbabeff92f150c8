#pragma once
// The band of the music track and the jingles. Each call renders one note (or drum hit) from its
// onset to the end of its release; `dur` is how long the note is held, `vel` 0..1 how hard.
#include "tools/sfx/Dsp.h"
#include "tools/sfx/StereoBuffer.h"

namespace vt::sfx {

class Rng;

// Brass lead: two detuned saws and a sub square; the filter opens with the breath.
Mono Horn(double freq, double dur, double vel, Rng& rng);
// String section: a cluster of detuned saws spread left and right, slow bow. `width` 0 is mono,
// 1 puts each half of the section hard to one side.
StereoBuffer Strings(double freq, double dur, double vel, Rng& rng, double width = 0.5);
// Staccato bass: saw, square and sine under a plucky filter envelope.
Mono Bass(double freq, double dur, double vel, Rng& rng);
// Plucked lute (Karplus-Strong string with a small wooden body).
Mono Lute(double freq, double dur, double vel, Rng& rng);
// Wooden flute: near-sine with breath noise and a late vibrato.
Mono Flute(double freq, double dur, double vel, Rng& rng);

// Drums.
Mono WarDrum(double vel, Rng& rng);             // big low drum, taiko-like
Mono Tom(double freq, double vel, Rng& rng);
Mono FrameDrum(double vel, Rng& rng);           // the backbeat: skin and rattle
Mono Shaker(double vel, Rng& rng);
Mono Crash(double vel, Rng& rng);
Mono Timpani(double freq, double vel, Rng& rng);

}  // namespace vt::sfx
