#pragma once
// Verification of a generated sound folder: every clip of the catalogue is there, is a valid
// 16-bit WAV of the right shape, is audible, does not clip, has no DC, one-shots start and end
// quietly and loops join without a jump at the seam.
#include <ostream>
#include <string>

namespace vt::sfx {

// Prints one line per clip and a summary; returns the number of clips that failed.
int CheckClips(const std::string& dir, std::ostream& out);

}  // namespace vt::sfx
