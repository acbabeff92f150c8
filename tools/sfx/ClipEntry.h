#pragma once
// One entry of the sound catalogue: a clip name, what kind of clip it is and how to make it.
#include "tools/sfx/Dsp.h"

namespace vt::sfx {

class Rng;

enum class ClipKind {
  Effect,  // mono one-shot: faded ends, levelled by loudness
  Loop,    // mono, plays looped: sample-exact period, no fades
  Jingle,  // stereo one-shot on the music channel
  Music,   // stereo looped track, levelled by its whole-loop loudness
};

struct ClipEntry {
  const char* name;
  ClipKind kind;
  double levelDb;  // loudness relative to the common level of its kind
  Sound (*render)(Rng& rng);
};

inline int ChannelsOf(ClipKind kind) { return kind == ClipKind::Effect || kind == ClipKind::Loop ? 1 : 2; }
inline bool IsLooped(ClipKind kind) { return kind == ClipKind::Loop || kind == ClipKind::Music; }

}  // namespace vt::sfx
