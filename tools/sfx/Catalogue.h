#pragma once
// Every clip the game plays, by name, and the finishing every clip goes through.
#include <string_view>
#include <vector>

#include "tools/sfx/ClipEntry.h"

namespace vt::sfx {

constexpr double kPeakCeilingDb = -1.0;
// Loudest 100 ms of an effect at level 0 dB (see ShortTermLoudness).
constexpr double kEffectLoudnessDb = -15.0;
// Whole-loop loudness of the music at level 0 dB (see MeanLoudness). A bed, not a peak: the
// lightest swing stays a few dB over it and the impacts well over it.
constexpr double kMusicLoudnessDb = -30.0;

const std::vector<ClipEntry>& Catalogue();
const ClipEntry* FindClip(std::string_view name);
// Renders the clip from its own seed and finishes it (DC, tail, fades, level): ready to write.
Sound MakeClip(const ClipEntry& clip);

}  // namespace vt::sfx
